#pragma once
// The one settings file of the outside-service stand-ins and of the account settings the game
// hands to the real services (SDK key, ad unit ids, app token). The shipped defaults are
// assets/Config/services.json; `--services FILE.json` is merged over them member by member, so a
// test file names only what it changes. Values are read by dotted path ("mediation.fillRate").
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace engine::services {

class ServicesConfig {
 public:
  // Loads the shipped defaults (if present), then `overridePath` (if not empty) over them.
  // On a missing or malformed file `error` names it and the settings stay as they were.
  static bool Load(const std::string& overridePath, std::string& error);
  // Replaces the settings (tests): `patch` is merged over the shipped defaults.
  static void Set(const nlohmann::json& patch);
  // Merges `patch` over the current settings.
  static void Merge(const nlohmann::json& patch);
  static const nlohmann::json& All();

  static double Number(const std::string& path, double def);
  static int64_t Int(const std::string& path, int64_t def);
  static bool Bool(const std::string& path, bool def);
  static std::string String(const std::string& path, const std::string& def = "");
  static nlohmann::json Value(const std::string& path);  // null when absent
};

}  // namespace engine::services
