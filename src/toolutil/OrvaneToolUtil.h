#pragma once
// Keeps one persistent tool object: the first object carrying this survives scene loads, and
// every later one (the same scene loaded again) is destroyed as it wakes.
#include "platform/Component.h"

class OrvaneToolUtil : public engine::Component {
 public:
  static inline bool IsOrvaneToolUtil = false;
  void Awake() override;
};
