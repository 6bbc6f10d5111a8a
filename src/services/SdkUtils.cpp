/*
 * Splits plug-in text into key and value pairs, one line at a time.
 */
#include "services/SdkUtils.h"

namespace Orvane {

std::map<std::string, std::string> SdkUtils::PropsStringToDict(const std::string& str) {
  std::map<std::string, std::string> out;
  size_t start = 0;
  while (start <= str.size() && !str.empty()) {
    size_t end = str.find('\n', start);
    if (end == std::string::npos) end = str.size();
    size_t eq = str.find('=', start);
    // In "a=1\nb=2" the first line has end 3 and eq 1. An "=" beyond `end` belongs to a later
    // line.
    if (eq != std::string::npos && eq < end && eq > start)
      out.emplace(str.substr(start, eq - start), str.substr(eq + 1, end - eq - 1));
    start = end + 1;
  }
  return out;
}

}  // namespace Orvane
