#pragma once
// Carried by every pooled object: the pool it belongs to, and how long it stays out before it
// returns itself.
#include <string>

#include "platform/Component.h"

class ObjectPoolInfo : public engine::Component {
 public:
  float lifetime = 0;  // seconds; 0 = stays out until someone returns it
  std::string poolName;

  // The wait is taken from the lifetime each time the object is shown, so an object first
  // handed out without a lifetime and later with one waits its full lifetime.
  void OnEnable() override;
  void OnDestroy() override;

 private:
  engine::Routine ReturnAfter(float seconds);
};
