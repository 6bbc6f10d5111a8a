/*
 * Keeps one process-wide log sink, created empty on first use.
 */
#include "toolutil/LanguageLog.h"

namespace LanguageLog {
std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}
}  // namespace LanguageLog
