#include "services/LogUtility.h"

#include "platform/Log.h"
#include "toolutil/LanguageUtil.h"

namespace Orvane {

namespace {
bool debugSink = false;
}

LogUtility LogUtility::instance;

// The localisation classes of the tool layer, which cannot reach up to this one, write their
// service lines through this sink.
const bool kLanguageLogAttached =
    (LanguageLog::Sink() = [](const std::string& line) { LogUtility::instance.Log(line); }, true);

void LogUtility::Log(const std::string& text) const {
  if (debugSink) engine::Log::Info(text);
}
void LogUtility::LogError(const std::string& text) const {
  if (debugSink) engine::Log::Error(text);
}
void LogUtility::SetDebug(bool on) { debugSink = on; }
bool LogUtility::Debug() { return debugSink; }

}  // namespace Orvane
