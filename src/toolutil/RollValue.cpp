/*
 * Counts a label's number towards a target, one step per frame. addValueTo turns a target into a
 * difference, addValue sets up the tag and starts StepRoutine, and that calls rollValueTo through
 * the tag's timerFunction until setValue ends the roll. Awake has to run before a roll, since it
 * gives the tags their labels and step functions. Both labels share rollDuration, prefix and
 * suffix.
 */
#include "toolutil/RollValue.h"

#include <cmath>
#include <cstdio>

#include "platform/Time.h"
#include "platform/ui/Graphic.h"

void RollValue::Awake() {
  _instance = this;
  tagDate0 = tagDate{};
  tagDate0.label = lab_value;
  tagDate0.timerFunction = [this] { rollValueTo(tagDate0); };
  tagDate1 = tagDate{};
  tagDate1.label = lab_value2;
  tagDate1.timerFunction = [this] { rollValueTo(tagDate1); };
}

void RollValue::Start() { addValueTo(tagDate0, 100, true, 1000); }

void RollValue::OnDestroy() {
  // The labels are static; their step functions must not call into a destroyed component.
  for (tagDate* t : {&tagDate0, &tagDate1}) {
    t->timerFunction = nullptr;
    t->isRolling = false;
  }
}

void RollValue::addValueTo(tagDate& tag, float value, bool isRoll, float duration) {
  // Measured from endValue, not from the number on show, so a call in mid-roll still lands on
  // value.
  addValue(tag, value - tag.endValue, isRoll, duration);
}

void RollValue::addValue(tagDate& tag, float value, bool isRoll, float duration) {
  if (!isRoll) return;
  if (duration > 0) rollDuration = duration;
  if (tag.isRolling) {
    // Retarget from where the label is now; the running step carries on.
    tag.startValue = tag.tempValue;
    // Added to the old target, not to the visible number: at 40 on the way to 100, adding 50 rolls
    // from 40 to 150.
    tag.endValue += value;
    tag.startTime = GetTime();
    return;
  }
  tag.tempValue = tag.startValue = tag.endValue;
  tag.endValue += value;
  tag.startTime = GetTime();
  tag.isRolling = true;
  tag.routine = StartCoroutine(StepRoutine(&tag));
}

// The tag is held by pointer across frames, so it must outlive the roll, as the two static ones
// do.
engine::Routine RollValue::StepRoutine(tagDate* tag) {
  while (tag->isRolling) {
    co_await engine::NextFrame();
    if (tag->timerFunction) tag->timerFunction();
  }
}

void RollValue::rollValueTo(tagDate& tag) {
  // The roll to 100 over 1000 ms that Start begins shows 25.00 after 250 ms.
  const double t = double(GetTime() - tag.startTime) / double(rollDuration);
  tag.tempValue = static_cast<float>(tag.startValue + t * (tag.endValue - tag.startValue));
  if (t >= 1) {
    StopCoroutine(tag.routine);
    tag.routine = {};
    // The last frame usually comes after t has passed 1, so the exact end value is shown instead
    // of the interpolated one.
    setValue(tag.endValue, tag);
    SetAllStartvalue();
  } else {
    setLabel(prefix + formatMoney(tag.tempValue) + suffix, tag);
  }
}

void RollValue::setValue(float value, tagDate& tag) {
  tag.endValue = value;
  tag.isRolling = false;
  setLabel(prefix + formatMoney(value) + suffix, tag);
}

std::string RollValue::formatMoney(float value) const { return formatMoney(value, point, false, false); }

std::string RollValue::formatMoney(float num, float, bool, bool hasRadix) {
  double a = std::fabs(static_cast<double>(num));
  const char* unit = "";
  if (hasRadix) {
    // Each unit starts at ten of itself: 1 000 000 000 gives 10.00亿, while 500 000 000 still reads
    // 50000.00万.
    if (a >= 1000000000.0) {
      a /= 100000000.0;
      unit = "亿";
    } else if (a >= 100000.0) {
      a /= 10000.0;
      unit = "万";
    }
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%.2f%s", num < 0 ? "-" : "", a, unit);
  return buf;
}

void RollValue::setRollDuration(float duration) {
  if (duration > 0) rollDuration = duration;
}

void RollValue::setLabel(const std::string& labStr, tagDate& tag) {
  engine::GameObject* g = tag.label.get();
  if (!g) return;
  if (auto* t = g->GetComponentInChildren<engine::Text>(true)) t->text = labStr;
}

void RollValue::SetAllStartvalue() {
  tagDate0.startValue = tagDate0.tempValue = tagDate0.endValue = 0;
}

int64_t RollValue::GetTime() { return static_cast<int64_t>(std::llround(engine::Time::unscaledTimeD() * 1000.0)); }
