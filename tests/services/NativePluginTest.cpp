// The native plug-in's messages: decoding, routing between frames, and a show that is never
// answered.
#include "platform/services/ServiceHost.h"
#include "services/OrvaneNativeSdkCallbacks.h"
#include "services/SdkUtils.h"
#include "ServicesFixture.h"

namespace servicestest {
namespace {

using Orvane::SdkUtils;
using Map = std::map<std::string, std::string>;

// A line splits at its first "=", so a value may hold more of them. The first use of a key wins,
// lines with no "=" or no key are skipped, and a carriage return stays in the value.
TEST(SdkUtilsTest, PropsStringToDict) {
  struct Case {
    std::string in;
    Map out;
  } cases[] = {
      {"", {}},
      {"name=RewardAdClose", {{"name", "RewardAdClose"}}},
      {"key=", {{"key", ""}}},
      {"a=b=c", {{"a", "b=c"}}},
      {"name=first\nname=second", {{"name", "first"}}},
      {"=broken\nname=InterstitialAdClick", {{"name", "InterstitialAdClick"}}},
      {"no equals\nx=1\n\n", {{"x", "1"}}},
      {"name=RewardAdClose\r\nk=v", {{"name", "RewardAdClose\r"}, {"k", "v"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(SdkUtils::PropsStringToDict(c.in), c.out) << c.in;
}

// Adds a way to send plug-in messages by hand, so that a test decides their order and timing.
class NativeTest : public ServicesTest {
 protected:
  // Hands a message to the receiver the way the plug-in does: delivered between frames.
  void Send(const std::string& text) {
    // QueueMessage only stores the text. The frame run by Step delivers it, and the result can be
    // checked as soon as Send returns.
    engine::World::Get().QueueMessage("OrvaneNativeSdkCallbacks", "ForwardEvent", text);
    Step();
  }
};

TEST_F(NativeTest, MessagesRouteToTheBackupProviderBetweenFrames) {
  auto& cad = StartAds();
  auto& back = *cad.adBack;
  // Starts from false so that the load message is what turns the flag on.
  back.rewardAdHas = false;
  engine::World::Get().QueueMessage("OrvaneNativeSdkCallbacks", "ForwardEvent", "name=RewardAdLoadSuccess");
  EXPECT_FALSE(back.rewardAdHas) << "handled inside the call instead of between frames";
  Step();
  EXPECT_TRUE(back.rewardAdHas);
  Send("name=RewardAdShowSuccess");
  // A shown video is used up, so its show message clears the flag that the load message had set.
  EXPECT_FALSE(back.rewardAdHas);

  // Banner messages, unknown names and messages without a name change nothing.
  back.interstitialAdHas = false;
  for (const char* m : {"name=BannerAdShowSuccess", "name=Nonsense", "other=InterstitialAdLoadSuccess"}) Send(m);
  EXPECT_FALSE(back.interstitialAdHas);
  EXPECT_FALSE(back.rewardAdHas);
  // The first name line wins; a line starting with "=" is skipped.
  Send("=x\nname=InterstitialAdLoadSuccess\nname=InterstitialAdLoadError");
  // Had the later InterstitialAdLoadError line won, the flag would still be false.
  EXPECT_TRUE(back.interstitialAdHas);
  EXPECT_EQ(Orvane::ad::SDK::OrvaneNativeSdkCallbacks::Route("name=InterstitialAdClose\nname=RewardAdClick"),
            "InterstitialAdClose");
}

// Three requests end in three ways: reward and close grant, a close alone skips, and a show error
// means no ad.
TEST_F(NativeTest, RewardedThenCloseGrantsAndCloseAloneSkips) {
  // Keeps the local plug-in from answering shows by itself, so that the messages sent here are the
  // only answers.
  engine::services::ServicesConfig::Merge({{"native", {{"answerShows", false}}}});
  auto& back = *StartAds().adBack;
  RewardTally t;
  t.Ask(back);
  Send("name=RewardAdShowSuccess");
  Send("name=RewardAdRewarded");
  Send("name=RewardAdClose");
  EXPECT_EQ(t.success, 1);
  Send("name=RewardAdClose");  // a repeated close answers nothing
  EXPECT_EQ(t.total(), 1);

  RewardTally s;
  s.Ask(back);
  // The reward of the previous video must not carry over, or this close would grant instead of
  // skip.
  Send("name=RewardAdClose");
  EXPECT_EQ(s.skip, 1);
  EXPECT_EQ(engine::Inspect::Toasts().back(), "Skip ads, lose rewards.");

  RewardTally e;
  e.Ask(back);
  Send("name=RewardAdShowError");
  EXPECT_EQ(e.noAd, 1);
  // One answer for each of the three requests, also counting the repeated close above.
  EXPECT_EQ(e.total() + s.total() + t.total(), 3);
}

TEST_F(NativeTest, TheLocalPlugInPlaysAVideoThroughTheBridge) {
  auto& cad = StartAds();
  // At level 1 the mediation provider hands the request to the native plug-in first, so the whole
  // way out and back is covered.
  cad.ad->BACKAD_LEVEL = 1;
  RewardTally t;
  engine::services::NextOutcome::SetRewarded("success");
  t.Ask(*cad.ad, "GameScenes", "DoubleStar");
  Run(3);
  EXPECT_EQ(t.success, 1);
  // The plug-in gets the scene and the position as one text joined by a comma.
  EXPECT_EQ(native->Calls().back(), "RewardedVideoAdShow GameScenes,DoubleStar");
  std::vector<std::string> names;
  for (auto& m : native->Sent()) names.push_back(m);
  EXPECT_TRUE(std::find(names.begin(), names.end(), "name=RewardAdRewarded") != names.end());
}

// With a timeout of 10 s the request is still open at 9.5 s and answered with no ad by 10.5 s.
TEST_F(NativeTest, AShowThePlugInNeverAnswersEndsWithNoAdAfterTheTimeout) {
  engine::services::ServicesConfig::Merge({{"native", {{"answerShows", false}, {"showTimeout", 10}}}});
  auto& cad = StartAds();
  cad.ad->BACKAD_LEVEL = 1;
  RewardTally t;
  t.Ask(*cad.ad);
  EXPECT_EQ(Orvane::ServicesDump::Ads().back()["provider"], "Native");
  Run(9.5f);
  EXPECT_EQ(t.total(), 0);
  EXPECT_TRUE(Orvane::ServicesUi::LoadUIOpen());
  Run(1);
  EXPECT_EQ(t.noAd, 1);
  EXPECT_FALSE(Orvane::ServicesUi::LoadUIOpen());
  // A late answer from the plug-in finds nothing to answer.
  Send("name=RewardAdRewarded");
  Send("name=RewardAdClose");
  // The timeout has closed the request, so a late reward and close must not add a second answer or
  // a grant.
  EXPECT_EQ(t.total(), 1);

  // An interstitial left unanswered still closes.
  int closes = 0;
  // Asked of the backup directly; the same timeout has to call the close callback, since the game
  // waits for it.
  cad.adBack->ShowAdAnyway("", "", [&] { ++closes; });
  Run(10.5f);
  EXPECT_EQ(closes, 1);
}

TEST_F(NativeTest, ASecondReceiverIsNotRegistered) {
  StartAds();
  auto* first = Orvane::ad::SDK::OrvaneNativeSdkCallbacks::Instance();
  ASSERT_NE(first, nullptr);
  // A second init must leave the first receiver in place, or messages could reach two receivers
  // and be handled twice.
  Orvane::ad::SDK::OrvaneNativeSdk().init();
  EXPECT_EQ(Orvane::ad::SDK::OrvaneNativeSdkCallbacks::Instance(), first);
}

}  // namespace
}  // namespace servicestest
