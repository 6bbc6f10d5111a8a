// What a frame changed since the one before, as boxes to put back and draw again: each must
// hold every pixel a changed command painted last frame or paints now, and leave out what no
// change reached.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DrawList.h"
#include "platform/sdl/Damage.h"

using namespace engine;

namespace {

constexpr int W = 200, H = 300;
const SDL_Rect kView{0, 0, W, H};

// Labels land on their rectangle (y up turned y down); `settled` false makes them stand-ins.
struct Labels {
  bool settled = true;
  FrameDamage::PlaceText Place() const {
    return [this](const DrawCommand& c, SDL_Rect& at) {
      at = {int(c.rect.x), int(H - c.rect.y - c.rect.h), int(c.rect.w), int(c.rect.h)};
      return settled;
    };
  }
};

bool Damaged(const FrameDamage& d, int x, int yUp) {
  const int y = H - 1 - yUp;
  for (const SDL_Rect& b : d.boxes())
    if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) return true;
  return false;
}

DrawCommand Text(const std::string& s, Rect r) {
  DrawCommand c;
  c.text = s;
  c.fontSize = 20;
  c.rect = r;
  return c;
}

// A row of cells in one command, a ball over them, a clipped strip and a label.
struct Scene {
  float ball = 50;        // the ball's x
  float cellY = 150;      // the third cell's y
  bool clipped = true;    // the strip and its clip
  float clipW = 100;
  bool label = true;
  std::string text = "17";
  bool edge = false;      // a quad hanging over the top-right corner
  bool star = false;      // a quad put in before the strip, away from everything
  DrawList List() const {
    DrawList l;
    l.width = W;
    l.height = H;
    for (int i = 0; i < 4; ++i) l.AddQuad(1, {25.f + 50 * i, i == 2 ? cellY : 150}, {50, 50}, 0, Color::white());
    l.AddQuad(2, {ball, 150}, {40, 40}, 0, Color::white());
    if (star) l.AddText(Text("*", {20, 200, 30, 30}));
    if (clipped) {
      l.PushClip({0, 0, clipW, 40});
      l.AddQuad(3, {100, 20}, {200, 60}, 0, Color::white());
      l.PopClip();
    }
    if (label) l.AddText(Text(text, {120, 250, 60, 30}));
    if (edge) l.AddQuad(4, {W, H}, {30, 30}, 0, Color::white());
    return l;
  }
};

struct Point {
  int x, yUp;
};
struct DamageCase {
  const char* name;
  Scene before, after;
  std::vector<Point> in, out;  // pixels that must be damaged, and pixels that must not
};

TEST(FrameDamage, BoxesHoldWhatChangedAndLittleElse) {
  Scene base;
  Scene moved = base;
  moved.ball = 80;
  Scene cell = base;
  cell.cellY = 170;
  Scene noStrip = base;
  noStrip.clipped = false;
  Scene wider = base;
  wider.clipW = 160;
  Scene relabelled = base;
  relabelled.text = "16";
  Scene noLabel = base;
  noLabel.label = false;
  Scene corner = base;
  corner.edge = true;
  Scene starred = base;
  starred.star = true;
  const std::vector<DamageCase> cases = {
      {"nothing changes", base, base, {}, {{50, 150}, {25, 150}, {150, 265}, {10, 10}}},
      // Where the ball was and where it is; the cells under it were not touched.
      {"a ball moves", base, moved, {{31, 150}, {50, 150}, {99, 150}, {80, 169}}, {{150, 150}, {10, 10}, {150, 265}}},
      // One quad of a command: the other cells stay out.
      {"one cell of many moves", base, cell, {{125, 126}, {125, 194}}, {{25, 150}, {75, 150}, {50, 20}}},
      // Removing a command in the middle shifts the ones after it, which paint as before.
      {"the clipped strip goes", base, noStrip, {{50, 20}}, {{25, 150}, {50, 100}, {150, 265}}},
      {"a label is put in before the strip", base, starred, {{35, 215}}, {{50, 20}, {150, 265}, {25, 150}}},
      {"the label put in goes", starred, base, {{35, 215}}, {{50, 20}, {150, 265}, {25, 150}}},
      // The strip is clipped: beyond the clip it never drew, so only the widened part changes.
      {"the clip widens", base, wider, {{130, 20}, {159, 39}}, {{190, 20}, {50, 100}}},
      {"the label changes", base, relabelled, {{150, 265}}, {{50, 150}, {50, 20}}},
      {"the label goes", base, noLabel, {{125, 255}}, {{50, 150}}},
      // At the screen's edge: the part on screen, none beyond it.
      {"a quad over the corner appears", base, corner, {{199, 299}, {186, 286}}, {{150, 265}, {50, 150}}},
      {"the quad over the corner goes", corner, base, {{199, 299}, {186, 286}}, {{150, 265}, {50, 150}}},
  };
  Labels labels;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FrameDamage d;
    const DrawList a = c.before.List(), b = c.after.List();
    d.Compare(a, nullptr, kView, W, H, 0, labels.Place());
    EXPECT_TRUE(d.whole()) << "no frame before";
    d.Compare(b, &a, kView, W, H, 0, labels.Place());
    ASSERT_FALSE(d.whole());
    for (const Point& p : c.in) EXPECT_TRUE(Damaged(d, p.x, p.yUp)) << p.x << "," << p.yUp << " not damaged";
    for (const Point& p : c.out) EXPECT_FALSE(Damaged(d, p.x, p.yUp)) << p.x << "," << p.yUp << " damaged";
    for (const SDL_Rect& r : d.boxes()) {
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= W && r.y + r.h <= H);
      for (const SDL_Rect& o : d.boxes()) {
        if (&o != &r) {
          EXPECT_FALSE(SDL_HasIntersection(&r, &o)) << "boxes overlap: a pass would draw twice";
        }
      }
    }
    EXPECT_EQ(c.in.empty(), d.boxes().empty());
    // Told how many leading commands are the same, it finds the same boxes.
    size_t alike = 0;
    while (alike < a.commands.size() && alike < b.commands.size() &&
           SameDrawCommand(b, b.commands[alike], a, a.commands[alike]))
      ++alike;
    FrameDamage told;
    told.Compare(a, nullptr, kView, W, H, 0, labels.Place());
    told.Compare(b, &a, kView, W, H, 0, labels.Place(), alike);
    ASSERT_EQ(told.boxes().size(), d.boxes().size());
    for (size_t i = 0; i < d.boxes().size(); ++i) EXPECT_TRUE(SDL_RectEquals(&told.boxes()[i], &d.boxes()[i]));
  }
}

