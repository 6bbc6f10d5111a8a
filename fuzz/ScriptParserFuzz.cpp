// The script runner on any text with no scene loaded: every line is run or refused with the
// line named. No frame is really stepped, and a frame stands for a minute of game time, so
// the longest wait is 60 empty steps instead of 216,000 (that count is the runner's plain
// arithmetic; what is fuzzed here is the reading of lines).
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/common/Script.h"
#include "platform/Clock.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetLevel(engine::LogLevel::Off);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Each input starts at today's time; clock moves would otherwise add up over millions of runs.
  engine::Clock::UseRealTime();
  std::string text(reinterpret_cast<const char*>(data), size);
  app::ScriptResult r = app::RunScript(text, 60.f, [](float) {}, [](const std::string&) {});
  if (!r.ok && r.error.find("line") == std::string::npos) __builtin_trap();  // names the line
  return 0;
}
