#pragma once
// A countdown to an end time three days after it first ran, shown as hours, minutes and
// seconds. The end time is kept in the preferences store under the key set on the component,
// so the countdown carries on across restarts. Derived components react to the end in
// TimeFinish, which runs once per end time: the end already reached and handled (in this run
// or an earlier one) is not reported again when the component is enabled.
#include <cstdint>
#include <string>

#include "platform/Clock.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/Graphic.h"

class TimeReciprocal : public engine::Component {
 public:
  static constexpr int64_t kCountdownSeconds = 3 * 24 * 3600;
  static inline const std::string kTimeUpText = "00h00m00s";

  engine::Ref<engine::Text> _nowTimeText;  // scene
  std::string _timeReciprocalKey;          // scene

  void Start() override;
  void OnEnable() override;
  virtual void SetNewStartTime();
  void Update() override;
  // Called once when the countdown reaches its end.
  virtual void TimeFinish() {}

  // Lengthens the countdown by three days on screen only; the stored end time stays.
  void AddTime();

  bool isTime() const { return _isTime; }
  const engine::DateTime& orgTime() const { return _orgTime; }
  int64_t secondsLeft() const { return _valueDateTime; }
  // "71h5m3s": whole hours, then minutes and seconds, no leading zeros.
  static std::string FormatLeft(int64_t seconds);
  // Where the end time already handled is remembered.
  std::string FinishedKey() const { return _timeReciprocalKey + "_Finished"; }

 protected:
  engine::DateTime _orgTime;
  engine::DateTime _nowTime;
  int64_t _valueDateTime = 0;
  bool _isTime = false;

 private:
  void Show(const std::string& text);
};
