// Pop-up open and close, the coin-fly and ribbon effects, the tween registry and the
// persistent tool object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform/EngineTestUtil.h"
#include "platform/AudioBackend.h"
#include "platform/PlayerPrefs.h"
#include "platform/TweenShortcuts.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "toolutil/CATool.h"
#include "toolutil/GameTweenManager.h"
#include "toolutil/OrvaneToolUtil.h"
#include "toolutil/UITemplate.h"

using namespace engine;

namespace {

class UiToolTest : public enginetest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    PlayerPrefs::UseMemory();
    // With no backend set, Get is expected to supply the recording one; the cast and the assertion
    // below confirm it.
    AudioBackend::Set(nullptr);
    rec = dynamic_cast<RecordingAudioBackend*>(&AudioBackend::Get());
    ASSERT_NE(rec, nullptr);
    // Starts the sound counts of each test at zero.
    rec->ClearEvents();
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>()->Stretch();
  }
  GameObject* Rect(GameObject* parent, const char* name, Vector2 pos = {}) {
    GameObject* g = GameObject::Create(name, parent);
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchoredPosition = pos;
    return g;
  }
  int Played(const std::string& clip) const {
    int n = 0;
    // Adds 1 for each recorded clip whose full path matches, so the result is the number of plays.
    for (const std::string& c : rec->PlayedClips()) n += c == "Audio/" + clip;
    return n;
  }
  RecordingAudioBackend* rec = nullptr;
  GameObject* canvas = nullptr;
};

// ---- pop-ups ----

struct Popup : UITemplate {};

TEST_F(UiToolTest, PopupGrowsOnEveryShowAndHidesOnlyAfterItsShrink) {
  GameObject* panel = Rect(canvas, "Panel");
  // The panel is hidden while its parts are wired, so its first opening already finds _all and the
  // close button.
  panel->SetActive(false);
  GameObject* all = Rect(panel, "All");
  GameObject* close = Rect(all, "Close");
  auto* btn = close->AddComponent<Button>();
  auto* pop = panel->AddComponent<Popup>();
  pop->_all = all;
  pop->_colseBtn = btn;

  panel->SetActive(true);
  // The start size is applied at the moment of showing, before a frame has run.
  EXPECT_FLOAT_EQ(all->transform().localScale().x, 0.5f);
  Run(0.3f);
  EXPECT_FLOAT_EQ(all->transform().localScale().x, 1.f);

  btn->Click();
  EXPECT_EQ(Played("DL_Btn"), 1);
  // 0.25 s and then 0.07 s bracket the end of the shrink, which is also when the panel hides
  // itself.
  Run(0.25f);
  EXPECT_TRUE(panel->activeSelf()) << "still shrinking";
  Run(0.07f);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FLOAT_EQ(all->transform().localScale().x, 0.5f);

  panel->SetActive(true);
  EXPECT_FLOAT_EQ(all->transform().localScale().x, 0.5f) << "opens from half size again";
  Run(0.35f);
  EXPECT_FLOAT_EQ(all->transform().localScale().x, 1.f);

  // Shown again while it shrinks: the new opening replaces the shrink, nothing hides it.
  btn->Click();
  // Stops part way through the shrink, while its hiding of the panel is still to come.
  Run(0.1f);
  panel->SetActive(false);
  panel->SetActive(true);
  // Longer than the rest of the shrink, so a hide left over from it would have happened by now.
  Run(0.5f);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FLOAT_EQ(all->transform().localScale().x, 1.f);
}

// ---- coin fly and ribbon ----

