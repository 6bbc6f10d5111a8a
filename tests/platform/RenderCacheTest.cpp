// The offscreen backend keeps the unchanged front of a frame as one layer. Whatever it keeps,
// the picture must be the one a backend without the layer draws, frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Log.h"
#include "platform/RenderHooks.h"
#include "platform/sdl/SdlVideo.h"
#include "PixelDiff.h"

using namespace engine;

namespace {

constexpr int W = 540, H = 960;
// The first frames scale sprites through SDL, later ones from kept scaled copies; the two
// filters differ by a few levels at edges. A wrong layer differs by far more.
constexpr int kTolerance = 4;

DrawCommand Label(const std::string& text, Rect r) {
  DrawCommand c;
  c.text = text;
  c.fontSize = 36;
  c.rect = r;
  c.color = Color::white();
  c.outline = true;
  c.outlineColor = Color(0.2f, 0.1f, 0.4f, 1);
  c.outlineWidth = 2;
  return c;
}

// A game frame in miniature: opaque background, translucent backdrop, cells, balls, a clipped
// strip, a panel and a label. `cellTint` and `moves` stand for a board change and a UI change.
DrawList Frame(Color cellTint, const std::string& moves, float pulse = 60, Color ballTint = Color::white()) {
  DrawList l;
  l.width = W;
  l.height = H;
  l.AddQuad(TextureRegistry::Id("Sprites/Background/game"), {W / 2.f, H / 2.f}, {W, H}, 0, Color::white());
  l.AddRect({30, 150, 480, 620}, Color(0, 0, 0.2f, 0.5f));
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 7; ++c)
      l.AddQuad(TextureRegistry::Id("Sprites/Board/cell"), {60.f + c * 70, 190.f + r * 70}, {70, 70}, 0,
                r == 2 && c == 3 ? cellTint : Color::white());
  static const char* kBalls[] = {"Sprites/Ball/red", "Sprites/Ball/blue", "Sprites/Ball/green"};
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 7; ++c) {
      float size = r == 4 && c == 4 ? pulse : 60;
      l.AddQuad(TextureRegistry::Id(kBalls[(r + c) % 3]), {60.f + c * 70, 190.f + r * 70}, {size, size}, 0,
                r == 4 && c == 4 ? ballTint : Color::white());
    }
  l.PushClip({0, 0, W, 100});
  l.AddQuad(TextureRegistry::Id("Sprites/UI/panel_dark"), {W / 2.f, 60}, {520, 160}, 0, Color::white());
  l.PopClip();
  l.AddQuad(TextureRegistry::Id("Sprites/UI/panel"), {W / 2.f, 880}, {520, 130}, 0, Color::white());
  l.AddText(Label(moves, {200, 840, 140, 80}));
  return l;
}

// The still frame with more over it: a dimmed backdrop and a card (a panel up), a turned star
// and a slanted line (both drawn by SDL itself rather than blitted), each where asked.
struct Extras {
  bool panel = false;
  float cardY = 480;
  float starAngle = 0;  // 0: no star
  Vector2 star{400, 700};
  float lineTo = 0;  // 0: no line
  float card = 0;    // a nine-sliced card (opaque in its middle) at this share of its size; 0: none
  bool secondPanel = false;  // another backdrop and card over all of it
  Color board = Color::white();
  float cardLift = 0;   // the card moved up this far
  bool banner = false;  // an opaque strip along the bottom, over everything (an ad)
  float pulse = 60;     // the size of the ball in the board's middle
  Color ballTint = Color::white();
  bool glass = false;    // a translucent pane over the board's middle
  bool caption = false;  // a label over the board's middle
  Vector2 floater{-1, -1};  // a ball over everything here; none off the picture's corner
  const char* moves = "17";  // the move count, under any panel
  bool page = false;         // an opaque page over the whole picture, a label on it
};
DrawList Over(Extras e) {
  DrawList l = Frame(e.board, e.moves, e.pulse, e.ballTint);
  if (e.panel) {
    l.AddRect({0, 0, W, H}, Color(0.02f, 0, 0.08f, 0.72f));
    l.AddQuad(TextureRegistry::Id("Sprites/UI/panel"), {W / 2.f, e.cardY}, {420, 380}, 0, Color::white());
  }
  if (e.starAngle != 0) l.AddQuad(TextureRegistry::Id("Sprites/UI/star"), e.star, {90, 90}, e.starAngle, Color::white());
  if (e.lineTo != 0) l.AddLine({40, 200}, {e.lineTo, 600}, 6, Color(1, 0.9f, 0.3f, 1));
  if (e.card != 0)
    SlicedImage("Sprites/UI/panel", 72, e.card, Color::white())
        .Emit(l, {W / 2.f - 230 * e.card, 480 + e.cardLift - 260 * e.card, 460 * e.card, 520 * e.card}, 0, 1, 1);
  if (e.secondPanel) {
    l.AddRect({0, 0, W, H}, Color(0, 0, 0, 0.5f));
    l.AddQuad(TextureRegistry::Id("Sprites/UI/panel_dark"), {W / 2.f, 300}, {300, 200}, 0, Color::white());
  }
  if (e.banner) l.AddRect({0, 0, W, 80}, Color(0.9f, 0.9f, 0.95f, 1));
  if (e.glass) l.AddRect({200, 420, 160, 120}, Color(0.6f, 0.9f, 1, 0.35f));
  if (e.floater.x >= 0) l.AddQuad(TextureRegistry::Id("Sprites/Ball/green"), e.floater, {64, 64}, 0, Color::white());
  if (e.caption) l.AddText(Label("x2", {250, 450, 90, 60}));
  if (e.page) {
    l.AddRect({0, 0, W, H}, Color(0.92f, 0.93f, 0.97f, 1));
    l.AddText(Label("Test ad", {150, 600, 240, 80}));
  }
  return l;
}

