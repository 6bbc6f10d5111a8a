#pragma once
#include <map>
#include <string>

namespace Orvane {

struct SdkUtils {
  // Decodes a plug-in message: lines "key=value" separated by "\n"; the first "=" splits, the
  // first occurrence of a key wins, nothing is trimmed (a "\r" stays in the value); lines
  // without "=" or starting with it are skipped.
  static std::map<std::string, std::string> PropsStringToDict(const std::string& str);
};

}  // namespace Orvane
