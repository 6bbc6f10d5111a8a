// The lose panel: one offer per level with the targets as they stood, continue for coins or a
// rewarded video, the final page, and the heart that retrying, leaving or quitting costs.
#include "PanelHarness.h"
#include "flow/CurrencyManager.h"
#include "flow/LosePanel.h"
#include "platform/AudioBackend.h"
#include "platform/ui/Graphic.h"
#include "platform/services/EventLog.h"

namespace paneltest {
namespace {

// Fixture for a level that is lost by design: one chain uses up the only move and leaves the
// target at 3/6. The helpers act on state the tests share with the running scene (the referee from
// Ref(), the stored prefs, the currency manager), so a test must call Lose() or StartLevel()
// before using them.
class LosePanelTest : public PanelTest {
 protected:
  // A level of one move that needs six reds: its only chain takes three, then it is lost.
  LosePanel* Lose(std::vector<std::pair<std::string, std::string>> prefs = {}) {
    StartLevel(4, 1, 6, std::move(prefs));
    ClearTopRow();
    // Polls up to 120 frames and stops on the frame the panel appears; a panel that never comes is
    // reported by the expectation below.
    for (int f = 0; f < 120 && !Shown("GameUI/LossPanel"); ++f) Frames(1);
    EXPECT_TRUE(Shown("GameUI/LossPanel"));
    return Find("GameUI/LossPanel")->GetComponent<LosePanel>();
  }
  // Spends the moves granted by a continue and lets the referee look again.
  void RunOutAgain() {
    while (Ref()->step > 0) Ref()->UpdateStepCount();
    Ref()->CheckIsLoss();
    Frames(1);
  }
  static void SetCoins(double coins) {
    // The pref is written behind the manager's back, so Reload has to follow for the manager to
    // take up the new balance.
    PlayerPrefs::SetDouble("MoneyCount", coins);
    CurrencyManager::instance()->Reload();
  }
  static std::string CopiedTileText() {
    GameObject* targets = Find("GameUI/LossPanel/continue/TargetWell/Targets");
    // A readable marker is returned instead of dereferencing null, so a missing copy shows up in
    // the caller's comparison with "3/6".
    if (!targets || targets->children().size() != 1) return "<no copy>";
    GameObject* g = targets->children()[0]->FindChild("e_red/Text");
    return g ? g->GetComponent<engine::Text>()->text : "<no tile>";
  }
  static bool Played(const std::string& clip) {
    // The cast gives null when the backend in use is not the recording one, and the clip then
    // counts as not played.
    auto* rec = dynamic_cast<engine::RecordingAudioBackend*>(&engine::AudioBackend::Get());
    if (!rec) return false;
    for (const auto& e : rec->events())
      if (e.type == engine::RecordingAudioBackend::Event::Type::Play && e.clip.find(clip) != std::string::npos)
        return true;
    return false;
  }
};

TEST_F(LosePanelTest, ContinueForCoinsNeedsAHundredAndIsOfferedOncePerLevel) {
  LosePanel* p = Lose();
  EXPECT_TRUE(Shown("GameUI/LossPanel/continue"));
  EXPECT_FALSE(Shown("GameUI/LossPanel/lose"));
  EXPECT_EQ(CopiedTileText(), "3/6") << "the targets as they stood";

  // One coin short of the price: the balance stays at 99, no move is granted and the offer stays
  // open.
  SetCoins(99);
  Tap("GameUI/LossPanel/continue/ContinueCoins");
  EXPECT_EQ(CurrencyManager::instance()->GetMoneyCount(), 99);
  EXPECT_EQ(engine::Inspect::Toasts().back(), "There is no money to buy");
  EXPECT_TRUE(p->OfferOpen());
  EXPECT_EQ(Ref()->step, 0);

  SetCoins(100);
  Tap("GameUI/LossPanel/continue/ContinueCoins");
  // A second tap while the offer shrinks away takes nothing more.
  Tap("GameUI/LossPanel/continue/ContinueCoins");
  EXPECT_EQ(CurrencyManager::instance()->GetMoneyCount(), 0);
  // The default of -1 tells a stored zero from a key that was never written.
  EXPECT_EQ(PlayerPrefs::GetDouble("MoneyCount", -1), 0);
  EXPECT_EQ(Ref()->step, 3);
  EXPECT_EQ(Ref()->stepText->text, "3");
  Run(0.5f);
  EXPECT_FALSE(Shown("GameUI/LossPanel"));
  EXPECT_TRUE(Ref()->GameStartValue()) << "the board goes on";
  EXPECT_EQ(Find("GameUI/Money/MoneyText")->GetComponent<engine::Text>()->text, "0");

  // The three bought moves are spent without a chain, so the second loss goes straight to the
  // final page.
  RunOutAgain();
  EXPECT_TRUE(Shown("GameUI/LossPanel/lose"));
  EXPECT_FALSE(Shown("GameUI/LossPanel/continue")) << "never a second offer";
  EXPECT_TRUE(Played("game_fail"));
}

TEST_F(LosePanelTest, TheFinalPagesSoundIsMadeReadyWithTheScene) {
  // Must exist before Lose() loads the scene, or it would miss the clips made ready during the
  // load.
  ClipsMadeReady audio;
  Lose();
  EXPECT_TRUE(audio.ready.count("Audio/game_fail")) << "made ready as the scene loaded";
  // The first loss opens the offer, not the final page, so the clip is ready but still silent.
  EXPECT_FALSE(audio.Played("Audio/game_fail"));
  SetCoins(100);
  Tap("GameUI/LossPanel/continue/ContinueCoins");
  Run(0.5f);
  RunOutAgain();
  ASSERT_TRUE(Shown("GameUI/LossPanel/lose"));
  EXPECT_TRUE(audio.Played("Audio/game_fail"));
}

TEST_F(LosePanelTest, ContinueForAVideoOnlyWhenItIsWatched) {
  Lose();
  Run(1.f);
  // The outcome is set before the tap that requests the video. A skipped one grants nothing and
  // leaves the offer open for another try.
  engine::services::NextOutcome::SetRewarded("skip");
  Tap("GameUI/LossPanel/continue/ContinueAd");
  Run(3.f);
  EXPECT_EQ(Ref()->step, 0);
  EXPECT_TRUE(Shown("GameUI/LossPanel/continue"));

  engine::services::NextOutcome::SetRewarded("success");
  Tap("GameUI/LossPanel/continue/ContinueAd");
  for (int f = 0; f < 300 && Ref()->step == 0; ++f) Frames(1);
  EXPECT_EQ(Ref()->step, 3);
  Run(3.f);
  EXPECT_FALSE(Shown("GameUI/LossPanel"));
  // The skipped video and the watched one each count as a request.
  EXPECT_EQ(Count(AdRequests(), "rewarded GameScene/LoseGetHeart"), 2);
}

TEST_F(LosePanelTest, RetryAndLeaveCostOneHeartEachAndNeverGoBelowZero) {
  struct Case { const char* name; bool finalPage; const char* button; int hearts, left, scene; const char* ad; };
  // With 3 hearts a retry leaves 2; with 0 it leaves 0 and the level still restarts. Retrying ends
  // in scene 1, the game, and leaving ends in scene 0, the home screen.
  const Case cases[] = {
      {"retry", true, "GameUI/LossPanel/lose/Retry", 3, 2, 1, "interstitial Restart/Restart"},
      {"retry without hearts", true, "GameUI/LossPanel/lose/Retry", 0, 0, 1, "interstitial Restart/Restart"},
      {"leave the offer", false, "GameUI/LossPanel/continue/Exit", 3, 2, 0, "interstitial FailExit/FailExit"},
      {"leave the final page", true, "GameUI/LossPanel/lose/Exit", 1, 0, 0, "interstitial FailExit/FailExit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Orvane::ServicesDump::Clear();
    Lose({{"HeartCount", std::to_string(c.hearts)}});
    // The final page is reached only after the level's one offer is used, so these cases buy the
    // continue and lose again.
    if (c.finalPage) {
      SetCoins(100);
      Tap("GameUI/LossPanel/continue/ContinueCoins");
      Run(0.5f);
      RunOutAgain();
    }
    Run(1.f);
    // Only what the tap sends: the log keeps its last 50 events.
    engine::services::EventLog::Open("");
    Tap(c.button);
    // Read before any further frame runs: the heart is taken by the tap itself, not by the scene
    // change that follows.
    EXPECT_EQ(Pref("HeartCount"), c.left);
    if (c.hearts > 0) {
      EXPECT_TRUE(PlayerPrefs::HasKey("HeartCountDownStamp")) << "the refill countdown starts";
    }
    EXPECT_EQ(Count(AdRequests(), c.ad), 1);
    Frames(2);
    EXPECT_EQ(engine::World::Get().activeScene(), c.scene);
    EXPECT_EQ(Pref("Level"), 4) << "a lost level is played again";
    EXPECT_EQ(LevelEnds(0), 1) << "the failed level is reported";
  }
}

TEST_F(LosePanelTest, QuittingALevelCostsAHeartButNotOnceItIsWon) {
  struct Case { int hearts, left; bool won; };
  const Case cases[] = {{3, 2, false}, {0, 0, false}, {3, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hearts);
    // The top row holds three reds, so a target of 3 is won by one chain, while a target of 6
    // leaves the level undecided.
    StartLevel(4, 5, c.won ? 3 : 6, {{"HeartCount", std::to_string(c.hearts)}});
    if (c.won) {
      // The win is decided; its stars still fly in when the player pauses and quits.
      DragTopRow();
      Frames(30);
      ASSERT_TRUE(Ref()->IsWinGame);
    }
    Tap("GameUI/Pause");
    Run(0.5f);
    ASSERT_TRUE(Shown("GameUI/PausePanel"));
    Tap("GameUI/PausePanel/Panel/Quit");
    EXPECT_EQ(Pref("HeartCount"), c.left);
    Frames(2);
    EXPECT_EQ(engine::World::Get().activeScene(), 0);
    // The win has already moved the stored level from 4 to 5, although the player quits before the
    // victory show ends.
    EXPECT_EQ(Pref("Level"), c.won ? 5 : 4);
  }
}

}  // namespace
}  // namespace paneltest
