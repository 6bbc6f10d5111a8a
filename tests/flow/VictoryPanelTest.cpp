// The victory panel: the win stored when the referee decides it, the star count-up, doubling
// by a rewarded video, the way on, and the rating prompt in place of an interstitial.
#include "PanelHarness.h"
#include "flow/EvaluationScript.h"
#include "flow/VictoryPanel.h"
#include "platform/ui/Graphic.h"

namespace paneltest {
namespace {

class VictoryPanelTest : public PanelTest {
 protected:
  // Wins level `level` with its first move, `left` moves remaining, and waits for the panel.
  VictoryPanel* WinLevel(int level, int left, std::vector<std::pair<std::string, std::string>> prefs = {}) {
    StartLevel(level, left + 1, 3, prefs);
    ClearTopRow();
    for (int f = 0; f < 600 && !Shown("GameUI/VictoryPanel"); ++f) Frames(1);
    EXPECT_TRUE(Shown("GameUI/VictoryPanel"));
    return Find("GameUI/VictoryPanel")->GetComponent<VictoryPanel>();
  }
  static std::string Text(VictoryPanel* p) { return p->starCount->text; }
};

TEST_F(VictoryPanelTest, TheWinIsStoredTheMomentItIsDecidedAndThePanelShowsIt) {
  StartLevel(4, 5, 3, {{"StarCount", "20"}});
  DragTopRow();
  for (int f = 0; f < 120 && !Ref()->IsWinGame; ++f) Frames(1);
  ASSERT_TRUE(Ref()->IsWinGame);
  // Nothing has flown yet and the panel is seconds away, but the store already holds the win:
  // the next level, and the four moves left as stars.
  EXPECT_FALSE(Shown("GameUI/VictoryPanel"));
  EXPECT_EQ(Pref("Level"), 5);
  EXPECT_EQ(Pref("StarCount"), 24);
  EXPECT_EQ(Pref("TempStarCount"), 4);

  for (int f = 0; f < 600 && !Shown("GameUI/VictoryPanel"); ++f) Frames(1);
  auto* p = Find("GameUI/VictoryPanel")->GetComponent<VictoryPanel>();
  EXPECT_EQ(p->LevelText->text, "Level 4");
  EXPECT_EQ(Text(p), "20") << "the total before this level's stars";
  Run(2.5f);
  EXPECT_EQ(Text(p), "24");
  EXPECT_EQ(Pref("StarCount"), 24) << "the count-up shows what is stored; it adds nothing";
  EXPECT_EQ(Pref("Level"), 5);
}

TEST_F(VictoryPanelTest, TheLevelsPassIsReportedOnceTheMomentTheWinIsDecided) {
  // Whether the player waits for the panel or leaves through the pause menu while the stars
  // still fly in, the pass is reported once and no failure is.
  for (bool leaves : {false, true}) {
    SCOPED_TRACE(leaves);
    StartLevel(4, 5);
    const int passes = LevelEnds(1), failures = LevelEnds(0);
    DragTopRow();
    for (int f = 0; f < 120 && !Ref()->IsWinGame; ++f) Frames(1);
    ASSERT_TRUE(Ref()->IsWinGame);
    EXPECT_FALSE(Shown("GameUI/VictoryPanel"));
    EXPECT_EQ(LevelEnds(1), passes + 1) << "reported with the win, before the panel";
    if (leaves) {
      Tap("GameUI/Pause");
      Run(0.5f);
      Tap("GameUI/PausePanel/Panel/Quit");
      Frames(2);
      EXPECT_EQ(engine::World::Get().activeScene(), 0);
    } else {
      for (int f = 0; f < 600 && !Shown("GameUI/VictoryPanel"); ++f) Frames(1);
      ASSERT_TRUE(Shown("GameUI/VictoryPanel"));
      Run(2.5f);
    }
    EXPECT_EQ(LevelEnds(1), passes + 1);
    EXPECT_EQ(LevelEnds(0), failures);
  }
}

TEST_F(VictoryPanelTest, TheWinsLastSoundsAreMadeReadyWithTheScene) {
  // Each comes in a frame busy with the show: the stars flying in, the fireworks, and the
  // panel's own in its opening frame. None is loaded there.
  ClipsMadeReady audio;
  StartLevel(4, 5);
  const std::set<std::string> ready = audio.ready;
  ClearTopRow();
  for (int f = 0; f < 600 && !Shown("GameUI/VictoryPanel"); ++f) Frames(1);
  ASSERT_TRUE(Shown("GameUI/VictoryPanel"));
  for (const char* clip : {"Audio/game_ball_clear", "Audio/firework", "Audio/game_victory"}) {
    SCOPED_TRACE(clip);
    EXPECT_TRUE(audio.Played(clip));
    EXPECT_TRUE(ready.count(clip)) << "made ready as the scene loaded";
  }
}

TEST_F(VictoryPanelTest, CountUpTakesOneSecondWhateverTheStarsThenHalfASecond) {
  VictoryPanel* p = WinLevel(4, 0);
  Run(3.f);
  struct Case { int stars; std::vector<float> steps; };
  const Case cases[] = {{0, {}}, {1, {0.f}}, {4, {0.f, 0.25f, 0.5f, 0.75f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stars);
    PlayerPrefs::SetInt("TempStarCount", c.stars);
    std::string last = Text(p);
    std::vector<float> steps;
    float doneAt = -1, t = 0;
    p->PlayStarCountAnim([&] { doneAt = t; });
    for (int f = 0; f < 180 && doneAt < 0; ++f) {
      if (Text(p) != last) {
        steps.push_back(t);
        last = Text(p);
      }
      Frames(1);
      t += kDt;
    }
    ASSERT_EQ(steps.size(), c.steps.size());
    for (size_t k = 0; k < steps.size(); ++k) EXPECT_NEAR(steps[k], c.steps[k], 1.5f * kDt) << k;
    float expectEnd = (c.stars > 0 ? 1.f : 0.f) + 0.5f;
    EXPECT_NEAR(doneAt, expectEnd, 2.5f * kDt);
  }
}

TEST_F(VictoryPanelTest, DoublingAddsTheLevelsStarsOnceMoreThenLeaves) {
  VictoryPanel* p = WinLevel(4, 5, {{"StarCount", "20"}, {"HeartCount", "2"}});
  EXPECT_EQ(Pref("StarCount"), 25);
  Run(2.f);
  engine::services::NextOutcome::SetRewarded("skip");
  Tap("GameUI/VictoryPanel/Bottom/Double");
  Run(4.f);
  EXPECT_EQ(Pref("StarCount"), 25) << "a skipped video gives nothing";
  EXPECT_TRUE(Shown("GameUI/VictoryPanel"));
  EXPECT_FALSE(p->Doubled());

  engine::services::NextOutcome::SetRewarded("success");
  Tap("GameUI/VictoryPanel/Bottom/Double");
  for (int f = 0; f < 600 && !p->Doubled(); ++f) Frames(1);
  ASSERT_TRUE(p->Doubled());
  EXPECT_EQ(Pref("StarCount"), 30);
  EXPECT_FALSE(p->DoubleStarBtn->interactable);
  EXPECT_FALSE(p->NextLevelBtn->interactable);
  int scene = -1;
  for (int f = 0; f < 300; ++f) {
    if (Text(p) == "30") scene = engine::World::Get().activeScene();
    Frames(1);
    if (engine::World::Get().activeScene() == 0) break;
  }
  EXPECT_EQ(scene, 1) << "the display reaches the stored total before the main scene loads";
  EXPECT_EQ(engine::World::Get().activeScene(), 0);
  EXPECT_EQ(Pref("StarCount"), 30);
  EXPECT_EQ(Pref("HeartCount"), 2) << "the way home after doubling costs no heart";
  const auto ads = AdRequests();
  EXPECT_EQ(Count(ads, "rewarded GameScenes/DoubleStar"), 2);
}

TEST_F(VictoryPanelTest, NextPlaysTheStoredLevelAndExitGoesHome) {
  assets_.WriteLevel(8, LevelJson({"rrrb", "gbyg", "bygy"}, 9, {{"e_red", 3}}));
  WinLevel(7, 2, {{"HeartCount", "3"}});
  EXPECT_EQ(Pref("Level"), 8);
  // The bomb's introduction already seen: level 8 starts at once.
  engine::PlayerPrefs::SetInt("bombLevel", 1);
  Run(3.5f);
  Tap("GameUI/VictoryPanel/Bottom/Next");
  Frames(2);
  EXPECT_EQ(engine::World::Get().activeScene(), 1);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(nlohmann::json::parse(engine::Inspect::stateJson()())["levelFile"], 8);
  EXPECT_FALSE(Ref()->IsWinGame);
  EXPECT_EQ(Pref("HeartCount"), 3) << "going on after a win costs no heart";

  WinLevel(8, 2, {{"bombLevel", "1"}, {"HeartCount", "3"}});
  Run(3.5f);
  Tap("GameUI/VictoryPanel/Bottom/Exit");
  Frames(2);
  EXPECT_EQ(engine::World::Get().activeScene(), 0);
  EXPECT_EQ(Pref("Level"), 9);
  EXPECT_EQ(Pref("HeartCount"), 3) << "nor does leaving after a win";
}

TEST_F(VictoryPanelTest, MultiplesOfThreeAskForARatingOthersForAnInterstitial) {
  // The gate opens once per run and five times in all; `before` is its stored count.
  struct Case { int level; bool freshRun; int before; bool prompt; };
  const Case cases[] = {{3, true, 0, true},  {4, false, 0, false}, {6, false, 0, false},
                        {6, true, 1, true},  {9, true, 2, true},   {9, true, 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    if (c.freshRun) {
      Orvane::Ad::CAd::Reset();
      Orvane::OrvaneSDK::ResetForTests();
    }
    Orvane::ServicesDump::Clear();
    WinLevel(c.level, 1, {{"OrvaneAskForReviewNowNum", std::to_string(c.before)}});
    EXPECT_EQ(Shown("GameUI/VictoryPanel/Evaluation"), c.prompt);
    EXPECT_EQ(Count(AdRequests(), "interstitial Victory/Victory"), c.prompt ? 0 : 1);
    EXPECT_EQ(Pref("OrvaneAskForReviewNowNum", 0), c.before + (c.prompt ? 1 : 0));
  }
}

TEST_F(VictoryPanelTest, RatingFillsExactlyTheChosenStarsAndOnlyFourOrFiveOpenTheStore) {
  WinLevel(3, 1);
  ASSERT_TRUE(Shown("GameUI/VictoryPanel/Evaluation"));
  auto* ev = Find("GameUI/VictoryPanel/Evaluation")->GetComponent<EvaluationScript>();
  Run(0.5f);
  auto filled = [&] {
    std::vector<bool> f;
    for (int k = 1; k <= 5; ++k) f.push_back(Shown("GameUI/VictoryPanel/Evaluation/Panel/Stars/Star" + std::to_string(k) + "/Filled"));
    return f;
  };
  EXPECT_FALSE(Shown("GameUI/VictoryPanel/Evaluation/Panel/Confirm")) << "hidden until a star is chosen";
  Tap("GameUI/VictoryPanel/Evaluation/Panel/Stars/Star5");
  EXPECT_EQ(filled(), (std::vector<bool>{true, true, true, true, true}));
  Tap("GameUI/VictoryPanel/Evaluation/Panel/Stars/Star2");
  EXPECT_EQ(filled(), (std::vector<bool>{true, true, false, false, false}));
  EXPECT_EQ(ev->PreCount, 2);
  Tap("GameUI/VictoryPanel/Evaluation/Panel/Confirm");
  EXPECT_FALSE(Shown("GameUI/VictoryPanel/Evaluation"));
  auto market = [&] { return Count(native_->Calls(), "navigateToMarket"); };
  EXPECT_EQ(market(), 0);

  // Shown again: cleared, and four stars send the player to the store.
  ev->gameObject()->SetActive(true);
  Run(0.5f);
  EXPECT_EQ(filled(), (std::vector<bool>(5, false)));
  EXPECT_FALSE(Shown("GameUI/VictoryPanel/Evaluation/Panel/Confirm"));
  Tap("GameUI/VictoryPanel/Evaluation/Panel/Stars/Star4");
  Tap("GameUI/VictoryPanel/Evaluation/Panel/Confirm");
  EXPECT_EQ(market(), 1);
  EXPECT_FALSE(Shown("GameUI/VictoryPanel/Evaluation"));
}

}  // namespace
}  // namespace paneltest
