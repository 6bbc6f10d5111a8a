#pragma once
// What the running game tells its host about itself: the headless runner's --dump-state, the
// script runner's "settle" and cell addressing, and the level bot all read the scene through
// these hooks, so the host never reaches into game classes. The scene that can answer sets them
// and clears them when it goes away.
#include <functional>
#include <optional>
#include <string>

#include "platform/Math.h"

namespace engine {

struct Inspect {
  // One JSON object describing the scene's state.
  static std::function<std::string()>& stateJson();
  // True when the board takes input again (or the level has ended).
  static std::function<bool()>& settled();
  // The screen point of the ball at a board cell, if there is one.
  static std::function<std::optional<Vector2>(int col, int row)>& cellScreen();
  static void Clear();
};

}  // namespace engine
