/*
 * Supplies the log sink and the splitter used for object names and starred texts.
 */
#include "toolutil/LanguageUtil.h"

namespace LanguageLog {
std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}
}  // namespace LanguageLog

namespace LanguageText {
// Empty pieces are kept: "a**b" split at '*' gives "a", "" and "b", and an empty string gives one
// empty piece.
std::vector<std::string> SplitAll(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}
}  // namespace LanguageText
