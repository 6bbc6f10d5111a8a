// Dragging and clearing chains on the real game scene: what a linked chain shows, stepping
// back, the release rules, the clearing animations and their timing, ice and target reports.
#include <algorithm>
#include <map>

#include "BoardSceneFixture.h"
#include "board/AssetConfig.h"
#include "platform/RenderHooks.h"
#include "platform/Renderer.h"
#include "scenes/GameSceneParts.h"
#include "scenes/UiBuild.h"
#include "toolutil/CheckClickUIObj.h"
#include "toolutil/UIObjectMask.h"

namespace boardtest {
namespace {

using engine::GameObject;

// A test that plays as a run that draws nothing leaves drawing on for the next test, however
// it ends.
struct DrawnAfterwards {
  ~DrawnAfterwards() { engine::RenderHooks::nothingDrawn() = false; }
};

std::vector<LevelTarget> AllColours(int n = 99) {
  return {{"e_red", n}, {"e_green", n}, {"e_blue", n}, {"e_yellow", n}};
}

class ChainTest : public BoardSceneTest {};

TEST_F(ChainTest, LinkingShowsPulseBackdropLineAndDims) {
  Start(MakeLevel({"R R G G", "R R G B", "Y Y B B"}, 20, AllColours()));
  TakeSounds();
  Press(0, 1);
  MoveTo(1, 1);
  MoveTo(1, 2);
  GameControl* c = Ctl();
  ASSERT_EQ(c->_Cubelist.size(), 3u);
  EXPECT_EQ(c->Linelist.size(), 2u);
  EXPECT_EQ(ActiveInPool("_Line"), 2);
  EXPECT_EQ(c->BlackBGlist.size(), 3u);
  EXPECT_EQ(ActiveInPool("_blackBG"), 3);
  EXPECT_EQ(c->Sequenceslist.size(), 3u);
  for (GameObject* b : c->_Cubelist) EXPECT_TRUE(b->FindChild("Effect")->activeSelf());
  // Every ball that is not red is dimmed, each renderer once, however many balls joined.
  EXPECT_EQ(c->MeshRenderers.size(), 8u);
  Run(0.3f);
  EXPECT_NEAR(At(3, 0)->FindChild("_Cube")->GetComponent<engine::MeshRenderer>()->material().color.a, 0.4f, 1e-3);
  EXPECT_EQ(Count(TakeSounds(), "game_ball_link"), 3);
  // The line joins the last two balls.
  auto* lr = c->Linelist.back()->GetComponent<engine::LineRenderer>();
  ASSERT_EQ(lr->positions.size(), 2u);
  EXPECT_NEAR(lr->positions[0].x, At(1, 2)->transform().position().x, 1e-4);
  EXPECT_NEAR(lr->positions[1].y, At(1, 1)->transform().position().y, 1e-4);

  // The chain meter follows the chain's length, in the chain's colour, and empties on release.
  GameObject* meter = GameObject::Find("Border")->children()[0];
  EXPECT_NEAR(meter->GetComponent<engine::Image>()->fillAmount, 3 * 0.028f, 1e-3);
  engine::Color red = c->GetColor(c->_Cubelist[0]);
  EXPECT_EQ(lr->startColor, red);  // the skin's red: this skin draws coloured lines
  engine::Color edge = meter->FindChild("border")->GetComponent<engine::Image>()->color;
  EXPECT_NEAR(edge.r, red.r, 1e-3);
  EXPECT_NEAR(edge.g, red.g, 1e-3);
  Release();
  EXPECT_FALSE(c->IsClick);
  EXPECT_TRUE(c->MeshRenderers.empty());
  Run(0.35f);
  EXPECT_NEAR(meter->GetComponent<engine::Image>()->fillAmount, 0.f, 1e-3);
}

// A run that draws nothing dims and lights the balls at once, to where the fades end.
TEST_F(ChainTest, WithoutDrawingTheBallsTakeTheFadesEnds) {
  auto alphas = [] {
    std::vector<float> out;
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 4; ++col)
        out.push_back(At(col, row)->FindChild("_Cube")->GetComponent<engine::MeshRenderer>()->material().color.a);
    return out;
  };
  DrawnAfterwards drawnAfterwards;
  std::vector<float> linked[2], released[2];
  for (bool drawn : {true, false}) {
    engine::RenderHooks::nothingDrawn() = !drawn;
    Start(MakeLevel({"R R G G", "R R G B", "Y Y B B"}, 20, AllColours()));
    Press(0, 1);
    MoveTo(1, 1);
    if (!drawn) {
      EXPECT_NEAR(At(3, 0)->FindChild("_Cube")->GetComponent<engine::MeshRenderer>()->material().color.a, 0.4f, 1e-3);
    }
    MoveTo(1, 2);
    Run(0.3f);
    linked[drawn] = alphas();
    MoveTo(1, 1);
    MoveTo(0, 1);
    Release();
    Run(0.3f);
    released[drawn] = alphas();
  }
  int dimmed = 0;
  for (size_t i = 0; i < linked[1].size(); ++i) {
    EXPECT_NEAR(linked[0][i], linked[1][i], 1e-5) << i;
    EXPECT_NEAR(released[0][i], released[1][i], 1e-5) << i;
    EXPECT_NEAR(released[1][i], 1.f, 1e-5) << i;
    dimmed += std::fabs(linked[1][i] - 0.4f) < 1e-5;
  }
  EXPECT_EQ(dimmed, 8) << "every ball but the four red ones";
}

// Undrawn, a ball of the kind the others are already dimmed for leaves them as they are; after
// stepping back to a lone any-colour ball, which lights them all, the same colour dims them again.
TEST_F(ChainTest, WithoutDrawingTheSameColourLinkedAgainDimsAgain) {
  DrawnAfterwards drawnAfterwards;
  engine::RenderHooks::nothingDrawn() = true;
  Start(MakeLevel({"A R G G", "R R G B", "Y Y B B"}, 20, AllColours()));
  auto dimmed = [&] {
    int n = 0;
    for (auto& [obj, rec] : Board()->MappingTable)
      n += obj->FindChild("_Cube")->GetComponent<engine::MeshRenderer>()->material().color.a < 0.5f;
    return n;
  };
  GameControl* c = Ctl();
  Press(0, 2);
  EXPECT_EQ(dimmed(), 0);
  MoveTo(1, 2);
  EXPECT_EQ(dimmed(), 8) << "every ball but the any-colour one and the three red ones";
  MoveTo(1, 1);
  EXPECT_EQ(dimmed(), 8);
  EXPECT_EQ(c->MeshRenderers.size(), 8u);
  MoveTo(1, 2);
  MoveTo(0, 2);
  ASSERT_EQ(c->_Cubelist.size(), 1u);
  EXPECT_EQ(dimmed(), 0);
  MoveTo(1, 2);
  EXPECT_EQ(dimmed(), 8);
  EXPECT_EQ(c->MeshRenderers.size(), 8u);
  Release();
  EXPECT_EQ(dimmed(), 0);
}

// The shatter pieces of cleared balls are only looks: a run that draws nothing makes none and
// the clear comes out the same.
TEST_F(ChainTest, WithoutDrawingNoShatterPiecesAreMade) {
  DrawnAfterwards drawnAfterwards;
  auto bursts = [] {
    int n = 0;
    for (GameObject* g : engine::World::Get().roots()) n += g->GetComponent<scenes::FragmentsBurst>() != nullptr;
    return n;
  };
  int shown[2], got[2];
  for (bool drawn : {true, false}) {
    engine::RenderHooks::nothingDrawn() = !drawn;
    Start(MakeLevel({"R R G G", "R R G B", "Y Y B B"}, 20, AllColours()));
    Drag({{0, 1}, {1, 1}, {1, 2}});
    ASSERT_TRUE(Settle());
    shown[drawn] = bursts();
    got[drawn] = TargetGot("e_red");
  }
  EXPECT_EQ(shown[1], 3) << "one burst of pieces per cleared ball";
  EXPECT_EQ(shown[0], 0);
  EXPECT_EQ(got[0], 3);
  EXPECT_EQ(got[1], 3);
}

TEST_F(ChainTest, StepBackAndNoLoops) {
  Start(MakeLevel({"R R G G", "R R G B", "Y Y B B"}, 20, AllColours()));
  GameControl* c = Ctl();
  Press(0, 1);
  MoveTo(1, 1);
  MoveTo(1, 2);
  MoveTo(0, 2);
  ASSERT_EQ(c->_Cubelist.size(), 4u);
  GameObject* last = c->_Cubelist.back();
  GameObject* lastLine = c->Linelist.back();

  // Onto the first ball: a chain never closes a loop.
  MoveTo(0, 1);
  EXPECT_EQ(c->_Cubelist.size(), 4u);
  // Onto the ball before the last: the last ball leaves with its segment, pulse and backdrop.
  MoveTo(1, 2);
  ASSERT_EQ(c->_Cubelist.size(), 3u);
  EXPECT_EQ(c->Linelist.size(), 2u);
  EXPECT_FALSE(lastLine->activeSelf());
  EXPECT_FALSE(c->Sequenceslist.contains(last));
  EXPECT_FALSE(c->BlackBGlist.contains(last));
  EXPECT_FALSE(last->FindChild("Effect")->activeSelf());
  EXPECT_EQ(ActiveInPool("_blackBG"), 3);
  Run(0.4f);
  EXPECT_NEAR(last->transform().localScale().x, 2.f, 1e-3);  // back to rest
  // And the removed ball can join again.
  MoveTo(0, 2);
  EXPECT_EQ(c->_Cubelist.size(), 4u);
}

TEST_F(ChainTest, AnyColourStepBackUndimsEverything) {
  Start(MakeLevel({"A B G G", "R R G B", "Y Y B B"}, 20, AllColours()));
  GameControl* c = Ctl();
  Press(0, 2);
  // An any-colour ball alone dims only walls and lightning balls: none here.
  EXPECT_TRUE(c->MeshRenderers.empty());
  MoveTo(1, 2);
  EXPECT_FALSE(c->MeshRenderers.empty());
  MoveTo(0, 2);
  EXPECT_TRUE(c->MeshRenderers.empty());
  Run(0.3f);
  for (auto& [obj, rec] : Board()->MappingTable)
    EXPECT_NEAR(obj->FindChild("_Cube")->GetComponent<engine::MeshRenderer>()->material().color.a, 1.f, 1e-3);
}

TEST_F(ChainTest, CrossMarksAppearWithTheSecondBallAndClearRowAndColumn) {
  Start(MakeLevel({"G R G G", "Rx R Y W", "Y B G B"}, 20, AllColours()));
  GameControl* c = Ctl();
  Press(0, 1);
  EXPECT_TRUE(c->NovaPos.empty());
  EXPECT_EQ(ActiveInPool("Nova"), 0);
  MoveTo(1, 1);
  // Row 1 and column 0, the wall excepted.
  GameObject* cross = At(0, 1);
  ASSERT_TRUE(c->NovaPos.contains(cross));
  EXPECT_EQ(c->NovaPos.at(cross).size(), 5u);
  EXPECT_EQ(ActiveInPool("Nova"), 5);
  EXPECT_EQ(c->CrossCubeList.at(cross).size(), 3u);  // minus the two already linked
  // Back to the cross alone: its marks go.
  MoveTo(0, 1);
  EXPECT_TRUE(c->NovaPos.empty());
  EXPECT_TRUE(c->CrossCubeList.empty());
  EXPECT_EQ(ActiveInPool("Nova"), 0);

  MoveTo(1, 1);
  MoveTo(1, 2);
  GameObject* wall = At(3, 1);
  Release();
  ASSERT_TRUE(Settle());
  // 3 linked + 3 added: red 3; yellow (2,1) and (0,0); green (0,2); nothing of the wall.
  EXPECT_EQ(TargetGot("e_red"), 3);
  EXPECT_EQ(TargetGot("e_yellow"), 2);
  EXPECT_EQ(TargetGot("e_green"), 1);
  EXPECT_EQ(TargetGot("e_blue"), 0);
  EXPECT_EQ(At(3, 1), wall);
  EXPECT_EQ(RecAt(3, 1)->gridType, "e_obstruct");
  EXPECT_EQ(ActiveInPool("Nova"), 0);
  EXPECT_EQ(Ref()->step, 19);
}

TEST_F(ChainTest, ShortChainsCostNothing) {
  for (int n : {1, 2}) {
    SCOPED_TRACE(n);
    Start(MakeLevel({"R R G G", "B Y G B"}, 20, AllColours()));
    Press(0, 1);
    if (n == 2) MoveTo(1, 1);
    GameObject* first = At(0, 1);
    Release();
    GameControl* c = Ctl();
    EXPECT_TRUE(c->IsClick);
    EXPECT_TRUE(c->_Cubelist.empty());
    EXPECT_TRUE(c->Linelist.empty());
    EXPECT_EQ(ActiveInPool("_Line"), 0);
    EXPECT_EQ(ActiveInPool("_blackBG"), 0);
    EXPECT_EQ(Ref()->step, 20);
    EXPECT_EQ(TargetGot("e_red"), 0);
    EXPECT_TRUE(first->activeSelf());
    Run(0.4f);
    EXPECT_NEAR(first->transform().localScale().x, 2.f, 1e-3);
  }
}

TEST_F(ChainTest, LeavingThePlayAreaReleases) {
  Start(MakeLevel({"R R R G", "B Y G B"}, 20, AllColours()));
  Press(0, 1);
  MoveTo(1, 1);
  MoveTo(2, 1);
  // Still inside: nothing happens while the pointer is away from the balls.
  engine::Input::FeedPointerMove({540, 1000});
  Step();
  EXPECT_TRUE(Ctl()->IsClick);
  engine::Input::FeedPointerMove({1060, 1000});
  Step();
  EXPECT_FALSE(Ctl()->IsClick);
  EXPECT_EQ(Ref()->step, 19);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TargetGot("e_red"), 3);
  engine::Input::FeedPointerUp({1060, 1000});
  Step();
  EXPECT_EQ(Ref()->step, 19);
}

