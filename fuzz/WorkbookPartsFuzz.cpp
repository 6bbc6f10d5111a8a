// The workbook reader below the zip layer. Raw files almost never get past the zip's checksums,
// so here the input is the XML of a workbook's parts, split at NUL bytes (the workbook, its
// relationships, the shared strings, the first sheet), packed by libzip into an uncompressed
// workbook: mutations reach the XML, the cell references and the table the reader builds.
#include <stdlib.h>
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "WorkbookCheck.h"

namespace {
const char* const kParts[] = {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml",
                              "xl/worksheets/sheet1.xml"};

// The parts packed as one zip, or nothing when libzip refuses (it does not for any bytes).
std::string Pack(const std::vector<std::string_view>& parts) {
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* mem = zip_source_buffer_create(nullptr, 0, 0, &ze);
  if (!mem) abort();
  zip_source_keep(mem);
  zip_t* z = zip_open_from_source(mem, ZIP_TRUNCATE, &ze);
  if (!z) abort();
  for (size_t i = 0; i < parts.size(); ++i) {
    zip_source_t* s = zip_source_buffer(z, parts[i].data(), parts[i].size(), 0);
    zip_int64_t at = s ? zip_file_add(z, kParts[i], s, ZIP_FL_OVERWRITE) : -1;
    if (at < 0) abort();
    zip_set_file_compression(z, static_cast<zip_uint64_t>(at), ZIP_CM_STORE, 0);
  }
  if (zip_close(z) != 0) abort();
  std::string out;
  zip_stat_t st;
  if (zip_source_stat(mem, &st) == 0 && zip_source_open(mem) == 0) {
    out.resize(static_cast<size_t>(st.size));
    zip_int64_t got = zip_source_read(mem, out.data(), out.size());
    zip_source_close(mem);
    if (got < 0 || static_cast<size_t>(got) != out.size()) abort();
  }
  zip_source_free(mem);
  zip_error_fini(&ze);
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < std::size(kParts)) {
    size_t nul = in.find('\0');
    if (nul == std::string_view::npos) break;
    parts.push_back(in.substr(0, nul));
    in.remove_prefix(nul + 1);
  }
  parts.push_back(in);  // a part left out is missing from the workbook
  std::string book = Pack(parts);
  ReadWorkbookAndCheck(book.data(), book.size());
  return 0;
}
