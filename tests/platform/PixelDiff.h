#pragma once
// How far two rendered frames are apart: the largest difference of any channel of any pixel
// (256 when they cannot be compared); and what the picture tests draw and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Resources.h"
#include "platform/sdl/SdlVideo.h"
#include "platform/ui/Graphic.h"

inline int WorstChannelDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size() || a.empty()) return 256;
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i)
    for (int sh = 0; sh < 32; sh += 8)
      worst = std::max(worst, std::abs(static_cast<int>((a[i] >> sh) & 0xFF) - static_cast<int>((b[i] >> sh) & 0xFF)));
  return worst;
}

// A nine-sliced image of a sprite.
inline engine::Image SlicedImage(const std::string& sprite, float border, float scale, engine::Color tint) {
  engine::Image img;
  img.sprite = engine::Resources::LoadSprite(sprite);
  img.color = tint;
  img.SetSliced(border, scale);
  return img;
}

// Renders the list and reads the whole picture back.
inline std::vector<uint32_t> DrawAndRead(engine::SdlVideo& v, const engine::DrawList& l) {
  v.Render(l);
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  EXPECT_TRUE(v.ReadPixels(px, w, h));
  EXPECT_EQ(px.size(), size_t(l.width) * size_t(l.height));
  return px;
}

// A 1080x1920 offscreen renderer for comparing game frames: with the layer cache (kept layers,
// damage) or drawing every frame whole; no hidden-panel preparation, so both make the same
// labels at the same frames.
inline bool OpenFrameRenderer(engine::SdlVideo& v, bool layerCache) {
  engine::VideoOptions o;
  o.offscreen = true;
  o.width = 1080;
  o.height = 1920;
  o.layerCache = layerCache;
  o.prepareHidden = false;
  return v.Open(o);
}
