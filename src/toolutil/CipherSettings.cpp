/*
 * Loads the settings on the first Get and keeps them in a function-local cache until Reload. The
 * text comes from ReadSource and goes through Parse, which logs each problem and still returns a
 * usable object.
 */
#include "toolutil/CipherSettings.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace {

std::unique_ptr<CipherSettings>& Cached() {
  static std::unique_ptr<CipherSettings> cached;
  return cached;
}

std::optional<std::string> ReadSource() {
  // A variable set to an empty string counts as unset. A named file that cannot be opened is an
  // error, with no fallback to the asset.
  if (const char* path = std::getenv("ORBLINK_CIPHER_SETTINGS"); path && *path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      engine::Log::Error(std::string("CipherSettings: cannot read ") + path);
      return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  return engine::Resources::LoadText("Config/CipherSettings");
}

}  // namespace

CipherSettings CipherSettings::Parse(const std::string& text) {
  CipherSettings s;
  // Parsing without exceptions yields a discarded value for broken text, which the object test
  // below rejects as well.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    engine::Log::Error("CipherSettings: not a JSON object");
    return s;
  }
  auto take = [&](const char* name, std::string& into) {
    auto it = j.find(name);
    if (it != j.end() && it->is_string()) into = it->get<std::string>();
    else engine::Log::Error(std::string("CipherSettings: no string \"") + name + "\"");
  };
  take("BlowfishKey", s.BlowfishKey);
  take("BlowfishTestKey", s.BlowfishTestKey);
  take("ConfigurationZipPwd", s.ConfigurationZipPwd);
  take("ConfigurationZipPwd2", s.ConfigurationZipPwd2);
  return s;
}

const CipherSettings& CipherSettings::Get() {
  auto& cached = Cached();
  if (!cached) {
    std::optional<std::string> text = ReadSource();
    // A failed read is cached too, so it is not repeated on each Get.
    cached = std::make_unique<CipherSettings>(text ? Parse(*text) : CipherSettings{});
  }
  return *cached;
}

// References handed out by Get dangle after this.
void CipherSettings::Reload() { Cached().reset(); }
