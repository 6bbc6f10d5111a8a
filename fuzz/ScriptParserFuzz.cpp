// The script runner on any text with no scene loaded: every line is run or refused with the
// line named; no frame is really stepped, so waits cost nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/common/Script.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::Log::SetLevel(engine::LogLevel::Off), true);
  (void)quiet;
  std::string text(reinterpret_cast<const char*>(data), size);
  app::ScriptResult r = app::RunScript(text, 1.f / 60, [](float) {}, [](const std::string&) {});
  if (!r.ok && r.error.find("line") == std::string::npos) __builtin_trap();  // names the line
  return 0;
}
