#include "platform/Inspect.h"

namespace engine {

namespace {
std::map<std::string, Inspect::Section>& SectionMap() {
  static std::map<std::string, Inspect::Section> m;
  return m;
}
std::vector<std::string>& ToastLog() {
  static std::vector<std::string> v;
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

void Inspect::SetSection(const std::string& key, Section fn) { SectionMap()[key] = std::move(fn); }
void Inspect::RemoveSection(const std::string& key) { SectionMap().erase(key); }
const std::map<std::string, Inspect::Section>& Inspect::Sections() { return SectionMap(); }

void Inspect::RecordToast(const std::string& text) { ToastLog().push_back(text); }
const std::vector<std::string>& Inspect::Toasts() { return ToastLog(); }
void Inspect::ClearToasts() { ToastLog().clear(); }

}  // namespace engine
