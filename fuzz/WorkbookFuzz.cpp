// The translation workbook's reader on any file (the zip layer included).
#include <cstddef>
#include <cstdint>

#include "WorkbookCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadWorkbookAndCheck(data, size);
  return 0;
}