TEST_F(UiToolTest, CoinFlyCallsBackOnceAfterTheFiftiethCoinAndRemovesItsContainer) {
  Sprite coin = Resources::LoadSprite("Sprites/UI/coin");
  GameObject* counter = Rect(canvas, "Counter", {300, 800});
  // Both variants must keep the same promise: one callback, then the container goes.
  for (bool withTarget : {true, false}) {
    int calls = 0;
    GameObject* mask = CATool::CreatorGoldEffect(canvas, coin, [&] { ++calls; }, withTarget ? counter : nullptr);
    Ref<GameObject> maskRef = mask;
    ASSERT_EQ(mask->name(), "mask");
    EXPECT_EQ(mask->children().size(), 50u);
    // Copied into handles because coins vanish from the container during the flight; coins[49] can
    // then still be asked whether it exists.
    std::vector<Ref<GameObject>> coins(mask->children().begin(), mask->children().end());
    EXPECT_EQ(coins[0]->name(), "goldEffect");
    EXPECT_EQ(coins[0]->GetComponent<Image>()->sprite, coin);

    // The last coin is the slowest: out 0.245 s, pause 0.1 s, in 0.59 s with these times.
    const float last = withTarget ? CATool::EffectTime * (0.2f + 0.49f + 0.2f + 0.2f + 0.98f)
                                  : CATool::EffectTime * 0.4f;
    // Stops 0.05 s before the computed end and then 0.05 s after it, which pins the callback to a
    // window of 0.1 s.
    Run(last - 0.05f);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(coins[49]) << "the last coin is still flying";
    Run(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(maskRef);
    Run(1.f);
    EXPECT_EQ(calls, 1) << "exactly once";
  }
  // One sound for each of the two effects, not one for each coin.
  EXPECT_EQ(Played("reward_gold_show"), 2);
}

TEST_F(UiToolTest, CoinsFlyIntoTheTargetOnScreen) {
  GameObject* counter = Rect(canvas, "Counter", {300, 800});
  GameObject* mask = CATool::CreatorGoldEffect(canvas, {}, nullptr, counter);
  auto* first = mask->children()[0]->GetComponent<RectTransform>();
  const Vector2 goal = counter->GetComponent<RectTransform>()->ScreenCenter();
  // Coin 0: out 0.1 s, pause 0.1 s, in 0.1 s with the in-back ease.
  Run(0.15f);
  // At 0.15 s the coin is in the middle of its pause, so this is the settled point from which it
  // will fly in.
  const Vector2 burst = first->ScreenCenter();
  EXPECT_GT((burst - Vector2{540, 960}).Length(), 0.f) << "it has left the middle";
  // At 0.25 s the flight in, from 0.2 s to 0.3 s, is half done, hence the 0.5 below. An in-back
  // ease first pulls away from its goal, so the expected point is not the midpoint between burst
  // and goal.
  Run(0.1f);
  const Vector2 want = burst + (goal - burst) * ApplyEase(Ease::InBack, 0.5f);
  const Vector2 at = first->ScreenCenter();
  // Two units of slack absorb the rounding of the flight to whole frames.
  EXPECT_NEAR(at.x, want.x, 2.f);
  EXPECT_NEAR(at.y, want.y, 2.f);
}

TEST_F(UiToolTest, RibbonCallsOnceWhenTwentyTwoPiecesHaveArrived) {
  std::vector<Sprite> tex = {Resources::LoadSprite("Sprites/UI/star"), Resources::LoadSprite("Sprites/UI/heart")};
  GameObject* target = Rect(canvas, "Target", {0, 600});
  GameObject* holder = Rect(canvas, "Holder");
  int calls = 0;
  CATool::CreateRibbonEffect(holder, tex, [&] { ++calls; }, target);
  EXPECT_EQ(holder->children().size(), 62u);
  // Piece k arrives after 0.5 + 0.01k + 0.2 + 0.5 + 0.02k = 1.2 + 0.03k s; the 22nd is k = 21.
  Run(1.2f + 0.03f * 21 - 0.04f);
  EXPECT_EQ(calls, 0);
  Run(0.05f);
  EXPECT_EQ(calls, 1);
  // Each piece is removed as it arrives. At 1.84 s piece 21 (1.83 s) is gone and piece 22 (1.86 s)
  // is still flying, so 40 remain.
  EXPECT_EQ(holder->children().size(), 62u - 22u);
  // The last piece, k = 61, arrives at 1.2 + 1.83 = 3.03 s, well within this wait, and must not
  // trigger the callback again.
  Run(3.f);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(holder->children().empty()) << "the rest still arrive and go";

  // Without a target the pieces burst, fade and go on their own.
  CATool::CreateRibbonEffect(holder, tex, nullptr, nullptr);
  Run(1.6f);
  EXPECT_TRUE(holder->children().empty());
}

TEST_F(UiToolTest, ChangeFadeSetsTheStartAlphaAndKeepsTheColour) {
  auto* img = Rect(canvas, "Img")->AddComponent<Image>();
  img->color = {0.2f, 0.4f, 0.6f, 1};
  // Alpha jumps to the first value at once and then reaches the second over half a second; the
  // other channels keep their values.
  CATool::ChangeFade(img, 0.f, 0.8f, 0.5f);
  EXPECT_FLOAT_EQ(img->color.a, 0.f);
  Run(0.5f);
  EXPECT_FLOAT_EQ(img->color.a, 0.8f);
  EXPECT_FLOAT_EQ(img->color.g, 0.4f);
}

// ---- tween registry ----

TEST_F(UiToolTest, RegisteredTweensPauseResumeAndDieTogether) {
  // The registry is static, so entries left by earlier code would upset the counts below.
  GameTweenManager::_GameTween.clear();
  GameObject* a = Rect(canvas, "A");
  GameObject* b = Rect(canvas, "B");
  Tween ta = DOScale(a->transform(), 2.f, 1.f).SetEase(Ease::Linear);
  Tween tb = DOScale(b->transform(), 2.f, 0.2f).SetEase(Ease::Linear);
  GameTweenManager::AddTween(ta);
  GameTweenManager::AddTween(tb);
  GameTweenManager::AddTween(Tween{});
  EXPECT_EQ(GameTweenManager::_GameTween.size(), 2u) << "an empty handle is ignored";

  Run(0.1f);
  GameTweenManager::PauseTween();
  const float frozen = a->transform().localScale().x;
  // Longer than all of b's 0.2 s tween, yet paused time does not count: b still has about 0.1 s to
  // go.
  Run(0.5f);
  EXPECT_FLOAT_EQ(a->transform().localScale().x, frozen);
  GameTweenManager::ResumeTween();
  // Enough for b to finish and for a to reach about 1.3 of its 2.
  Run(0.2f);
  EXPECT_GT(a->transform().localScale().x, frozen);

  // Finished tweens stay registered until this sweep removes them.
  GameTweenManager::TempUpdate();
  EXPECT_EQ(GameTweenManager::_GameTween.size(), 1u) << "b has finished and is swept out";
  GameTweenManager::ClearTween();
  EXPECT_TRUE(GameTweenManager::_GameTween.empty());
  const float killedAt = a->transform().localScale().x;
  Run(1.f);
  EXPECT_FLOAT_EQ(a->transform().localScale().x, killedAt) << "killed, not completed";
  EXPECT_LT(killedAt, 2.f);
}

// ---- persistent tool object ----

TEST_F(UiToolTest, OnlyTheFirstToolObjectSurvives) {
  // The flag is static and marks that a tool object exists, so it is cleared before the test and
  // again after it to keep tests independent.
  OrvaneToolUtil::IsOrvaneToolUtil = false;
  World::Get().RegisterScene(0, [] { GameObject::Create("Tools")->AddComponent<OrvaneToolUtil>(); });
  World::Get().LoadSceneNow(0);
  Ref<GameObject> first = GameObject::Find("Tools");
  ASSERT_TRUE(first);
  // The scene builds a second "Tools" object while the first has survived the load; the newcomer
  // has to go.
  World::Get().LoadSceneNow(0);
  // Lets the destruction of the duplicate take effect before the roots are counted.
  Step();
  int tools = 0;
  for (GameObject* r : World::Get().roots()) tools += r->name() == "Tools";
  EXPECT_EQ(tools, 1);
  EXPECT_TRUE(first) << "the first one lives on";
  OrvaneToolUtil::IsOrvaneToolUtil = false;
}

}  // namespace
