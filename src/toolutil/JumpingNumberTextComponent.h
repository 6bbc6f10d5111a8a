#pragma once
// An odometer: each digit is a text widget, with a spare widget per digit that rolls the new
// digit in while the old one rolls out (a mask over the row hides both beyond the row).
// A change walks from the old number to the new one in about 30 steps; each step rolls only
// the digits that change, the higher places a little later than the lower ones.
#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Tween.h"
#include "platform/ui/Graphic.h"

class JumpingNumberTextComponent : public engine::Component {
 public:
  // The last instance that woke.
  static JumpingNumberTextComponent* Instance() { return _instance.get(); }

  // Element 0 is the units digit, 1 the tens, and so on; one spare per digit, same length.
  std::vector<engine::Ref<engine::Text>> _numbers;
  std::vector<engine::Ref<engine::Text>> _unactiveNumbers;

  std::function<void()> OnComplete;

  float duration() const { return _duration; }
  void duration(float d) { _duration = d; }
  float different() const { return _different; }
  int number() const { return _toNumber; }
  // A new value changes from wherever the display is now.
  void number(int value);
  int curNumber() const { return _curNumber; }
  int speed() const { return _speed; }
  bool isJumping() const { return _isJumping; }

  void Change(int from, int to);
  void SetNumber(int v, bool isTween);
  void TestChange();

  void Awake() override;

 private:
  engine::Routine StepRoutine();
  // Place the widget's row position (x stays).
  static void SetY(engine::Text* t, float y);
  static float GetX(engine::Text* t);

  static inline engine::Ref<JumpingNumberTextComponent> _instance;

  float _duration = 1.5f;
  float _rollingDuration = 0.05f;
  float _delay = 0.008f;
  int _speed = 0;
  engine::Vector2 _numberSize;
  int _curNumber = 0, _fromNumber = 0, _toNumber = 0;
  float _different = 0;
  std::vector<engine::Tween> _tweener;
  bool _isJumping = false;
  engine::RoutineHandle _routine;
};
