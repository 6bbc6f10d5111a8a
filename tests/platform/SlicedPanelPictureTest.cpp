// A nine-sliced panel drawn by the offscreen backend from its kept scaled pieces must look as
// it did in its first frames, when nothing was kept yet, and wherever it slides to. (The
// first frames against SDL's own scaler: StretchedPiecePictureTest.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/sdl/SdlVideo.h"
#include "PixelDiff.h"
#include "platform/ui/Graphic.h"

using namespace engine;

namespace {

constexpr int W = 540, H = 960;
// SDL's scaler and the kept copies' filter differ by a few levels at the pieces' edges; a
// wrong piece or a misplaced one differs by far more.
constexpr int kTolerance = 4;

// A background, a translucent dark card, a tinted panel and a pill button, all sliced, with
// the card and the panel moved `dy` pixels up (a slide step).
DrawList Frame(float dy) {
  DrawList l;
  l.width = W;
  l.height = H;
  l.AddQuad(TextureRegistry::Id("Sprites/Background/game"), {W / 2.f, H / 2.f}, {W, H}, 0, Color::white());
  SlicedImage("Sprites/UI/panel_dark", 72, 0.6f, Color(1, 1, 1, 0.92f)).Emit(l, {40, 120 + dy, 460, 520}, 0, 1, 1);
  SlicedImage("Sprites/UI/panel", 72, 1, Color(1, 0.9f, 0.8f, 1)).Emit(l, {60.3f, 300 + dy, 420.5f, 300}, 0, 1, 1);
  SlicedImage("Sprites/UI/button_blue", 52, 104 / 112.f, Color::white()).Emit(l, {150, 160, 240, 104}, 0, 1, 1);
  return l;
}

std::unique_ptr<SdlVideo> Open() {
  auto v = std::make_unique<SdlVideo>();
  VideoOptions o;
  o.offscreen = true;
  o.width = W;
  o.height = H;
  o.layerCache = false;  // every frame drawn whole, so the pieces are what is compared
  EXPECT_TRUE(v->Open(o));
  return v;
}

TEST(SlicedPanelPicture, KeptPiecesDrawTheSamePictureAsSdlsScaler) {
  Log::SetLevel(LogLevel::Warning);
  auto video = Open();
  const DrawList still = Frame(0);
  const std::vector<uint32_t> first = DrawAndRead(*video, still);  // nothing kept yet
  EXPECT_EQ(video->scaledCopyBytes(), 0u);
  std::vector<uint32_t> later;
  for (int i = 0; i < 5; ++i) later = DrawAndRead(*video, still);
  EXPECT_GT(video->scaledCopyBytes(), 0u) << "the stretched pieces are kept";
  EXPECT_LE(WorstChannelDifference(first, later), kTolerance);

  // Sliding: each step is compared with a backend that draws it for the first time.
  for (float dy : {0.4f, 1.7f, 3.5f, 12.25f}) {
    SCOPED_TRACE("moved up " + std::to_string(dy));
    const DrawList moved = Frame(dy);
    std::vector<uint32_t> kept;
    for (int i = 0; i < 4; ++i) kept = DrawAndRead(*video, moved);
    auto fresh = Open();
    EXPECT_LE(WorstChannelDifference(kept, DrawAndRead(*fresh, moved)), kTolerance);
  }
}

}  // namespace
