/*
 * Keeps one merged JSON document of service settings and answers typed lookups by dotted path.
 * Load and Set rebuild it from the shipped defaults, while Merge patches what is there. Lookups
 * and Merge first call EnsureDefaults, so the settings work even if Load was not called. The typed
 * getters fall back to the caller's default when a member is absent or of another type.
 */
#include "platform/services/ServicesConfig.h"

#include <fstream>
#include <sstream>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace engine::services {

namespace {
nlohmann::json& Current() {
  static nlohmann::json j = nlohmann::json::object();
  return j;
}
bool loadedDefaults = false;

// On failure "out" may already hold the unusable value, which is why Load passes a scratch
// document.
bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read services settings " + path;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  out = nlohmann::json::parse(ss.str(), nullptr, false);
  if (out.is_discarded() || !out.is_object()) {
    error = "services settings " + path + " is not a JSON object";
    return false;
  }
  return true;
}

nlohmann::json Defaults() {
  nlohmann::json d = nlohmann::json::object();
  std::optional<std::string> text = Resources::LoadText("Config/services");
  if (text && !text->empty()) {
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_object()) d = j;
    else Log::Error("assets Config/services.json is not a JSON object; services use built-in behaviour");
  }
  return d;
}

void EnsureDefaults() {
  if (loadedDefaults) return;
  loadedDefaults = true;
  nlohmann::json d = Defaults();
  d.merge_patch(Current());
  Current() = d;
}

// Walks one member per part: "mediation.fillRate" finds "mediation", then starts again at 10 for
// "fillRate". The pointer leads into the live document, so it must not be kept across Load, Set or
// Merge.
const nlohmann::json* At(const std::string& path) {
  EnsureDefaults();
  const nlohmann::json* j = &Current();
  size_t start = 0;
  // The "<=" gives a path ending in a dot one more pass with an empty part, so "a." does not pass
  // for "a".
  while (start <= path.size()) {
    size_t dot = path.find('.', start);
    std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (!j->is_object()) return nullptr;
    auto it = j->find(part);
    if (it == j->end()) return nullptr;
    j = &*it;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return j;
}
}  // namespace

// Builds the result in a local document, so an early return leaves the current settings alone.
bool ServicesConfig::Load(const std::string& overridePath, std::string& error) {
  nlohmann::json merged = Defaults();
  if (!overridePath.empty()) {
    nlohmann::json over;
    if (!ReadJsonFile(overridePath, over, error)) return false;
    // In a merge patch nested objects combine, arrays are replaced whole, and a null removes the
    // default.
    merged.merge_patch(over);
  }
  Current() = merged;
  loadedDefaults = true;
  return true;
}

// Earlier Merge calls are lost here, since the base is the shipped defaults again.
void ServicesConfig::Set(const nlohmann::json& patch) {
  nlohmann::json merged = Defaults();
  merged.merge_patch(patch);
  Current() = merged;
  loadedDefaults = true;
}

void ServicesConfig::Merge(const nlohmann::json& patch) {
  EnsureDefaults();
  Current().merge_patch(patch);
}

const nlohmann::json& ServicesConfig::All() {
  EnsureDefaults();
  return Current();
}

double ServicesConfig::Number(const std::string& path, double def) {
  const nlohmann::json* j = At(path);
  return j && j->is_number() ? j->get<double>() : def;
}
// Stricter than Number: 3.0 in the file is a float and gives the default here, while Number
// accepts 3 as well as 3.0.
int64_t ServicesConfig::Int(const std::string& path, int64_t def) {
  const nlohmann::json* j = At(path);
  return j && j->is_number_integer() ? j->get<int64_t>() : def;
}
bool ServicesConfig::Bool(const std::string& path, bool def) {
  const nlohmann::json* j = At(path);
  return j && j->is_boolean() ? j->get<bool>() : def;
}
std::string ServicesConfig::String(const std::string& path, const std::string& def) {
  const nlohmann::json* j = At(path);
  return j && j->is_string() ? j->get<std::string>() : def;
}
nlohmann::json ServicesConfig::Value(const std::string& path) {
  const nlohmann::json* j = At(path);
  return j ? *j : nlohmann::json();
}

}  // namespace engine::services