// No background: the clear colour, a translucent strip, a ball over it and a label over all.
DrawList Bare(Vector2 ball) {
  DrawList l;
  l.width = W;
  l.height = H;
  l.clearColor = Color(0.3f, 0.1f, 0.2f, 1);
  l.AddRect({0, 300, W, 300}, Color(0.2f, 0.6f, 0.9f, 0.6f));
  l.AddQuad(TextureRegistry::Id("Sprites/Ball/red"), ball, {64, 64}, 0, Color::white());
  l.AddText(Label("7", {250, 420, 90, 60}));
  return l;
}

struct Video {
  SdlVideo video;
  explicit Video(bool layerCache, int w = W, int h = H) {
    VideoOptions o;
    o.offscreen = true;
    o.width = w;
    o.height = h;
    o.layerCache = layerCache;
    EXPECT_TRUE(video.Open(o));
  }
  std::vector<uint32_t> Draw(const DrawList& l) {
    video.Render(l);
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(video.ReadPixels(px, w, h));
    return px;
  }
};

struct CacheCase {
  const char* name;
  std::vector<DrawList> frames;  // drawn in turn by both backends
  bool lastFromLayer;            // the last frame starts from a kept layer
  int fromDamage = 0;            // at least so many frames put back and draw only what changed
};

