#include "toolutil/Tool.h"

#include <exception>

#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

using engine::PlayerPrefs;

bool Tool::SetStringArray(const std::string& key, char separator,
                          const std::vector<std::string>& stringArray) {
  if (stringArray.empty()) return false;
  try {
    std::string joined;
    for (size_t i = 0; i < stringArray.size(); ++i) {
      if (stringArray[i].find(separator) != std::string::npos) {
        engine::Log::Warning("Tool.SetStringArray: element " + std::to_string(i) + " of \"" + key +
                             "\" contains the separator; nothing stored");
        return false;
      }
      if (i) joined += separator;
      joined += stringArray[i];
    }
    PlayerPrefs::SetString(key, joined);
    return true;
  } catch (const std::exception& e) {
    engine::Log::Error("Tool.SetStringArray: \"" + key + "\": " + e.what());
    return false;
  }
}

bool Tool::SetStringArray(const std::string& key, const std::vector<std::string>& stringArray) {
  return SetStringArray(key, '\n', stringArray);
}

std::vector<std::string> Tool::GetStringArray(const std::string& key, char separator) {
  return GetStringArray(key, separator, "", 0);
}

std::vector<std::string> Tool::GetStringArray(const std::string& key) {
  return GetStringArray(key, '\n');
}

std::vector<std::string> Tool::GetStringArray(const std::string& key, char separator,
                                              const std::string& defaultValue, int defaultSize) {
  if (!PlayerPrefs::HasKey(key))
    return std::vector<std::string>(defaultSize > 0 ? static_cast<size_t>(defaultSize) : 0,
                                    defaultValue);
  // A key that holds a number reads as "" here, like any other string read of it.
  const std::string text = PlayerPrefs::GetString(key);
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    if (at == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::vector<std::string> Tool::GetStringArray(const std::string& key,
                                              const std::string& defaultValue, int defaultSize) {
  return GetStringArray(key, '\n', defaultValue, defaultSize);
}
