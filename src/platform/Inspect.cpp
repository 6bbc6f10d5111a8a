#include "platform/Inspect.h"

namespace engine {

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

}  // namespace engine
