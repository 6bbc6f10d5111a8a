// The translation workbook's reader on any file: a file that is not a readable workbook is
// refused with its reason; one that reads gives rows of the sheet's width.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/exceltool/ExcelTool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The reader takes a path: one private file, rewritten for every input.
  static const std::string path = [] {
    std::string dir = (std::filesystem::temp_directory_path() / "orblink-fuzz-xlsx-XXXXXX").string();
    if (!mkdtemp(dir.data())) abort();
    return dir + "/book.xlsx";
  }();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  int columns = 0, rows = 0;
  std::string error;
  auto sheet = ExcelTool::ReadExcel(path, columns, rows, error);
  if (sheet) {
    for (const auto& row : *sheet)
      if (static_cast<int>(row.size()) != columns) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();  // a refusal always says why
  }
  return 0;
}
