/*
 * Moves the piggy between ready, rewarded and resting. ClickBtn plays the video and GetReward
 * stores the rest and starts the Rewarded coroutine, which ends in StartCountDown. From then on
 * Update calls CountDownTime about once a second until the rest is over and ShowReady brings the
 * first state back. The stored flag says whether a rest is on, the stored stamp how much is left,
 * and rewarding_ holds the display still during the bounce.
 */
#include "flow/CountDown.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "flow/MS_BtnMgr.h"
#include "platform/Clock.h"
#include "platform/GameObject.h"
#include "platform/Inspect.h"
#include "platform/PlayerPrefs.h"
#include "platform/Time.h"
#include "platform/TweenShortcuts.h"
#include "platform/ui/RectTransform.h"
#include "services/CAd.h"
#include "services/CountedEvents.h"
#include "toolutil/MusicUtil.h"

using engine::GameObject;
using engine::PlayerPrefs;

int64_t CountDown::GetStamp() const { return engine::Clock::UtcNowSeconds(); }

bool CountDown::Resting() const { return PlayerPrefs::HasKey(RestingKey()); }

// A reward 600 seconds ago leaves 1800 - 600 = 1200. A flag without a stamp reads as stamp 0, long
// past, and so gives 0.
int64_t CountDown::SecondsLeft() const {
  if (!Resting()) return 0;
  std::string text = PlayerPrefs::GetString(StampKey(), "0");
  int64_t stamp = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), stamp);
  // Parsing must reach the end of the text: "123x" yields a number but is still refused.
  if (ec != std::errc() || end != text.data() + text.size()) return 0;  // unreadable: ready
  int64_t elapsed = std::max<int64_t>(0, GetStamp() - stamp);  // a clock set back waits 30:00 at most
  return std::max<int64_t>(0, RestSeconds - elapsed);
}

void CountDown::Face(const char* child, bool on) {
  if (GameObject* g = gameObject()->FindChild(child)) g->SetActive(on);
}

void CountDown::Start() {
  if (!button) button = gameObject()->GetComponent<engine::Button>();
  engine::Ref<CountDown> self(this);
  if (button) button->onClick.AddListener([self] {
    if (self) self->ClickBtn();
  });
  engine::Inspect::SetSection("piggy", [self] { return self ? self->DumpJson() : std::string("null"); });
}

void CountDown::OnDestroy() { engine::Inspect::RemoveSection("piggy"); }

void CountDown::OnEnable() {
  if (Resting()) StartCountDown();
  else ShowReady();
}

void CountDown::ShowReady() {
  if (CountDownTextBG) CountDownTextBG->SetActive(false);
  if (CountDownText) CountDownText->text = "";
  Face("1", false);
  Face("2", true);
  Face("adIcon", true);
  if (topimage) topimage->SetActive(false);
  if (button) button->interactable = true;
}

void CountDown::ClickBtn() {
  MusicUtil::Instance()->PlayEffectMusic("tap_button");
  // Goes by the stored flag, not the time left, so a rest that has run out blocks taps until the
  // next tick removes the flag.
  if (Resting() || rewarding_) return;
  auto& cad = Orvane::Ad::CAd::instance();
  if (!cad.ad) return;
  engine::Ref<CountDown> self(this);
  // Skipped or no video: nothing, the piggy stays ready.
  cad.ad->ShowRewardAd("MainScenes", "CountDownChest", [self] {
    if (!self) return;
    self->GetReward();
    Orvane::Analytics::CashOutCheck::OpenPigEV::Instance().addTime(1);
  }, [] {}, [] {});
}

void CountDown::GetReward() {
  // The flag and stamp are written before the animation, so leaving in mid-bounce does not win
  // back a ready piggy.
  PlayerPrefs::SetInt(RestingKey(), 1);
  if (button) button->interactable = false;
  PlayerPrefs::SetString(StampKey(), std::to_string(GetStamp()));
  // 29 minutes and 60 seconds, the full 30:00 in parts; the first CountDownTime replaces both.
  Minute = baseMinute - 1;
  Second = baseSecond;
  Face("Coin", true);
  rewarding_ = true;
  StartCoroutine(Rewarded());
  MS_BtnMgr::instance()->PlayMoneyAnim(RewardCoins);
  PlayerPrefs::Save();
}

// Three bounces of 0.5 s and a 1.5 s pause make 3 s. The rest has been running since the reward,
// so the first time shown is about 29:57.
engine::Routine CountDown::Rewarded() {
  auto& t = gameObject()->transform();
  auto* rt = gameObject()->GetComponent<engine::RectTransform>();
  // Read once before the loop, so each bounce returns to the same spot and the piggy does not
  // drift.
  engine::Vector2 rest = rt ? rt->anchoredPosition : engine::Vector2{};
  for (int bounce = 0; bounce < 3; ++bounce) {
    engine::DOScale(t, engine::Vector3{0.8f, 1, 1}, 0.25f);
    if (rt) engine::DOAnchorPos(*rt, rest + engine::Vector2{0, 30}, 0.25f);
    co_await engine::WaitForSeconds(0.25f);
    engine::DOScale(t, 1.f, 0.25f);
    if (rt) engine::DOAnchorPos(*rt, rest, 0.25f);
    co_await engine::WaitForSeconds(0.25f);
  }
  co_await engine::WaitForSeconds(1.5f);
  rewarding_ = false;
  StartCountDown();
}

void CountDown::StartCountDown() {
  if (CountDownTextBG) CountDownTextBG->SetActive(true);
  Face("2", false);
  Face("1", true);
  Face("Coin", false);
  Face("adIcon", false);
  if (topimage) topimage->SetActive(true);
  if (button) button->interactable = false;
  // Comes last because a rest already over makes this call ShowReady, which has to undo the
  // resting look set above.
  CountDownTime();
}

void CountDown::Update() {
  if (rewarding_ || !Resting()) return;
  // Unscaled time keeps the display ticking while the game's time scale is 0.
  sinceTick_ += engine::Time::unscaledDeltaTime();
  if (sinceTick_ < 1.f) return;
  // The part beyond one second is dropped without harm, since the time left comes from the clock
  // and not from counting ticks.
  sinceTick_ = 0;
  CountDownTime();
}

void CountDown::CountDownTime() {
  int64_t left = SecondsLeft();
  if (left <= 0) {
    // The stamp may stay behind: without the flag it is not read, and the next reward overwrites
    // it.
    PlayerPrefs::DeleteKey(RestingKey());
    ShowReady();
    return;
  }
  Minute = int(left / 60);
  Second = int(left % 60);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", Minute, Second);
  if (CountDownText) CountDownText->text = buf;
}

std::string CountDown::DumpJson() const {
  // rewarding_ is tested first because the resting flag is already set during the bounce.
  return nlohmann::json{{"state", rewarding_ ? "rewarded" : Resting() ? "resting" : "ready"},
                        {"text", CountDownText ? CountDownText->text : std::string()},
                        {"secondsLeft", SecondsLeft()}}
      .dump();
}
