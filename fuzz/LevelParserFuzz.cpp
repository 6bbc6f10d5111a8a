// The level reader on any text: a level is refused with its message or read whole, and what it
// reads the validator and the writer take without fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "board/LevelValidator.h"
#include "board/Root.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  RootParseResult r = ParseRoot(text, "fuzz");
  if (!r) return 0;
  LevelValidator::Validate(*r.root);
  RootParseResult again = ParseRoot(WriteRoot(*r.root), "fuzz again");
  if (!again || !(*again.root == *r.root)) __builtin_trap();  // what was read writes back the same
  return 0;
}