TEST(RenderLayerCache, EveryFrameMatchesTheUncachedPicture) {
  Log::SetLevel(LogLevel::Warning);
  const Color white = Color::white(), red(1, 0.2f, 0.2f, 1);
  const DrawList still = Frame(white, "17");
  const DrawList over = Over({.glass = true, .caption = true});
  const Color faint(1, 1, 1, 0.55f);
  const std::vector<CacheCase> cases = {
      {"still frames", {still, still, still, still}, true},
      {"a ball pulses", {still, still, Frame(white, "17", 66), still, Frame(white, "17", 66)}, true},
      {"the move count changes", {still, still, still, Frame(white, "16"), Frame(white, "16")}, true},
      {"a cell of the board changes", {still, still, still, Frame(red, "17")}, false},
      {"the board changes, then holds", {still, still, Frame(red, "17"), Frame(red, "17"), Frame(red, "17")}, true},
      // No layer holds under the cell as it changes, nor as it changes back: those frames are
      // drawn over the last picture, the cell's box only.
      {"the board changes back", {still, still, Frame(red, "17"), Frame(red, "17"), still}, false, 2},
      // What a frame drew over the kept layer is all that is put back from it: each case
      // leaves its marks in another part of the picture.
      {"a panel opens, holds, slides and closes",
       {still, still, Over({true}), Over({true}), Over({true}), Over({true, 520}), Over({true, 560}), still, still},
       true},
      {"a turned star moves and turns",
       {still, still, Over({false, 0, 15}), Over({false, 0, 40, {120, 820}}), Over({false, 0, 40, {120, 820}}),
        Over({false, 0, 75, {470, 140}}), still},
       true},
      {"a slanted line swings", {still, still, Over({false, 0, 0, {}, 200}), Over({false, 0, 0, {}, 480}), still}, true},
      // Its opaque middle paints over most of what the last frame drew, so that much is not put
      // back from the layer; what it leaves uncovered, as it grows or shrinks, must be.
      {"a sliced card grows, holds and shrinks",
       {still, still, Over({false, 480, 0, {}, 0, 0.5f}), Over({false, 480, 0, {}, 0, 0.7f}),
        Over({false, 480, 0, {}, 0, 1.05f}), Over({false, 480, 0, {}, 0, 1}), Over({false, 480, 0, {}, 0, 1}),
        Over({false, 480, 0, {}, 0, 0.6f}), Over({false, 480, 40, {}, 0, 0.6f}), Over({true})},
       true},
      // What is put back is kept per band of rows: a card far from the banner below it, which
      // shrinks and moves, must leave nothing of itself in the rows between or around them.
      {"a card over a banner grows, shrinks and moves",
       {still, Over({.panel = true, .banner = true}), Over({.panel = true, .card = 0.5f, .banner = true}),
        Over({.panel = true, .card = 1.05f, .banner = true}),
        Over({.panel = true, .card = 0.6f, .cardLift = 250, .banner = true}),
        Over({.panel = true, .starAngle = 30, .star = {470, 900}, .card = 0.4f, .cardLift = -300, .banner = true}),
        Over({.panel = true, .card = 0.4f, .cardLift = -300, .banner = true}),
        Over({.panel = true, .banner = true}), still},
       true},
      // The backdrop comes in the frame after the board's last change, so the frame that
      // keeps it did not start from the layer under it.
      {"a panel opens as the board settles",
       {still, still, Frame(red, "17"), Over({true, 480, 0, {}, 0, 0, false, red}),
        Over({true, 480, 0, {}, 0, 0, false, red}), Over({true, 520, 0, {}, 0, 0, false, red}), Frame(red, "17"),
        Frame(red, "17")},
       true},
      // Closing goes back to the layer kept from before the backdrop.
      {"a panel closes, opens again and closes",
       {still, Over({true}), Over({true}), Over({true}), still, still, Over({true}), Over({true}), still}, true},
      {"a panel over a panel closes, then the other",
       {still, Over({true}), Over({true}), Over({true, 480, 0, {}, 0, 0, true}), Over({true, 480, 0, {}, 0, 0, true}),
        Over({true, 480, 0, {}, 0, 0, true}), Over({true}), Over({true}), still, still},
       true},
      {"both panels close at once",
       {still, Over({true}), Over({true}), Over({true, 480, 0, {}, 0, 0, true}), Over({true, 480, 0, {}, 0, 0, true}),
        still, still},
       true},
      {"a panel over a moving star",
       {still, Over({true, 480, 20}), Over({true, 480, 30, {300, 300}}), Over({true}), Over({true}), still, still},
       true},
      // The frames below start from the last one and draw only where it changed: whatever lies
      // over and under a change must be drawn there again, in its order, and only there.
      {"a ball in the middle pulses under a pane and a label",
       {over, over, Over({.pulse = 66, .glass = true, .caption = true}), over,
        Over({.pulse = 52, .glass = true, .caption = true}), over, Over({.pulse = 66, .glass = true, .caption = true}),
        Over({.pulse = 66, .glass = true, .caption = true})},
       true, 4},
      {"a translucent ball in the middle changes over the backdrop",
       {over, over, Over({.pulse = 66, .ballTint = faint, .glass = true, .caption = true}),
        Over({.pulse = 70, .ballTint = faint, .glass = true, .caption = true}),
        Over({.pulse = 70, .ballTint = Color(1, 1, 1, 0.8f), .glass = true, .caption = true}), over},
       true, 3},
      {"the label over the middle changes and goes",
       {over, over, Over({.glass = true}), Over({.glass = true}), over, Over({.glass = true}), over,
        Over({.pulse = 66, .glass = true}), over},
       true, 4},
      // A piece moves away over the pane and the label, then goes: it must leave nothing behind.
      {"a ball floats across the middle and goes",
       {over, over, Over({.glass = true, .caption = true, .floater = {230, 470}}),
        Over({.glass = true, .caption = true, .floater = {300, 500}}),
        Over({.glass = true, .caption = true, .floater = {420, 520}}), over, over},
       true, 3},
      // A piece that held still, so that the layer went on past it, moves on: the frame falls
      // back to the layer under it, made again from the last picture where it and what lies
      // over it were drawn, and so does the second frame of all, which has no layer yet.
      {"a ball holds still, then floats on",
       {over, Over({.glass = true, .caption = true, .floater = {230, 470}}),
        Over({.glass = true, .caption = true, .floater = {230, 470}}),
        Over({.glass = true, .caption = true, .floater = {230, 470}}),
        Over({.glass = true, .caption = true, .floater = {300, 500}}),
        Over({.glass = true, .caption = true, .floater = {300, 500}}),
        Over({.glass = true, .caption = true, .floater = {300, 500}}),
        Over({.glass = true, .caption = true, .floater = {290, 420}}), over, over},
       true, 4},
      {"a ball over the clear colour holds still, then moves on",
       {Bare({100, 450}), Bare({120, 450}), Bare({120, 450}), Bare({120, 450}), Bare({300, 500}),
        Bare({300, 500}), Bare({300, 500}), Bare({420, 200}), Bare({420, 200})},
       true, 3},
      // No layer holds under the label, yet only the label is drawn again, from the first
      // command and through the backdrop, over the last picture.
      {"the move count changes under a panel's backdrop",
       {still, Over({.panel = true}), Over({.panel = true}), Over({.panel = true}),
        Over({.panel = true, .moves = "16"}), Over({.panel = true, .moves = "16"}), Over({.panel = true}),
        Over({.panel = true}), Frame(white, "17"), Frame(white, "17")},
       true, 2},
      // The ball under the backdrop changed as the panel opened, so the layer stays under it;
      // the card then moves too far for its damage to serve. The layer moves on to the
      // backdrop only, and over it the frame after: the panel's close starts from under it.
      {"the card moves while the layer is under the backdrop, then the panel closes",
       {still, still, Over({.panel = true, .pulse = 66}), Over({.panel = true, .pulse = 66}),
        Over({.panel = true, .cardY = 200, .pulse = 66}), Over({.panel = true, .cardY = 200, .pulse = 66}),
        Over({.panel = true, .cardY = 200, .pulse = 66}), Frame(white, "17", 66)},
       true},
      // Under it the board and a panel change, open and close; only it and what is over it show.
      {"an opaque page over everything, with changes under it",
       {still, Over({.panel = true}), Over({.panel = true, .page = true}),
        Over({.panel = true, .pulse = 66, .page = true}), Over({.pulse = 66, .page = true}),
        Over({.pulse = 66, .floater = {200, 300}, .page = true}), Over({.floater = {220, 300}, .page = true}),
        Over({.page = true}), Over({.panel = true}), Over({.panel = true}), still, still},
       true},
      {"a ball along the picture's edges",
       {still, still, Over({.floater = {0, 0}}), Over({.floater = {10, 0}}), Over({.floater = {W, H}}),
        Over({.floater = {W - 20, H}}), Over({.floater = {0, H - 10}}), Over({.floater = {W, 30}}), still},
       true, 6},
  };
  // A scene asks for its hidden panels to be made ready; the renderer then makes the layer's
  // pixels from its first picture as well.
  for (bool prepared : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (prepared ? ", prepared" : ""));
      Video cached(true), plain(false);
      if (prepared) RenderHooks::RequestPreparation();
      int fromDamage = 0;
      for (size_t i = 0; i < c.frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_LE(WorstChannelDifference(cached.Draw(c.frames[i]), plain.Draw(c.frames[i])), kTolerance);
        EXPECT_EQ(plain.video.lastCachedCommands(), 0u);
        fromDamage += cached.video.lastDamagedPixels() > 0;
      }
      if (c.lastFromLayer) EXPECT_GT(cached.video.lastCachedCommands(), 0u);
      else EXPECT_EQ(cached.video.lastCachedCommands(), 0u);
      EXPECT_GE(fromDamage, c.fromDamage) << "frames drawn from their damage";
    }
  }
}

