/*
 * Drops messages below one process-wide level, prints the rest to stderr and then passes them to
 * the sink, if one is set.
 */
#include "platform/Log.h"

#include <cstdio>

namespace engine::Log {
namespace {
LogLevel g_level = LogLevel::Info;
std::function<void(LogLevel, const std::string&)> g_sink;
const char* Tag(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    default: return "";
  }
}
}  // namespace

void SetLevel(LogLevel level) { g_level = level; }
LogLevel GetLevel() { return g_level; }
void SetSink(std::function<void(LogLevel, const std::string&)> sink) { g_sink = std::move(sink); }
void Write(LogLevel level, const std::string& message) {
  // Relies on the enum's ascending values: at Warning (2), Info (1) is dropped and Error (3)
  // passes.
  if (level < g_level) return;
  std::fprintf(stderr, "[%s] %s\n", Tag(level), message.c_str());
  if (g_sink) g_sink(level, message);
}
}  // namespace engine::Log