// The same commands after a change, now under a clip left open before them: what they no
// longer show outside it is damaged.
TEST(FrameDamage, TheSameLastCommandsUnderAnotherClipAreDamaged) {
  Labels labels;
  auto list = [](bool closed) {
    DrawList l;
    l.width = W;
    l.height = H;
    l.AddQuad(1, {100, 150}, {200, 300}, 0, Color::white());
    l.PushClip({0, 0, 100, 100});
    l.AddQuad(2, {50, 50}, {40, 40}, 0, Color::white());
    if (closed) l.PopClip();
    else l.AddText(Text("x", {10, 10, 20, 20}));
    l.AddQuad(3, {150, 200}, {60, 60}, 0, Color::white());
    l.AddText(Text("7", {120, 250, 60, 30}));
    return l;
  };
  const DrawList a = list(true), b = list(false);
  FrameDamage d;
  d.Compare(a, nullptr, kView, W, H, 0, labels.Place());
  d.Compare(b, &a, kView, W, H, 0, labels.Place());
  EXPECT_TRUE(Damaged(d, 150, 200)) << "the quad is no longer drawn outside the clip";
  EXPECT_TRUE(Damaged(d, 150, 265)) << "nor the label";
  EXPECT_FALSE(Damaged(d, 50, 50));
}

// A label drawn as a stand-in is damaged again the next frame although its command is the
// same; so is every label once the language changes.
TEST(FrameDamage, LabelsThatMayDrawDifferentlyAreDamagedAgain) {
  Labels labels;
  const DrawList l = Scene{}.List();
  FrameDamage d;
  d.Compare(l, nullptr, kView, W, H, 7, labels.Place());
  d.Compare(l, &l, kView, W, H, 7, labels.Place());
  EXPECT_TRUE(d.boxes().empty());
  labels.settled = false;
  d.Compare(l, &l, kView, W, H, 7, labels.Place());
  EXPECT_TRUE(d.boxes().empty()) << "its command and the last frame's label are the same";
  d.Unsettle(5);  // yet the text cache had let it go and the drawing stood another size in
  d.Compare(l, &l, kView, W, H, 7, labels.Place());
  EXPECT_TRUE(Damaged(d, 150, 265));
  d.Compare(l, &l, kView, W, H, 7, labels.Place());
  EXPECT_TRUE(Damaged(d, 150, 265)) << "still a stand-in";
  labels.settled = true;
  d.Compare(l, &l, kView, W, H, 7, labels.Place());
  EXPECT_TRUE(Damaged(d, 150, 265)) << "the stand-in is replaced";
  d.Compare(l, &l, kView, W, H, 7, labels.Place());
  EXPECT_TRUE(d.boxes().empty());
  d.Compare(l, &l, kView, W, H, 8, labels.Place());
  EXPECT_TRUE(Damaged(d, 150, 265)) << "another language";
  EXPECT_FALSE(Damaged(d, 50, 150));
}

// What is known of the last frame no longer applies to another viewport or surface.
TEST(FrameDamage, AnotherViewportOrSurfaceIsWhole) {
  Labels labels;
  const DrawList l = Scene{}.List();
  FrameDamage d;
  d.Compare(l, nullptr, kView, W, H, 0, labels.Place());
  d.Compare(l, &l, kView, W, H, 0, labels.Place());
  EXPECT_FALSE(d.whole());
  EXPECT_TRUE(d.Worthwhile());
  d.Compare(l, &l, {10, 0, W, H}, W + 20, H, 0, labels.Place());
  EXPECT_TRUE(d.whole());
  EXPECT_FALSE(d.Worthwhile());
  d.Compare(l, &l, {10, 0, W, H}, W + 20, H, 0, labels.Place());
  EXPECT_FALSE(d.whole());
  d.Compare(l, &l, {0, 0, W, H}, W + 20, H, 0, labels.Place());
  EXPECT_TRUE(d.whole());
}

}  // namespace
