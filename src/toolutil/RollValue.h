#pragma once
// Labels that count smoothly from one value to another over a set time, and the money format
// with the large units 万 (ten thousand) and 亿 (hundred million).
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"

// One rolling label.
struct tagDate {
  engine::Ref<engine::GameObject> label;  // carries the Text (on itself or a child)
  float endValue = 0, startValue = 0, tempValue = 0;
  bool isRolling = false;
  int64_t startTime = 0;  // milliseconds, on GetTime()'s clock
  std::function<void()> timerFunction;
  // Each label keeps its own step routine, so a label that finishes cannot stop another's.
  engine::RoutineHandle routine;
};

class RollValue : public engine::Component {
 public:
  static RollValue* instance() { return _instance.get(); }
  static inline tagDate tagDate0, tagDate1;

  engine::GameObject* lab_value = nullptr;   // scene: the label of tagDate0
  engine::GameObject* lab_value2 = nullptr;  // scene: the label of tagDate1

  float rollDuration = 1000;  // milliseconds
  std::string prefix, suffix;
  float point = 0;

  void addValueTo(tagDate& tag, float value, bool isRoll, float rollDuration);
  void addValue(tagDate& tag, float value, bool isRoll, float rollDuration);
  void setValue(float value, tagDate& tag);
  std::string formatMoney(float value) const;
  // Two decimals; with hasRadix, 亿 from 1 000 000 000 and 万 from 100 000. point and
  // thousandPoint do not change the result.
  static std::string formatMoney(float num, float point, bool thousandPoint, bool hasRadix);

  void setPrefix(const std::string& p) { prefix = p; }
  void setSuffix(const std::string& s) { suffix = s; }
  void setPoint(float p) { point = p; }
  void setRollDuration(float duration);
  void setLabel(const std::string& labStr, tagDate& tag);
  // Zeroes tagDate0's values: its next roll starts from 0.
  void SetAllStartvalue();
  // Milliseconds on the engine's unscaled clock: steady, stepped exactly in headless runs, and
  // unmoved when someone sets the device clock mid-roll.
  static int64_t GetTime();
  void rollValueTo(tagDate& tag);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine StepRoutine(tagDate* tag);
  static inline engine::Ref<RollValue> _instance;
};