// A layer left behind a turned star that changed lately moves on past it, once it has held
// long enough, through a frame's damage: what the star and the pane paint must be in it, or the
// ball floating over them leaves holes.
TEST(RenderLayerCache, ALayerLeftBehindMovesOnThroughTheDamage) {
  Log::SetLevel(LogLevel::Warning);
  Video cached(true), plain(false);
  size_t behind = 0;
  for (int f = 0; f < 150; ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    Extras e;
    e.glass = e.caption = true;
    e.star = {280, 470};
    e.starAngle = f < 3 ? 10.f + 20.f * float(f) : 70.f;
    e.floater = {180.f + float(f % 40) * 6, 400.f + float(f % 25) * 6};
    const DrawList l = Over(e);
    EXPECT_LE(WorstChannelDifference(cached.Draw(l), plain.Draw(l)), kTolerance);
    if (f == 10) behind = cached.video.lastCachedCommands();
  }
  EXPECT_GT(cached.video.lastCachedCommands(), behind) << "the layer moved on past the star";
}

// Changes mixed as the game mixes them: each frame keeps or changes the pulse, the pane, the
// label, a floating ball, a turned star, a panel and a banner, drawn from the layer, from the
// damage or whole as each frame allows, and always the uncached picture.
TEST(RenderLayerCache, MixedChangesMatchTheUncachedPicture) {
  Log::SetLevel(LogLevel::Warning);
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
    Video cached(true), plain(false);
    if (seed != 1) RenderHooks::RequestPreparation();
    Extras e;
    int fromDamage = 0;
    for (int f = 0; f < 40; ++f) {
      SCOPED_TRACE("frame " + std::to_string(f));
      if (chance(70)) e.pulse = 52.f + static_cast<float>(rng() % 20);  // a held chain pulses
      if (chance(15)) e.glass = !e.glass;
      if (chance(15)) e.caption = !e.caption;
      if (chance(30)) e.floater = chance(20) ? Vector2{-1, -1} : Vector2{float(rng() % (W + 40)) - 20, float(rng() % (H + 40)) - 20};
      if (chance(15)) e.starAngle = chance(40) ? 0.f : float(rng() % 90 + 1);
      if (chance(8)) e.panel = !e.panel;
      if (chance(8)) e.banner = !e.banner;
      const DrawList l = Over(e);
      EXPECT_LE(WorstChannelDifference(cached.Draw(l), plain.Draw(l)), kTolerance);
      fromDamage += cached.video.lastDamagedPixels() > 0;
    }
    EXPECT_GE(fromDamage, 10) << "frames drawn from their damage";
  }
}

