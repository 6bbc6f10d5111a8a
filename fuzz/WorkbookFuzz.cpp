// The translation workbook's reader on any file: a file that is not a readable workbook is
// refused with its reason; one that reads gives rows of the sheet's width.
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/exceltool/ExcelTool.h"

namespace {
// The reader takes a path. Each input goes into one in-memory file that the reader opens as
// /proc/self/fd/N: no input touches the disk, and nothing is created or removed per input.
int bookFd = -1;
std::string bookPath;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bookFd = memfd_create("book.xlsx", MFD_CLOEXEC);
  if (bookFd < 0) abort();
  bookPath = "/proc/self/fd/" + std::to_string(bookFd);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (ftruncate(bookFd, 0) != 0) abort();
  for (size_t done = 0; done < size;) {
    ssize_t n = pwrite(bookFd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) abort();
    done += static_cast<size_t>(n);
  }
  int columns = 0, rows = 0;
  std::string error;
  auto sheet = ExcelTool::ReadExcel(bookPath, columns, rows, error);
  if (sheet) {
    for (const auto& row : *sheet)
      if (static_cast<int>(row.size()) != columns) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();  // a refusal always says why
  }
  return 0;
}
