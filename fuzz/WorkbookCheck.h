#pragma once
// What the workbook targets share: the bytes of a workbook go into one in-memory file that the
// reader opens as /proc/self/fd/N (no input touches the disk, nothing is created per input),
// and the reader's promise is checked on it: a file that is not a readable workbook is refused
// with its reason; one that reads gives its rows, each of the sheet's width.
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <string>

#include "app/exceltool/ExcelTool.h"

inline void ReadWorkbookAndCheck(const void* bytes, size_t size) {
  static const int fd = memfd_create("book.xlsx", MFD_CLOEXEC);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (fd < 0 || ftruncate(fd, 0) != 0) abort();
  for (size_t done = 0; done < size;) {
    ssize_t n = pwrite(fd, static_cast<const char*>(bytes) + done, size - done, static_cast<off_t>(done));
    if (n <= 0) abort();
    done += static_cast<size_t>(n);
  }
  int columns = 0, rows = 0;
  std::string error;
  auto sheet = ExcelTool::ReadExcel(path, columns, rows, error);
  if (sheet) {
    if (static_cast<int>(sheet->size()) != rows) __builtin_trap();
    for (const auto& row : *sheet)
      if (static_cast<int>(row.size()) != columns) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();  // a refusal always says why
  }
}
