#pragma once
// The engine's log: levelled lines to stderr. Tests can capture lines through a sink.
#include <functional>
#include <sstream>
#include <string>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

namespace Log {
void SetLevel(LogLevel level);
LogLevel GetLevel();
// A sink sees every line at or above the level, after it is written to stderr.
void SetSink(std::function<void(LogLevel, const std::string&)> sink);
void Write(LogLevel level, const std::string& message);
inline void Debug(const std::string& m) { Write(LogLevel::Debug, m); }
inline void Info(const std::string& m) { Write(LogLevel::Info, m); }
inline void Warning(const std::string& m) { Write(LogLevel::Warning, m); }
inline void Error(const std::string& m) { Write(LogLevel::Error, m); }
}  // namespace Log

}  // namespace engine
