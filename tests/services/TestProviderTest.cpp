// The test provider and its on-screen test ad: every rewarded request gets exactly one answer
// and every interstitial exactly one close, whatever the tester presses and whenever the next
// request arrives.
#include <functional>
#include <string>

#include "platform/GameObject.h"
#include "services/CAdOrvane.h"
#include "services/TestAdView.h"
#include "ServicesFixture.h"

namespace servicestest {
namespace {

using Orvane::Util::TestAdView;

class TestProviderTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    engine::GameObject* root = engine::GameObject::Create("TestAdCanvas");
    view = root->AddComponent<TestAdView>();
    auto child = [root](const char* name) {
      engine::GameObject* g = engine::GameObject::Create(name);
      g->SetParent(root);
      return g;
    };
    view->bg = child("TestAdView");
    view->rewardSuccess = child("RewardSuccess");
    view->rewardFail = child("RewardFail");
    view->interClose = child("InterClose");
    view->bg->SetActive(false);
    provider = std::make_unique<Orvane::Ad::CAdOrvane>();
  }
  void TearDown() override {
    provider.reset();
    ServicesTest::TearDown();
  }
  bool Up() const { return view->bg->activeSelf(); }

  TestAdView* view = nullptr;
  std::unique_ptr<Orvane::Ad::CAdOrvane> provider;
};

TEST_F(TestProviderTest, EachButtonAnswersTheRewardedRequestOnceAndHidesTheAd) {
  struct Case {
    const char* press;
    std::function<void(TestAdView&)> act;
    int success, skip;
  } cases[] = {
      {"reward", [](TestAdView& v) { v.RewardAdSuccess(); }, 1, 0},
      {"no reward", [](TestAdView& v) { v.RewardAdFail(); }, 0, 1},
      // Hidden by anything else (End alone): the caller still hears back, as a skip.
      {"end", [](TestAdView& v) { v.End(); }, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    RewardTally t;
    t.Ask(*provider);
    ASSERT_TRUE(Up());
    EXPECT_TRUE(view->rewardSuccess->activeSelf());
    EXPECT_TRUE(view->rewardFail->activeSelf());
    EXPECT_FALSE(view->interClose->activeSelf());
    EXPECT_FALSE(Orvane::ServicesUi::LoadUIOpen());  // the ad is on screen at once
    EXPECT_EQ(t.total(), 0);
    c.act(*view);
    // Pressing again, or the other button, finds nothing left to answer.
    view->RewardAdSuccess();
    view->RewardAdFail();
    EXPECT_EQ(t.success, c.success);
    EXPECT_EQ(t.skip, c.skip);
    EXPECT_EQ(t.noAd, 0);
    EXPECT_FALSE(Up());
  }
  EXPECT_EQ(CountOf(Events(), "C_Ad_Rewarded_Show_Succed"), 3);
}

TEST_F(TestProviderTest, EveryInterstitialRequestGetsOneClose) {
  int closes = 0;
  provider->ShowAdAnyway("Game", "Pause", [&] { ++closes; });
  ASSERT_TRUE(Up());
  EXPECT_TRUE(view->interClose->activeSelf());
  EXPECT_FALSE(view->rewardSuccess->activeSelf());
  view->InterClose();
  view->InterClose();
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(Up());

  // A plain interstitial request is shown too, so its caller's continuation runs.
  provider->ShowInterstitialAd("Game", "Next", [&] { ++closes; });
  ASSERT_TRUE(Up());
  view->InterClose();
  EXPECT_EQ(closes, 2);
}

TEST_F(TestProviderTest, ARequestWhileAnAdIsUpIsAnsweredAtOnceAndTheAdKeepsItsOwn) {
  RewardTally first, second;
  int closes = 0;
  first.Ask(*provider);
  second.Ask(*provider);
  provider->ShowAdAnyway("", "", [&] { ++closes; });
  EXPECT_EQ(second.noAd, 1);
  EXPECT_EQ(second.total(), 1);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(first.total(), 0);
  ASSERT_TRUE(Up());
  view->RewardAdSuccess();
  EXPECT_EQ(first.success, 1);
  EXPECT_EQ(first.total(), 1);
  EXPECT_EQ(second.total(), 1);
}

TEST_F(TestProviderTest, TheNextAdAskedForInsideAnAnswerStaysOnScreen) {
  RewardTally next;
  provider->ShowRewardAd("Demo", "Buy", [&] { next.Ask(*provider); }, [] {}, [] {});
  view->RewardAdSuccess();
  EXPECT_TRUE(Up());
  EXPECT_EQ(next.total(), 0);
  view->RewardAdFail();
  EXPECT_EQ(next.skip, 1);
  EXPECT_FALSE(Up());
}

TEST_F(TestProviderTest, WithoutATestAdViewRequestsEndAtOnce) {
  engine::World::Get().Reset();
  ASSERT_EQ(TestAdView::Instance, nullptr);
  scenes::BuildTipsView();
  RewardTally t;
  int closes = 0;
  t.Ask(*provider);
  provider->ShowAdAnyway("", "", [&] { ++closes; });
  provider->ShowInterstitialAd("", "", [&] { ++closes; });
  EXPECT_EQ(t.noAd, 1);
  EXPECT_EQ(t.total(), 1);
  EXPECT_EQ(closes, 2);
  EXPECT_FALSE(Orvane::ServicesUi::LoadUIOpen());
}

}  // namespace
}  // namespace servicestest
