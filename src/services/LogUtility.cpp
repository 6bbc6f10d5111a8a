#include "services/LogUtility.h"

#include "platform/Log.h"

namespace Orvane {

namespace {
bool debugSink = false;
}

LogUtility LogUtility::instance;

void LogUtility::Log(const std::string& text) const {
  if (debugSink) engine::Log::Info(text);
}
void LogUtility::LogError(const std::string& text) const {
  if (debugSink) engine::Log::Error(text);
}
void LogUtility::SetDebug(bool on) { debugSink = on; }
bool LogUtility::Debug() { return debugSink; }

}  // namespace Orvane
