#pragma once
// The piggy on home: 50 coins for a rewarded video, then 30 minutes of rest with the time left
// on it. The rest is kept as a stored flag and the moment of the reward, so it runs on across
// restarts; the time left is read from the clock each second, so a clock moved forward (or a
// player away) finds the piggy ready, and a clock set back never shows more than 30:00.
#include <cstdint>
#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

class CountDown : public engine::Component {
 public:
  static constexpr int baseMinute = 30;
  static constexpr int baseSecond = 60;
  static constexpr double RewardCoins = 50;
  static constexpr int64_t RestSeconds = int64_t(baseMinute) * baseSecond;

  engine::Ref<engine::Text> CountDownText;
  engine::Ref<engine::GameObject> CountDownTextBG;
  int Minute = 0, Second = 0;
  std::string Tag = "CownDown";
  engine::Ref<engine::Button> button;
  engine::Ref<engine::GameObject> topimage;  // shown while resting

  void Start() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

  void ClickBtn();
  void GetReward();
  void StartCountDown();
  // Shows the time left, or turns the piggy ready once the rest is over.
  void CountDownTime();
  int64_t GetStamp() const;

  bool Resting() const;
  // Seconds of rest left, in [0, 1800]; 0 when ready.
  int64_t SecondsLeft() const;
  std::string RestingKey() const { return Tag + "GetReward"; }
  std::string StampKey() const { return Tag + "Stamp"; }
  std::string DumpJson() const;

 private:
  void ShowReady();
  void Face(const char* child, bool on);
  engine::Routine Rewarded();
  float sinceTick_ = 0;
  bool rewarding_ = false;  // the 3 s of bounce and coins after a video
};
