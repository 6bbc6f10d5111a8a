// The offscreen backend blends labels into its surface itself; what it draws must be what SDL's
// software renderer draws for the same labels over the same picture.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "PixelDiff.h"
#include "platform/DrawList.h"
#include "platform/Log.h"
#include "platform/sdl/SdlVideo.h"
#include "platform/sdl/TextRenderer.h"

using namespace engine;

namespace {

constexpr int W = 540, H = 960;
// The same formula; SDL rounds its divisions by 255 a little differently.
constexpr int kTolerance = 4;

DrawCommand Label(const std::string& text, float size, Rect rect, Color color, bool outline, TextAlign align) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::Text;
  c.text = text;
  c.fontSize = size;
  c.rect = rect;
  c.color = color;
  c.align = align;
  c.outline = outline;
  c.outlineColor = Color(0.2f, 0.1f, 0.4f, 0.8f);
  c.outlineWidth = 3;
  return c;
}

TEST(LabelBlendPicture, LabelsBlendedByTheBackendMatchSdlsBlending) {
  Log::SetLevel(LogLevel::Warning);
  // Plain, tinted, faded and outlined labels, one half off the screen's left edge.
  const std::vector<DrawCommand> labels = {
      Label("Level 12", 60, {0, 800, 540, 100}, Color::white(), false, TextAlign::MiddleCenter),
      Label("Moves 17", 44, {20, 650, 500, 80}, Color(1, 0.8f, 0.2f, 1), false, TextAlign::MiddleLeft),
      Label("You will lose a heart.", 36, {0, 500, 540, 80}, Color(1, 1, 1, 0.45f), false, TextAlign::LowerRight),
      Label("game_fail", 56, {-120, 300, 400, 120}, Color::white(), true, TextAlign::UpperLeft),
  };
  DrawList l;
  l.width = W;
  l.height = H;
  l.AddQuad(TextureRegistry::Id("Sprites/Background/game"), {W / 2.f, H / 2.f}, {W, H}, 0, Color::white());
  l.AddRect({30, 200, 480, 700}, Color(0, 0, 0.2f, 0.5f));
  for (const auto& c : labels) l.AddText(c);

  SdlVideo video;
  VideoOptions o;
  o.offscreen = true;
  o.width = W;
  o.height = H;
  o.layerCache = false;
  ASSERT_TRUE(video.Open(o));
  ASSERT_TRUE(video.text());
  if (!video.text()->ok()) GTEST_SKIP() << "no Latin font installed";
  // The picture without its labels, then with them, as the backend draws it.
  DrawList bare = l;
  bare.commands.resize(2);
  std::vector<uint32_t> under, ours;
  int w = 0, h = 0;
  video.Render(bare);
  ASSERT_TRUE(video.ReadPixels(under, w, h));
  video.Render(l);
  ASSERT_TRUE(video.ReadPixels(ours, w, h));
  ASSERT_EQ(under.size(), size_t(W) * H);

  // SDL's software renderer draws the same labels over the bare picture.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(s);
  for (int y = 0; y < H; ++y)
    std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, &under[size_t(y) * W], size_t(W) * 4);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  ASSERT_TRUE(r);
  {
    TextRenderer sdlText(r);
    for (const auto& c : labels) sdlText.Draw(c, H);
    SDL_RenderFlush(r);
  }
  std::vector<uint32_t> theirs(size_t(W) * H);
  for (int y = 0; y < H; ++y)
    std::memcpy(&theirs[size_t(y) * W], static_cast<uint8_t*>(s->pixels) + y * s->pitch, size_t(W) * 4);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(s);

  EXPECT_GT(WorstChannelDifference(ours, under), 100) << "the labels show";
  EXPECT_LE(WorstChannelDifference(ours, theirs), kTolerance);
}

}  // namespace
