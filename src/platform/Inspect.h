#pragma once
// What the running game tells its host about itself: the headless runner's --dump-state, the
// script runner's "settle" and cell addressing, and the level bot all read the scene through
// these hooks, so the host never reaches into game classes. The scene that can answer sets them
// and clears them when it goes away.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace engine {

struct Inspect {
  // One JSON object describing the scene's state.
  static std::function<std::string()>& stateJson();
  // True when the board takes input again (or the level has ended).
  static std::function<bool()>& settled();
  // The screen point of the ball at a board cell, if there is one.
  static std::function<std::optional<Vector2>(int col, int row)>& cellScreen();
  // Clears the scene's own hooks above; sections and the toast log belong to longer-lived
  // owners and stay.
  static void Clear();

  // Named top-level members that subsystems add to the state dump ("language", "ads", ...).
  // Each function returns one JSON value as text. A later Set under the same key replaces the
  // earlier one; the owner removes its section when it goes away.
  using Section = std::function<std::string()>;
  static void SetSection(const std::string& key, Section fn);
  static void RemoveSection(const std::string& key);
  static const std::map<std::string, Section>& Sections();

  // Every toast text shown so far in this run, in order, as the player saw it (translated).
  static void RecordToast(const std::string& text);
  static const std::vector<std::string>& Toasts();
  static void ClearToasts();
};

}  // namespace engine