// A changed cell must show: the kept layer under it cannot be reused.
TEST(RenderLayerCache, ABoardChangeRedrawsTheLayer) {
  Log::SetLevel(LogLevel::Warning);
  Video v(true);
  const DrawList before = Frame(Color::white(), "17"), after = Frame(Color(1, 0, 0, 1), "17");
  for (int i = 0; i < 3; ++i) v.Draw(before);
  ASSERT_GT(v.video.lastCachedCommands(), 0u);
  std::vector<uint32_t> a = v.Draw(before), b = v.Draw(after);
  // The tinted cell spans x 235..305 and y (up) 295..365, partly under its ball.
  int changed = 0;
  for (int yUp = 295; yUp < 365; ++yUp)
    for (int x = 235; x < 305; ++x) {
      size_t i = static_cast<size_t>(H - 1 - yUp) * W + static_cast<size_t>(x);
      changed += WorstChannelDifference({a[i]}, {b[i]}) > 20;
    }
  EXPECT_GT(changed, 500) << "the red tint shows on the cell";
  Video plain(false);
  for (int i = 0; i < 4; ++i) plain.Draw(after);
  EXPECT_LE(WorstChannelDifference(b, plain.Draw(after)), kTolerance);
}

// Letterboxed output: the bars stay black whether the background, the layer or the damage
// paints the frame.
TEST(RenderLayerCache, BarsStayBlackBesideACoveringBackground) {
  Log::SetLevel(LogLevel::Warning);
  Video cached(true, W + 100, H), plain(false, W + 100, H);
  const DrawList l = Frame(Color::white(), "17");
  std::vector<uint32_t> px;
  for (int i = 0; i < 3; ++i) {
    px = cached.Draw(l);
    EXPECT_LE(WorstChannelDifference(px, plain.Draw(l)), kTolerance);
  }
  EXPECT_GT(cached.video.lastCachedCommands(), 0u);
  // Drawn from their damage, moved by the bar's width: a ball hanging over the viewport's edges
  // into the bars and a pulse in the middle.
  int fromDamage = 0;
  for (Vector2 at : {Vector2{0, 300}, Vector2{20, 300}, Vector2{W, 500}, Vector2{W - 10, 500}, Vector2{W / 2.f, 0}}) {
    for (float pulse : {66.f, 60.f}) {
      Extras e;
      e.floater = at;
      e.pulse = pulse;
      const DrawList moved = Over(e);
      px = cached.Draw(moved);
      EXPECT_LE(WorstChannelDifference(px, plain.Draw(moved)), kTolerance);
      fromDamage += cached.video.lastDamagedPixels() > 0;
    }
  }
  EXPECT_GE(fromDamage, 5);
  for (int y : {0, H / 2, H - 1}) {
    EXPECT_EQ(px[static_cast<size_t>(y) * (W + 100) + 10] & 0xFFFFFFu, 0u);
    EXPECT_EQ(px[static_cast<size_t>(y) * (W + 100) + W + 90] & 0xFFFFFFu, 0u);
  }
}

}  // namespace
