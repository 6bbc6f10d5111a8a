#pragma once
// The hearts on the main scene: the count and "Full" or the time to the next heart. The refill
// rules are MS_Manager's; this display asks it once a second (and on every refresh event), so a
// clock that jumps forward grants the earned hearts at the next tick.
#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/Graphic.h"

class HeartCountDown : public engine::Component {
 public:
  engine::Ref<engine::Text> HeartCountText;  // the child "HeartCount"
  engine::Ref<engine::Text> TimesText;       // the child "TimesText"
  engine::Ref<engine::Text> TimesText2;      // a second countdown display, optional
  int HeartCount = 0;
  std::string Tag = "HeartCountDown";

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Grants what elapsed time earned, then shows the count and the countdown.
  void UpdateHeartUI();
  const std::string& ShownText() const { return shown_; }

 private:
  float sinceTick_ = 0;
  std::string shown_;
};
