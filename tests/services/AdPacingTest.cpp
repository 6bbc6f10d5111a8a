// The interstitial pacing gate, the provider choice, the load back-off and the rewarded
// contract of the mediation provider, against the local SDK and plug-in.
#include "platform/Locale.h"
#include "platform/RecentLog.h"
#include "platform/services/LocalMediationSdk.h"
#include "services/CDataEvenName.h"
#include "ServicesFixture.h"

namespace servicestest {
namespace {

using Orvane::Ad::CAdMAX;
using N = Orvane::Analytics::CDataEvenName;

// One row of the pacing table: the gate's settings, the pinned random draw, the time passed and
// what one request must then lead to.
struct PacingCase {
  const char* name;
  // A level of n holds back the first n requests of a run, so 0 lets the first one through and 1
  // does not. The gap in seconds is met when the time passed equals it: with 5, a request at 4 s
  // waits and one at 5 s is shown.
  int level, between;
  // A request passes when the draw is not above the setting. A draw of 0.5 passes against 1 and
  // fails against 0, while a draw of 0.0 still passes against 0.
  double random, draw;
  int secondsSinceStart;
  const char* position;
  bool shown;
  // A held-back request adds one to the counter and a shown one adds two, hence 1 or 2 after a
  // single request from a fresh provider.
  int counterAfter;
};

class PacingTest : public ServicesTest, public ::testing::WithParamInterface<PacingCase> {};

// Runs one request through the gate with all its inputs pinned, so the result depends on the row
// alone.
TEST_P(PacingTest, OneRequestOfARun) {
  const PacingCase& c = GetParam();
  auto& ad = *StartAds().ad;
  ad.AD_Level = c.level;
  ad.AD_Between = c.between;
  ad.AD_Random = c.random;
  Orvane::RandomX::Fix(c.draw);
  // The clock moves after StartAds because the gap is measured from the provider's creation.
  // Advancing it earlier would move the start time along and leave no gap.
  engine::Clock::Advance(c.secondsSinceStart);
  int closes = 0;
  ad.ShowAdAnyway("Victory", c.position, [&] { ++closes; });
  // The events are read before any frame runs, so the decision has to be made and logged inside
  // ShowAdAnyway itself.
  auto ev = Events();
  EXPECT_EQ(Has(ev, N::C_Ad_Interstitial_WillDidShow), c.shown);
  // The two events exclude each other: a request logs either the show or the cooldown.
  EXPECT_EQ(Has(ev, N::C_Ad_Interstitial_Show_CD), !c.shown);
  EXPECT_EQ(ad.showAdAnywayNum, c.counterAfter);
  Run(3);  // a shown test ad closes itself after its countdown
  // The game continues from this callback, so a held-back request has to call it just as a shown
  // ad does, and neither may call it twice.
  EXPECT_EQ(closes, 1);
}

// The rows move one input at a time around its limit. The replay row fails the level, the gap and
// the draw together and is still shown, so its position alone must bypass the gate. The row's name
// becomes part of the test's name and therefore has to be unique and valid in an identifier.
INSTANTIATE_TEST_SUITE_P(
    Gate, PacingTest,
    ::testing::Values(
        // Provider creation records the start time: the first request inside AD_Between waits.
        PacingCase{"right_after_start", 0, 5, 1, 0.5, 0, "Victory", false, 1},
        PacingCase{"four_seconds", 0, 5, 1, 0.5, 4, "Victory", false, 1},
        PacingCase{"five_seconds", 0, 5, 1, 0.5, 5, "Victory", true, 2},
        PacingCase{"long_ago", 0, 5, 1, 0.5, 100000, "Victory", true, 2},
        PacingCase{"random_zero", 0, 5, 0, 0.5, 60, "Victory", false, 1},
        PacingCase{"random_zero_draw_zero", 0, 5, 0, 0.0, 60, "Victory", true, 2},
        PacingCase{"replay_skips_pacing", 3, 500, 0, 0.5, 0, "C_Replay", true, 2},
        PacingCase{"level_not_reached", 1, 5, 1, 0.5, 60, "Victory", false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// With a level of 3 the first three requests are held back and the fourth is shown, and all four
// still call back.
TEST_F(ServicesTest, FirstRequestsOfARunArePacedOutByAdLevel) {
  auto& ad = *StartAds().ad;
  ad.AD_Level = 3;
  engine::Clock::Advance(60);
  std::vector<int> counters;
  std::vector<bool> shown;
  int closes = 0;
  for (int i = 0; i < 4; ++i) {
    // Counting before and after the call tells whether this very request was shown, since the log
    // keeps the shows of earlier rounds.
    size_t before = CountOf(Events(), N::C_Ad_Interstitial_WillDidShow);
    ad.ShowAdAnyway("Restart", "Restart", [&] { ++closes; });
    shown.push_back(CountOf(Events(), N::C_Ad_Interstitial_WillDidShow) > int(before));
    counters.push_back(ad.showAdAnywayNum);
    Run(3);
    // A minute passes between requests, so that the level count and not the time gap is what holds
    // them back.
    engine::Clock::Advance(60);
  }
  EXPECT_EQ(shown, (std::vector<bool>{false, false, false, true}));
  // Three held-back requests take the counter to 3, then the shown one adds two and makes it 5.
  EXPECT_EQ(counters, (std::vector<int>{1, 2, 3, 5}));
  EXPECT_EQ(closes, 4);
}

// The remove-ads flag is set after the provider has started, so it has to be read at the time of
// the request.
TEST_F(ServicesTest, RemovedAdsCloseAtOnceWithoutEventOrCount) {
  auto& ad = *StartAds().ad;
  engine::PlayerPrefs::SetInt("Orvane_SDK_InfoIsRemoveAd", 1);
  engine::Clock::Advance(60);
  // Starting the providers may already have logged events, so the check compares with this count
  // rather than with zero.
  size_t before = Events().size();
  int closes = 0;
  ad.ShowAdAnyway("Victory", "Victory", [&] { ++closes; });
  // No frame has run yet: the callback comes from inside the call. The counter also stays at 0,
  // unlike for a paced request, which counts.
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(Events().size(), before);
  EXPECT_EQ(ad.showAdAnywayNum, 0);
  // Rewarded videos stay available.
  RewardTally t;
  t.Ask(ad);
  engine::services::NextOutcome::SetRewarded("success");
  Run(3);
  EXPECT_EQ(t.success, 1);
}

// The wait after failed load n is 2 to the power n seconds, capped at 64: attempt 3 waits 8 s,
// attempt 6 reaches 64 s and attempts 7 and 8 stay there.
TEST_F(ServicesTest, LoadBackOffDoublesToSixtyFourAndResetsOnSuccess) {
  std::vector<int> waits;
  for (int attempt = 1; attempt <= 8; ++attempt) waits.push_back(CAdMAX::RetryDelaySeconds(attempt));
  EXPECT_EQ(waits, (std::vector<int>{2, 4, 8, 16, 32, 64, 64, 64}));

  // Against the SDK: two failed loads, then one that fills; the counter follows.
  engine::services::ServicesConfig::Merge({{"mediation", {{"loadFailures", 2}}}});
  // The failures are configured before the start because the first load already runs in it, which
  // is why the counter stands at 1 straight away.
  auto& ad = *StartAds().ad;
  EXPECT_EQ(ad.rewardedAdsRetryAttempt, 1);
  EXPECT_FALSE(ad.rewardAdHas);
  Run(1.5f);  // the 2 s wait is not over yet
  EXPECT_EQ(ad.rewardedAdsRetryAttempt, 1);
  // 1.5 s and 1.0 s make 2.5 s, just past the first wait of 2 s, so the second load has run and
  // failed.
  Run(1.0f);  // second load failed
  EXPECT_EQ(ad.rewardedAdsRetryAttempt, 2);
  Run(4.5f);  // after 4 s the third load fills
  // A load that fills sets the counter back to 0, so a later failure starts again from the short
  // wait.
  EXPECT_EQ(ad.rewardedAdsRetryAttempt, 0);
  EXPECT_TRUE(ad.rewardAdHas);
}

// Asks twice with the same tally, so the total shows that neither answer came twice or brought
// another kind of answer with it.
TEST_F(ServicesTest, RewardedVideoAnswersSuccessOrSkipOnceWithItsEffects) {
  auto& ad = *StartAds().ad;
  RewardTally t;
  engine::services::NextOutcome::SetRewarded("success");
  t.Ask(ad, "MainScene", "Chest");
  // The loading screen is up from the request until its answer; left open, it would outlast the
  // video.
  EXPECT_TRUE(Orvane::ServicesUi::LoadUIOpen());
  Run(3);
  EXPECT_EQ(t.success, 1);
  EXPECT_EQ(t.total(), 1);
  EXPECT_FALSE(Orvane::ServicesUi::LoadUIOpen());
  auto ev = Events();
  EXPECT_TRUE(Has(ev, N::C_Ad_Rewarded_Reward));
  // The show also counts towards the rewarded milestones, and this is the first one of a fresh
  // record.
  EXPECT_TRUE(Has(ev, "fly_rv_show_0001"));

  engine::services::NextOutcome::SetRewarded("skip");
  t.Ask(ad, "MainScene", "Chest");
  Run(3);
  EXPECT_EQ(t.skip, 1);
  EXPECT_EQ(t.total(), 2);
  EXPECT_EQ(engine::Inspect::Toasts().back(), "Skip ads, lose rewards.");
  // The newest entry of the ad dump carries the answer, so it has to be filled in once the video
  // has ended.
  EXPECT_EQ(Orvane::ServicesDump::Ads().back()["answer"], "skip");
  EXPECT_EQ(Orvane::ServicesDump::Ads().back()["provider"], "Mediation");
}

// Below 1 the mediation SDK is asked first, from 1 on the native plug-in.
TEST_F(ServicesTest, BackupLevelChoosesWhichProviderIsAskedFirst) {
  auto& cad = StartAds();
  // Both providers must hold a video before the loop. With one of them empty, a fallback to the
  // other could pass for the choice under test.
  ASSERT_TRUE(cad.adBack->rewardAdHas);
  ASSERT_TRUE(engine::services::MediationSdk::Get().IsRewardedAdReady(cad.ad->rewardedAdsAdUnitId));
  for (double level : {0.0, 1.0}) {
    cad.ad->BACKAD_LEVEL = level;
    RewardTally t;
    engine::services::NextOutcome::SetRewarded("success");
    t.Ask(*cad.ad);
    // Read before any frame runs, so this is the provider asked first and not one that took over
    // later.
    EXPECT_EQ(Orvane::ServicesDump::Ads().back()["provider"], level >= 1 ? "Native" : "Mediation");
    Run(3);
    EXPECT_EQ(t.success, 1) << "BACKAD_LEVEL " << level;
  }
}

// With nothing to fill on either side the request waits about 5 s for a late load: it is still
// open at 4.5 s and answered by 5.5 s.
TEST_F(ServicesTest, NoAdAnywhereAnswersNoAdAfterTheSecondChance) {
  engine::services::ServicesConfig::Merge({{"mediation", {{"fillRate", 0.0}}}, {"native", {{"fillRate", 0.0}}}});
  auto& ad = *StartAds().ad;
  RewardTally t;
  t.Ask(ad);
  Run(4.5f);
  EXPECT_EQ(t.total(), 0);
  // The loading screen stays up during the wait, since the player has no answer yet.
  EXPECT_TRUE(Orvane::ServicesUi::LoadUIOpen());
  Run(1.0f);
  EXPECT_EQ(t.noAd, 1);
  EXPECT_EQ(t.total(), 1);
  EXPECT_FALSE(Orvane::ServicesUi::LoadUIOpen());
  EXPECT_EQ(engine::Inspect::Toasts().back(), "Ad is not ready yet, please try again later.");
}

// The first request starts at 0 s and the second at 2 s. At 5.2 s the first has used up its 5 s
// wait while the second has waited 3.2 s; at 7.2 s the second is due as well.
TEST_F(ServicesTest, OverlappingRequestsAreEachAnsweredOnceWithTheirOwnCallbacks) {
  engine::services::ServicesConfig::Merge({{"mediation", {{"fillRate", 0.0}}}, {"native", {{"fillRate", 0.0}}}});
  auto& ad = *StartAds().ad;
  // Both wait for their second chance; the second must not take over the first's callbacks.
  RewardTally first, second;
  first.Ask(ad);
  Run(2);
  second.Ask(ad);
  Run(3.2f);
  EXPECT_EQ(first.noAd, 1);
  EXPECT_EQ(second.total(), 0);
  Run(2);
  // Still one: the end of the second wait must not answer the first request again.
  EXPECT_EQ(first.total(), 1);
  EXPECT_EQ(second.noAd, 1);
  EXPECT_EQ(second.total(), 1);
}

// The late request is refused inside the call and must leave the callbacks of the running video
// alone.
TEST_F(ServicesTest, ARequestWhileAVideoIsOnScreenGetsNoAdAndTheVideoKeepsItsReward) {
  auto& ad = *StartAds().ad;
  RewardTally watching, late;
  engine::services::NextOutcome::SetRewarded("success");
  watching.Ask(ad);
  // Gives the first video a moment to get on screen before the second request arrives.
  Run(0.2f);
  late.Ask(ad);
  EXPECT_EQ(late.noAd, 1);
  Run(3);
  EXPECT_EQ(watching.success, 1);
  EXPECT_EQ(watching.total(), 1);
  // The end of the video answers its own request, so the refused one keeps its single answer.
  EXPECT_EQ(late.total(), 1);
}

// One shown interstitial counts in three series at once: the total, the first 24 hours and the
// day.
TEST_F(ServicesTest, InterstitialFromTheSdkClosesOnceAndCountsItsFamily) {
  auto& ad = *StartAds().ad;
  engine::Clock::Advance(10);
  int closes = 0;
  engine::services::NextOutcome::SetInterstitial("show");
  ad.ShowAdAnyway("Victory", "Victory", [&] { ++closes; });
  Run(3);
  EXPECT_EQ(closes, 1);
  auto ev = Events();
  EXPECT_TRUE(Has(ev, "fly_int_show_0001_in24hours"));
  EXPECT_TRUE(Has(ev, "fly_int_show_0001"));
  EXPECT_TRUE(Has(ev, "fly_int_show_0001_day"));
  // The last-ad time moved to the close: a request right after is paced out.
  ad.ShowAdAnyway("Victory", "Victory", [&] { ++closes; });
  // No frame runs after the second request, so a paced one has to call back at once.
  EXPECT_EQ(closes, 2);
  EXPECT_EQ(Orvane::ServicesDump::Ads().back()["answer"], "paced");
}

TEST_F(ServicesTest, NoFillAnswersCloseAtOnce) {
  auto& cad = StartAds();
  // Takes the backup's ad away so that it cannot stand in when the SDK has no fill.
  cad.adBack->interstitialAdHas = false;
  engine::Clock::Advance(10);
  engine::services::NextOutcome::SetInterstitial("nofill");
  int closes = 0;
  cad.ad->ShowAdAnyway("FailExit", "FailExit", [&] { ++closes; });
  // Checked without running a frame: with no ad to wait for, the callback comes inside the call
  // and the game is not held up.
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(Has(Events(), N::C_Ad_Interstitial_Show_NoAd));
}

// Each Reset stands for a new run. The once-per-run mark goes with the object while the total of
// five outlives it, so runs six and seven get no review.
TEST_F(ServicesTest, ReviewGateOpensOncePerRunAndFiveTimesInAll) {
  std::vector<bool> answers;
  for (int run = 0; run < 7; ++run) {
    Orvane::Ad::CAd::Reset();
    auto& cad = Orvane::Ad::CAd::instance();
    answers.push_back(cad.AskForReviewNowOK());
    // The second question of a run is refused and does not use up one of the five, or the yes
    // answers would end before the fifth run.
    EXPECT_FALSE(cad.AskForReviewNowOK());
  }
  EXPECT_EQ(answers, (std::vector<bool>{true, true, true, true, true, false, false}));
  engine::Locale::SetCountry("BR");
  EXPECT_EQ(Orvane::Ad::CAd::instance().getCountry(), "BR");
  // Drops the country override so that later tests do not see it.
  engine::Locale::ClearCountry();
}

// The ad stand-in's record of calls stays bounded over hours of play and ends with the newest.
TEST(AdStandInTest, KeepsItsNewestCallsOverALongRun) {
  engine::services::LocalMediationSdk sdk;
  // Half as many calls again as the limit, plus a few, so old entries must have been dropped and
  // the end does not fall on a round number.
  const size_t shown = engine::kRecentLogMax * 3 / 2 + 7;
  for (size_t i = 0; i < shown; ++i) sdk.ShowBanner("unit" + std::to_string(i));
  EXPECT_LE(sdk.Calls().size(), engine::kRecentLogMax);
  // The lower bound allows dropping old entries in blocks but not emptying the record.
  EXPECT_GE(sdk.Calls().size(), engine::kRecentLogMax / 2);
  EXPECT_EQ(sdk.Calls().back(), "ShowBanner unit" + std::to_string(shown - 1));
  // The kept calls must be an unbroken run of the newest. If 600 of 1507 were kept, the oldest
  // would be unit907 and the newest unit1506.
  EXPECT_EQ(sdk.Calls().front(), "ShowBanner unit" + std::to_string(shown - sdk.Calls().size()));
}

}  // namespace
}  // namespace servicestest
