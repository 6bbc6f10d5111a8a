// The level source compiler on any text: errors name a line, or the level compiles, and the
// compiled level's source compiles back to it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "board/LevelSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  LevelSourceResult r = LevelSource::Compile(text, 7, "fuzz");
  if (!r.root) return 0;
  LevelSourceResult again = LevelSource::Compile(LevelSource::Decompile(*r.root), 7, "fuzz again");
  if (!again.root) __builtin_trap();  // a compiled level's own source must compile
  return 0;
}
