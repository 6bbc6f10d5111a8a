#pragma once
// Delayed actions in game seconds, run on an object of their own that survives scene loads, so
// a wait started by a panel still ends after the panel's scene is gone. A callback that
// touches scene objects checks that they are still there.
#include <functional>

#include "platform/Component.h"
#include "toolutil/Singleton.h"

class WaitToDoSomething : public SingletonComponent<WaitToDoSomething> {
 public:
  // Calls `del` (if set) once `time` game seconds have passed; the handle can stop it.
  engine::RoutineHandle WaitForTimeToDo(float time, std::function<void()> del);
  engine::Routine WaitForTime(float time, std::function<void()> del);
};