// The play area is set in the 1080 x 1920 reference canvas; every screen maps into it, so a
// chain along the bottom row of a 9-row board is played whole at any size and aspect (the
// numbers of 1080 x 1920 pixels would cut it off at 540 x 960).
TEST_F(ChainTest, TheBottomRowPlaysAtEveryScreenSize) {
  std::vector<std::string> rows(8, "G B Y G B Y G");
  rows.push_back("R R R R R R R");
  for (auto [w, h] : {std::pair{540, 960}, {720, 1280}, {1080, 1920}, {1920, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    screenW_ = w;
    screenH_ = h;
    Start(MakeLevel(rows, 20, AllColours()));
    std::vector<std::pair<int, int>> chain;
    for (int c = 0; c < 7; ++c) chain.emplace_back(c, 0);
    Press(0, 0);
    for (size_t i = 1; i < chain.size(); ++i) {
      MoveTo(chain[i].first, chain[i].second);
      EXPECT_TRUE(Ctl()->IsClick) << "released early at column " << chain[i].first;
    }
    EXPECT_EQ(Ctl()->_Cubelist.size(), 7u);
    Release();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Ref()->step, 19);
    EXPECT_EQ(TargetGot("e_red"), 7);
  }
  // Beside the 9:16 picture of a wide screen, in the letterbox bar, is outside.
  engine::Screen::SetSize(1920, 1080);
  EXPECT_LT(GameControl::ToReferenceCanvas({100, 540}).x, 20);
  EXPECT_GT(GameControl::ToReferenceCanvas({1820, 540}).x, 1050);
  engine::Screen::SetSize(540, 960);
  EXPECT_NEAR(GameControl::ToReferenceCanvas({270, 480}).x, 540, 1e-3) << "540 x 960 scales by one half";
  EXPECT_NEAR(GameControl::ToReferenceCanvas({270, 199}).y, 398, 1e-3);
}

// Per chain ball, the game time (from the release) at which it was hidden.
struct HideTimes {
  std::vector<GameObject*> balls;
  std::vector<float> hidden;
  float t0 = 0;
  void Arm(const std::vector<GameObject*>& b) {
    balls = b;
    hidden.assign(b.size(), -1);
    t0 = engine::Time::time();
  }
  void Frame() {
    for (size_t i = 0; i < balls.size(); ++i)
      if (hidden[i] < 0 && !balls[i]->activeSelf()) hidden[i] = engine::Time::time() - t0;
  }
};

TEST_F(ChainTest, ShortChainsCollapseBallOntoBall) {
  for (int n : {3, 4, 5}) {
    SCOPED_TRACE(n);
    std::string row0;
    for (int i = 0; i < 5; ++i) row0 += (i < n ? "R " : "B ");
    Start(MakeLevel({"G G G G G", row0}, 20, AllColours()));
    Press(0, 0);
    for (int i = 1; i < n; ++i) MoveTo(i, 0);
    std::vector<GameObject*> chain = Ctl()->_Cubelist;
    ASSERT_EQ(int(chain.size()), n);
    std::vector<float> xs;
    for (GameObject* b : chain) xs.push_back(b->transform().position().x);
    HideTimes ht;
    float xAtHide0 = 0;
    onFrame = [&] {
      bool was = ht.hidden[0] < 0;
      ht.Frame();
      if (was && ht.hidden[0] >= 0) xAtHide0 = chain[0]->transform().position().x;
    };
    TakeSounds();
    engine::Input::FeedPointerUp(engine::Input::mousePosition());
    ht.Arm(chain);
    Step();
    ASSERT_TRUE(Settle());
    onFrame = nullptr;
    const float ct = 0.15f - float(n) / 100.f;
    for (int i = 0; i < n; ++i) {
      // Ball i slides for one step onto ball i + 1; the last one bursts where it is.
      float expect = i < n - 1 ? 0.15f + float(i + 1) * ct : 0.15f + float(n - 1) * ct;
      // Each wait of the routine ends on a frame boundary, so up to a frame is lost per wait.
      int waits = i < n - 1 ? i + 2 : n;
      EXPECT_GE(ht.hidden[size_t(i)], expect - kDt) << "ball " << i;
      EXPECT_LE(ht.hidden[size_t(i)], expect + kDt * float(waits) + 0.005f) << "ball " << i;
    }
    EXPECT_NEAR(xAtHide0, xs[1], 0.02f);  // it had reached its neighbour
    std::vector<std::string> sounds = TakeSounds();
    EXPECT_EQ(Count(sounds, "game_ball_drop"), n - 1);
    EXPECT_EQ(Count(sounds, "game_ball_finish_clear"), 1);
    EXPECT_EQ(TargetGot("e_red"), n);
    EXPECT_EQ(Ref()->step, 19);
  }
}

TEST_F(ChainTest, LongChainsHopAndBurst) {
  Start(MakeLevel({"G G G G G G", "R R R R R R"}, 20, AllColours()));
  Press(0, 0);
  for (int i = 1; i < 6; ++i) MoveTo(i, 0);
  std::vector<GameObject*> chain = Ctl()->_Cubelist;
  ASSERT_EQ(chain.size(), 6u);
  const float restY = chain[0]->transform().position().y;
  float peak = restY;
  float cleared = -1;  // when the chain list was handed to the fall step
  HideTimes ht;
  onFrame = [&] {
    ht.Frame();
    if (ht.hidden[0] < 0) peak = std::max(peak, chain[0]->transform().position().y);
    if (cleared < 0 && Ctl()->_Cubelist.empty()) cleared = engine::Time::time() - ht.t0;
  };
  TakeSounds();
  engine::Input::FeedPointerUp(engine::Input::mousePosition());
  ht.Arm(chain);
  Step();
  ASSERT_TRUE(Settle());
  onFrame = nullptr;
  // Each wait of the routine ends on a frame boundary, so up to a frame is lost per wait.
  for (int i = 0; i < 6; ++i) {
    float expect = 0.15f + 0.05f * float(i) + 0.3f;
    EXPECT_GE(ht.hidden[size_t(i)], expect - kDt) << "ball " << i;
    EXPECT_LE(ht.hidden[size_t(i)], expect + kDt * float(i + 2) + 0.005f) << "ball " << i;
  }
  EXPECT_NEAR(peak, restY + 0.2f, 0.02f);
  // After the last ball's 0.05 s, a 0.3 s pause before the fall.
  const float fall = 0.15f + 6 * 0.05f + 0.3f;
  EXPECT_GE(cleared, fall - kDt);
  EXPECT_LE(cleared, fall + kDt * 8 + 0.005f);
  EXPECT_EQ(Count(TakeSounds(), "game_ball_drop"), 3);  // every second burst is heard
  EXPECT_EQ(TargetGot("e_red"), 6);
}

// Three clears of the bottom-left cell: the ice cracks twice and breaks, "e_ice" counts once,
// and the red ball built inside the ice never counts while those that fell in later do.
TEST_F(ChainTest, IceTakesThreeHits) {
  Start(MakeLevel({"R R R", "R R R", "R R R", "R R R", "R R R", "Ri R R"}, 20,
                  {{"e_red", 99}, {"e_ice", 5}}));
  const auto& sprites = AssetConfig::instance()->IceSprite;
  GameObject* ice = Board()->IceObjList.at({0, 0});
  auto look = [&] { return ice->GetComponentInChildren<engine::SpriteRenderer>(true)->sprite; };
  EXPECT_EQ(look(), sprites[2]);
  struct Hit { int hitsLeft; int spriteIndex; const char* sound; int red; };
  const Hit hits[] = {{2, 1, "game_ice_ball_crack", 2},
                      {1, 0, "game_ice_ball_crack", 5},
                      {0, -1, "game_ice_ball_break", 8}};
  TakeSounds();
  for (const Hit& h : hits) {
    SCOPED_TRACE(h.hitsLeft);
    Drag({{0, 0}, {1, 0}, {2, 0}});
    ASSERT_TRUE(Settle());
    std::vector<std::string> s = TakeSounds();
    EXPECT_EQ(Count(s, h.sound), 1);
    EXPECT_EQ(Count(s, "game_ice_ball_crack") + Count(s, "game_ice_ball_break"), 1);
    EXPECT_EQ(TargetGot("e_red"), h.red);
    if (h.hitsLeft > 0) {
      EXPECT_EQ(Board()->IceInfoList.at({0, 0}), h.hitsLeft);
      EXPECT_EQ(look(), sprites[size_t(h.spriteIndex)]);
      EXPECT_EQ(TargetGot("e_ice"), 0);
    } else {
      EXPECT_FALSE(Board()->IceInfoList.count({0, 0}));
      EXPECT_FALSE(Board()->IceObjList.count({0, 0}));
      EXPECT_FALSE(ice->activeSelf());
      EXPECT_EQ(TargetGot("e_ice"), 1);
    }
  }
  // A fourth clear there finds no ice.
  Drag({{0, 0}, {1, 0}, {2, 0}});
  ASSERT_TRUE(Settle());
  std::vector<std::string> s = TakeSounds();
  EXPECT_EQ(Count(s, "game_ice_ball_crack") + Count(s, "game_ice_ball_break"), 0);
  EXPECT_EQ(TargetGot("e_ice"), 1);
}

// A blocking widget keeps touches off the balls under it; a chain let go over it is still
// released rather than left linked on the board.
TEST_F(ChainTest, WidgetsBlockTouchesButNotTheRelease) {
  Start(MakeLevel({"G G B Y", "R R R R"}, 20, AllColours()));
  EXPECT_FALSE(CheckClickUIObj::CheckGuiRaycastObjects());
  GameObject* canvas = scenes::MakeCanvas("Blocker", 50);
  canvas->AddComponent<UIObjectMask>();
  engine::Vector2 over = Screen(3, 0);
  scenes::AddImage(scenes::MakeRect(canvas, "Block", {0, 0}, over, {120, 120}), "");
  Step();
  engine::Input::FeedPointerMove(over);
  Step();
  EXPECT_TRUE(CheckClickUIObj::CheckGuiRaycastObjects());

  Press(3, 0);
  EXPECT_TRUE(Ctl()->_Cubelist.empty());
  Release();

  Press(0, 0);
  MoveTo(1, 0);
  MoveTo(2, 0);
  MoveTo(3, 0);  // under the widget: not linked
  EXPECT_EQ(Ctl()->_Cubelist.size(), 3u);
  Release();
  EXPECT_FALSE(Ctl()->IsClick);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Ref()->step, 19);
  EXPECT_EQ(TargetGot("e_red"), 3);

  // Gone with its canvas: the board takes touches there again.
  GameObject::Destroy(canvas);
  Step();
  EXPECT_FALSE(CheckClickUIObj::CheckGuiRaycastObjects());
  Press(3, 0);
  EXPECT_EQ(Ctl()->_Cubelist.size(), 1u);
  Release();
}

// No way through the controller leaves the board without input for good.
TEST_F(ChainTest, NothingToClearStillGivesInputBack) {
  Start(MakeLevel({"G G B Y", "R R R R"}, 20, AllColours()));
  // A booster that found nothing to clear (every cell it aims at a wall) hands over an empty
  // list: the resolution still runs through the refill and input comes back.
  Ctl()->IsClick = false;
  Ctl()->DestoryNextstepOperate(false);
  ASSERT_TRUE(Settle(5.f));
  EXPECT_EQ(Board()->MappingTable.size(), 8u);
  EXPECT_EQ(Ref()->step, 20);

  // The single ball clears what it touches through the same resolution, spending no move, and
  // input comes back.
  Ctl()->GameModel = GameModel::Single;
  Press(0, 0);
  EXPECT_FALSE(Ctl()->IsClick);
  EXPECT_EQ(Ctl()->GameModel, GameModel::Normal);
  Release();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Ref()->step, 20);
  Drag({{1, 0}, {2, 0}, {3, 0}});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Ref()->step, 19);
}

}  // namespace
}  // namespace boardtest
