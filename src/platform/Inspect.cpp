/*
 * Gathers what the game reports about itself and renders it as one line of JSON. Scene hooks,
 * sections, panel probes and toasts are kept in function-level statics, and DumpState calls the
 * hooks and probes afresh each time. Object paths work both ways: PathOf climbs the parents to
 * spell one, while FindAll splits one and walks down from the world's roots.
 */
#include "platform/Inspect.h"

#include <algorithm>
#include <cassert>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ui/Button.h"

namespace engine {

namespace {
// Built on first use, as are the other stores here, because panels register from static
// initializers in other source files, which may run before this file's own.
std::map<std::string, Inspect::Section>& SectionMap() {
  static std::map<std::string, Inspect::Section> m;
  return m;
}
std::vector<std::string>& ToastLog() {
  static std::vector<std::string> v;
  return v;
}
std::map<std::string, Inspect::PanelProbe>& PanelMap() {
  static std::map<std::string, Inspect::PanelProbe> m;
  return m;
}

bool IsDumpMember(const std::string& key) {
  for (const char* own : {"scene", "prefs", "panels", "buttons", "toasts"})
    if (key == own) return true;
  return false;
}

// Matches one path part per tree level. The walk stops at the last part, so depth stays within
// parts, and an object being destroyed hides everything below it.
void Collect(GameObject* g, const std::vector<std::string>& parts, size_t depth,
             std::vector<GameObject*>& out) {
  if (g->destroyRequested() || g->name() != parts[depth]) return;
  if (depth + 1 == parts.size()) {
    out.push_back(g);
    return;
  }
  for (GameObject* ch : g->children()) Collect(ch, parts, depth + 1, out);
}

void CollectButtons(const GameObject* g, std::vector<std::string>& out) {
  // An object inactive in the hierarchy has no active descendants, so the whole branch can be
  // skipped.
  if (!g->activeInHierarchy() || g->destroyRequested()) return;
  for (Button* b : g->GetComponents<Button>())
    if (b->interactable && b->isActiveAndEnabled()) {
      std::string path = Inspect::PathOf(g);
      // Siblings with one name spell the same path, which is listed once, at its first place in
      // hierarchy order.
      if (std::find(out.begin(), out.end(), path) == out.end()) out.push_back(path);
      break;
    }
  for (const GameObject* ch : g->children()) CollectButtons(ch, out);
}

// A value that cannot be read back as JSON is a bug in its producer; the dump says so in
// place rather than failing as a whole.
nlohmann::ordered_json ParseOwnText(const std::string& what, const std::string& text) {
  // The false argument turns parse exceptions off, so bad text comes back as a discarded value and
  // ends up as null in the dump.
  auto v = nlohmann::ordered_json::parse(text, nullptr, false);
  if (v.is_discarded()) {
    Log::Error("Inspect: " + what + " is not JSON");
    return nullptr;
  }
  return v;
}
}  // namespace

std::function<std::string()>& Inspect::stateJson() {
  static std::function<std::string()> f;
  return f;
}
std::function<bool()>& Inspect::settled() {
  static std::function<bool()> f;
  return f;
}
std::function<std::optional<Vector2>(int, int)>& Inspect::cellScreen() {
  static std::function<std::optional<Vector2>(int, int)> f;
  return f;
}
void Inspect::Clear() {
  stateJson() = nullptr;
  settled() = nullptr;
  cellScreen() = nullptr;
}

void Inspect::SetSection(const std::string& key, Section fn) {
  assert(!IsDumpMember(key) && "the dump's own members cannot be replaced by a section");
  SectionMap()[key] = std::move(fn);
}
void Inspect::RemoveSection(const std::string& key) { SectionMap().erase(key); }
const std::map<std::string, Inspect::Section>& Inspect::Sections() { return SectionMap(); }

void Inspect::RecordToast(const std::string& text) { ToastLog().push_back(text); }
const std::vector<std::string>& Inspect::Toasts() { return ToastLog(); }
void Inspect::ClearToasts() { ToastLog().clear(); }

bool Inspect::RegisterPanel(const std::string& className, PanelProbe probe) {
  // Two registrations of one name would make the dump depend on static start-up order.
  bool fresh = PanelMap().emplace(className, std::move(probe)).second;
  // With asserts compiled out, a second registration returns false and the first probe stays in
  // place.
  assert(fresh && "a panel class is registered once");
  return fresh;
}

std::map<std::string, bool> Inspect::Panels() {
  std::map<std::string, bool> out;
  // An empty probe counts as nullopt, so its panel is left out just like one the loaded scenes do
  // not hold.
  for (const auto& [name, probe] : PanelMap())
    if (std::optional<bool> shown = probe ? probe() : std::nullopt) out[name] = *shown;
  return out;
}

std::string Inspect::PathOf(const GameObject* g) {
  std::string path;
  // Grows from the object upwards: "PlayButton", then "MainUI/PlayButton". A null object gives an
  // empty path.
  for (; g; g = g->parent()) path = path.empty() ? g->name() : g->name() + "/" + path;
  return path;
}

std::vector<GameObject*> Inspect::FindAll(const std::string& path) {
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    size_t slash = path.find('/', start);
    // For "BG/Text" the slash is at 2, giving "BG" and then "Text" from 3. A path without a slash
    // is a single part, so parts is never empty.
    parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  std::vector<GameObject*> out;
  for (GameObject* root : World::Get().roots()) Collect(root, parts, 0, out);
  return out;
}

std::vector<std::string> Inspect::ButtonPaths() {
  std::vector<std::string> out;
  for (const GameObject* root : World::Get().roots()) CollectButtons(root, out);
  return out;
}

std::string Inspect::DumpState() {
  // Members in the order they are documented, for whoever reads a dump by eye.
  using json = nlohmann::ordered_json;
  json j = json::object();
  if (auto& own = stateJson()) {
    json fields = ParseOwnText("the scene's state", own());
    assert(fields.is_object() && "the scene's state is one JSON object");
    // When asserts are compiled out, a state that is no object, including the null left by
    // unreadable text, is dropped and the dump starts empty.
    if (fields.is_object()) j = std::move(fields);
  }
  // Written after the scene's fields, so a scene field with this name is overwritten rather than
  // duplicated.
  j["scene"] = World::Get().activeScene();
  json prefs = json::object();
  for (const PlayerPrefs::Entry& e : PlayerPrefs::All()) {
    switch (e.kind) {
      case PlayerPrefs::Kind::Int: prefs[e.key] = e.i; break;
      case PlayerPrefs::Kind::Float: prefs[e.key] = e.f; break;
      case PlayerPrefs::Kind::String: prefs[e.key] = e.s; break;
    }
  }
  j["prefs"] = std::move(prefs);
  json panels = json::object();
  for (const auto& [name, shown] : Panels()) panels[name] = shown;
  j["panels"] = std::move(panels);
  j["buttons"] = ButtonPaths();
  j["toasts"] = Toasts();
  for (const auto& [key, fn] : Sections())
    if (fn) j[key] = ParseOwnText("section \"" + key + "\"", fn());
  // Texts from the store or a toast may hold any bytes; the dump stays one valid line.
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace engine
