/*
 * A change runs as a timed walk: Change sets the start, target and step size, writes the start
 * digits at once and launches StepRoutine, which moves _curNumber one step per wait and draws it
 * with SetNumber. SetNumber either writes text straight into the shown widgets or rolls the spare
 * ones in and swaps the two lists, so _numbers keeps holding what is on show. The sign of _speed
 * set by Change also picks the rolling direction.
 */
#include "toolutil/JumpingNumberTextComponent.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/TweenShortcuts.h"
#include "platform/ui/RectTransform.h"

using engine::Text;

void JumpingNumberTextComponent::Awake() {
  _instance = this;
  // The height measured here is how far a digit rolls, so it must be known before the first
  // animated step.
  if (!_numbers.empty() && !_unactiveNumbers.empty())
    if (Text* t = _numbers[0].get()) _numberSize = t->rectTransform()->rectSize();
}

void JumpingNumberTextComponent::number(int value) {
  if (value != _toNumber) Change(_curNumber, value);
}

void JumpingNumberTextComponent::Change(int from, int to) {
  // Asking again for the change already running must not restart it from its first number.
  if (_isJumping && from == _fromNumber && to == _toNumber) return;

  const bool sameWay = (to - from > 0 && _different > 0) || (to - from < 0 && _different < 0);
  // With 0 to 100 running and 40 on show, Change(100, 200) keeps 40 and takes its speed from the
  // full 0 to 200.
  if (_isJumping && from == _toNumber && sameWay) {
    // Carry on from where the display is now; the change keeps its original start.
    from = _fromNumber;
  } else {
    _curNumber = _fromNumber = from;
  }
  _toNumber = to;
  _different = static_cast<float>(to - from);
  // The number of steps a whole change takes (30 by default), rounded so that the float
  // quotient of the two durations cannot add a step.
  const double steps = std::max(1.0, std::round(double(_duration) / double(_rollingDuration)));
  // Rounding goes towards positive infinity: 0 to 100 gives 4 a step, 100 to 0 gives -3, and 10 to
  // 0 gives 0, which the next line turns into -1 so the walk can move.
  _speed = static_cast<int>(std::ceil(double(to - from) / steps));
  if (_speed == 0) _speed = _different > 0 ? 1 : -1;

  SetNumber(_curNumber, false);
  _isJumping = true;
  // Two live routines would both advance _curNumber, so the old one stops first.
  StopCoroutine(_routine);
  _routine = StartCoroutine(StepRoutine());
}

engine::Routine JumpingNumberTextComponent::StepRoutine() {
  for (;;) {
    if (_curNumber == _toNumber) break;
    co_await engine::WaitForSeconds(_rollingDuration);
    // Clamping makes the walk land exactly on the target, which the equality test above relies on:
    // 0 to 70 goes by 3 to 69, then 70 instead of 72.
    _curNumber = _speed > 0 ? std::min(_curNumber + _speed, _toNumber)
                            : std::max(_curNumber + _speed, _toNumber);
    SetNumber(_curNumber, true);
  }
  // State is reset before the callback, so OnComplete can start another Change without its flag
  // and handle being overwritten here.
  _isJumping = false;
  _routine = {};
  if (OnComplete) OnComplete();
}

float JumpingNumberTextComponent::GetX(Text* t) { return t->rectTransform()->anchoredPosition.x; }

void JumpingNumberTextComponent::SetY(Text* t, float y) {
  t->rectTransform()->anchoredPosition.y = y;
}

void JumpingNumberTextComponent::SetNumber(int v, bool isTween) {
  std::string digits = std::to_string(v);
  // Reversing puts the units first to match the widget order: 105 becomes "501", and places past
  // its end show '0'.
  std::reverse(digits.begin(), digits.end());
  auto digitAt = [&](size_t i) { return std::string(1, i < digits.size() ? digits[i] : '0'); };

  const size_t places = std::min(_numbers.size(), _unactiveNumbers.size());
  if (!isTween) {
    for (size_t i = 0; i < _numbers.size(); ++i)
      if (Text* t = _numbers[i].get()) t->text = digitAt(i);
    return;
  }

  // The widgets are about to change roles, so tweens left from the previous step are finished
  // first.
  for (engine::Tween& tw : _tweener) tw.Complete();
  _tweener.clear();

  const float h = _numberSize.y;
  const float in = _speed > 0 ? -h : h;  // where the incoming digit starts
  for (size_t i = 0; i < places; ++i) {
    Text* shown = _numbers[i].get();
    Text* spare = _unactiveNumbers[i].get();
    if (!shown || !spare) continue;
    spare->text = digitAt(i);
    spare->rectTransform()->anchoredPosition = {GetX(shown), in};
    SetY(shown, 0);
    // An unchanged digit neither rolls nor swaps; its spare just waits outside the row.
    if (spare->text == shown->text) continue;

    const float delay = _delay * static_cast<float>(i);
    // Delay and time add up to one step, so all rolling places finish together. With the defaults,
    // place 6 has 0.002 s left and place 7 has none.
    const float time = _rollingDuration - delay;
    if (time <= 0) {
      // High places of long numbers have no time left in the step: they change at once.
      SetY(shown, -in);
      SetY(spare, 0);
    } else {
      engine::RectTransform* sr = shown->rectTransform();
      engine::RectTransform* pr = spare->rectTransform();
      _tweener.push_back(engine::DOAnchorPos(*sr, {sr->anchoredPosition.x, -in}, time).SetDelay(delay));
      _tweener.push_back(engine::DOAnchorPos(*pr, {pr->anchoredPosition.x, 0}, time).SetDelay(delay));
    }
    // Only the roles swap here; the tweens go on moving the same widgets.
    std::swap(_numbers[i], _unactiveNumbers[i]);
  }
}

void JumpingNumberTextComponent::TestChange() {
  const int r = engine::Random::Range(1, 100000);
  engine::Log::Info("1 " + std::to_string(r));
  Change(1, r);
}
