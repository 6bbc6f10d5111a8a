#pragma once
// What the running game tells its host about itself: the headless runner's --dump-state, the
// script runner's "settle", "tap" and cell addressing, and the level bot all read the scene
// through these hooks, so the host never reaches into game classes.
//
// The state dump (DumpState) is one JSON object, members in this order:
//   - the scene's own fields (the game scene's board, targets and moves), when the scene set
//     stateJson
//   - "scene": the index of the loaded scene
//   - "prefs": every key the preferences store holds, with its value
//   - "panels": each registered panel or page class -> shown (see below)
//   - "buttons": the object path of every active, interactable button, in hierarchy order
//   - "toasts": every toast text shown so far (RecordToast)
//   - every section (SetSection), by key
//
// Panels: a panel or page class adds itself to "panels" with one line at namespace scope of
// its own .cpp:
//
//     ORBLINK_INSPECT_PANEL(VictoryPanel);
//
// From then on every dump lists "VictoryPanel": true while a VictoryPanel component sits on an
// object active in the hierarchy, false while all of them are hidden, and leaves the name out
// while the loaded scenes hold none (the panel belongs to the other scene). Hidden panels count:
// the lookup includes inactive objects, so nothing has to run in the panel for it to appear.
//
// Object paths: the names from a root object down, joined by '/' ("MainUI/PlayButton").
// Siblings may share a name; a path then stands for each object it spells, and lookups prefer
// the first that is shown.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"

namespace engine {

class Button;

struct Inspect {
  // The scene's own members of the dump, as one JSON object. The scene that can answer sets
  // these three and clears them (Clear) when it goes away.
  static std::function<std::string()>& stateJson();
  // True when the board takes input again (or the level has ended).
  static std::function<bool()>& settled();
  // The screen point of the ball at a board cell, if there is one.
  static std::function<std::optional<Vector2>(int col, int row)>& cellScreen();
  // Clears the scene's own hooks above; sections, panels and the toast log belong to
  // longer-lived owners and stay.
  static void Clear();

  // Named top-level members that subsystems add to the state dump ("language", "ads", ...).
  // Each function returns one JSON value as text. A later Set under the same key replaces the
  // earlier one; the owner removes its section when it goes away. The dump's own member names
  // ("scene", "prefs", ...) are not available as keys.
  using Section = std::function<std::string()>;
  static void SetSection(const std::string& key, Section fn);
  static void RemoveSection(const std::string& key);
  static const std::map<std::string, Section>& Sections();

  // Every toast text shown so far in this run, in order, as the player saw it (translated).
  static void RecordToast(const std::string& text);
  static const std::vector<std::string>& Toasts();
  static void ClearToasts();

  // Panels. A probe answers shown (true), hidden (false) or not in the loaded scenes
  // (nullopt). Each name is registered once per process.
  using PanelProbe = std::function<std::optional<bool>()>;
  static bool RegisterPanel(const std::string& className, PanelProbe probe);
  template <class T>
  static bool RegisterPanelClass(const std::string& className);
  // Name -> shown, for the panels the loaded scenes hold.
  static std::map<std::string, bool> Panels();

  // Object paths.
  static std::string PathOf(const GameObject* g);
  // Every object the path spells, in hierarchy order (destroyed ones left out).
  static std::vector<GameObject*> FindAll(const std::string& path);
  // The paths of every active, interactable button, each path once.
  static std::vector<std::string> ButtonPaths();

  // The whole dump as one line of JSON.
  static std::string DumpState();
};

template <class T>
bool Inspect::RegisterPanelClass(const std::string& className) {
  return RegisterPanel(className, []() -> std::optional<bool> {
    std::optional<bool> shown;
    for (GameObject* root : World::Get().roots())
      for (T* panel : root->GetComponentsInChildren<T>(true))
        shown = shown.value_or(false) || panel->gameObject()->activeInHierarchy();
    return shown;
  });
}

}  // namespace engine

// One line in a panel class's .cpp puts the class into the dump's "panels".
#define ORBLINK_INSPECT_PANEL(Class)                                  \
  [[maybe_unused]] static const bool orblinkInspectPanel_##Class = \
      ::engine::Inspect::RegisterPanelClass<Class>(#Class)
