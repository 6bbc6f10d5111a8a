// The offscreen backend blends labels into its surface itself; what it draws must be what SDL's
// software renderer draws for the same labels over the same picture.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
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

// Mean difference of every channel over the pixels where `want` is not `bare`: how far a
// picture's labels are from the true ones, weighed by the ink they have.
double MeanInkDifference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want,
                         const std::vector<uint32_t>& bare) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    if (want[i] == bare[i] && got[i] == bare[i]) continue;
    ++n;
    for (int sh = 0; sh < 32; sh += 8)
      sum += std::abs(int((got[i] >> sh) & 0xFF) - int((want[i] >> sh) & 0xFF)) / 4.0;
  }
  return n ? sum / double(n) : 256;
}

// A pop-up's labels grow with it. A size drawn for a frame or two is the label's kept size
// stretched, not rasterised; a size that holds is drawn as itself again.
TEST(LabelBlendPicture, GrowingLabelsAreStretchedUntilTheirSizeHolds) {
  Log::SetLevel(LogLevel::Warning);
  auto frameAt = [](float scale) {
    DrawList l;
    l.width = W;
    l.height = H;
    l.AddQuad(TextureRegistry::Id("Sprites/Background/game"), {W / 2.f, H / 2.f}, {W, H}, 0, Color::white());
    l.AddRect({30, 200, 480, 700}, Color(0, 0, 0.2f, 0.5f));
    l.AddText(Label("Settings", 64 * scale, {40, 700, 460 * scale, 120 * scale}, Color(1, 0.9f, 0.5f, 1), false,
                    TextAlign::MiddleCenter));
    DrawCommand outlined = Label("Sound effects", 44 * scale, {60, 420, 420 * scale, 90 * scale}, Color::white(),
                                 true, TextAlign::MiddleLeft);
    outlined.outlineWidth = 3 * scale;
    l.AddText(outlined);
    return l;
  };
  VideoOptions o;
  o.offscreen = true;
  o.width = W;
  o.height = H;
  SdlVideo video, fresh;
  ASSERT_TRUE(video.Open(o));
  ASSERT_TRUE(fresh.Open(o));
  if (!video.text()->ok()) GTEST_SKIP() << "no Latin font installed";
  DrawList bareList = frameAt(1);
  bareList.commands.resize(2);
  const std::vector<uint32_t> bare = DrawAndRead(fresh, bareList);
  // The true labels: made afresh, with no other size to stand in for them.
  auto truthAt = [&](float scale) {
    fresh.text()->ClearLabelCache();
    return DrawAndRead(fresh, frameAt(scale));
  };

  DrawAndRead(video, frameAt(1));  // the open panel's labels, made at their size
  const uint64_t made = video.text()->rasterisations();
  // Each glyph's advance rounds by size, so the true labels differ by a pixel here and there
  // (8-15 here); a stand-in 2 pixels off or 5% too large is 22-57. Shrunk more than twice (a
  // pop-up's first frame), the stretch skips texels of thin strokes: 24 here.
  const struct {
    float scale;
    double within;
  } grow[] = {{0.45f, 30}, {0.6f, 20}, {0.75f, 20}, {0.9f, 20}, {1.04f, 20}, {1.8f, 20}};
  for (const auto [scale, within] : grow) {
    SCOPED_TRACE(scale);
    const std::vector<uint32_t> mid = DrawAndRead(video, frameAt(scale));
    EXPECT_EQ(video.text()->rasterisations(), made) << "a size drawn once is stretched";
    const std::vector<uint32_t> truth = truthAt(scale);
    EXPECT_GT(WorstChannelDifference(truth, bare), 100) << "the labels show";
    EXPECT_LT(MeanInkDifference(mid, truth, bare), within) << "close to the true labels";
  }
  // The size holds: drawn as itself from its third frame on, and so it stays.
  const std::vector<uint32_t> truth = truthAt(0.8f);
  std::vector<uint32_t> held;
  for (int f = 1; f <= 4; ++f) {
    held = DrawAndRead(video, frameAt(0.8f));
    if (f < TextRenderer::kFramesToHold) EXPECT_NE(held, truth) << "frame " << f << " is a stand-in";
    else EXPECT_EQ(held, truth) << "frame " << f;
  }
  // Back at the kept size, which never needed a stand-in.
  EXPECT_EQ(DrawAndRead(video, frameAt(1)), truthAt(1));
}

}  // namespace
