/*
 * Turns an .xlsx workbook into rows of text, and rows of text into a new workbook, handling the
 * file as a zip of XML parts. Reading goes from the workbook part through its relationships to the
 * first sheet, then loads the shared strings before the cells, because cells may refer to them by
 * index. CreateItemArrayWithExcel works on that result and drops the header. Writing builds the
 * parts in memory before it opens the zip. Failures come back as nothing or false with the reason
 * in the caller's error string.
 */
#include "app/exceltool/ExcelTool.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <sstream>

#include "platform/Log.h"
#include "toolutil/LanguageType.h"

namespace {

// A sheet part larger than this is refused rather than read into memory; the game's workbook
// is a few hundred kilobytes.
constexpr zip_uint64_t kMaxPartSize = 64u << 20;
// The sheet is handed over as a full table of its extent. One cell far out (XFD1048576) in a
// file of a few kilobytes would make that table billions of cells and exhaust the memory, so an
// extent beyond this many cells is refused; the game's workbook spans a few thousand.
constexpr int64_t kMaxCells = 2000000;

// Frees the handle without writing anything back. The unique_ptr runs it on each early return of
// ReadExcel but not for a null handle, so a failed zip_open needs no cleanup.
struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

std::optional<std::string> ReadPart(zip_t* z, const std::string& name, std::string& error) {
  zip_stat_t st;
  zip_stat_init(&st);
  // The size field means something only when libzip marks it valid, so a part of unknown size is
  // treated like an absent one.
  if (zip_stat(z, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    error = "the workbook has no " + name;
    return std::nullopt;
  }
  if (st.size > kMaxPartSize) {
    error = name + " is larger than " + std::to_string(kMaxPartSize >> 20) + " MB";
    return std::nullopt;
  }
  zip_file_t* f = zip_fopen(z, name.c_str(), 0);
  if (!f) {
    error = "cannot open " + name + " in the workbook: " + zip_strerror(z);
    return std::nullopt;
  }
  std::string data(size_t(st.size), '\0');
  zip_int64_t got = zip_fread(f, data.data(), st.size);
  zip_fclose(f);
  // A short read is a failure too: the buffer starts as zero bytes, and an unread tail would
  // otherwise pass for part of the XML.
  if (got < 0 || zip_uint64_t(got) != st.size) {
    error = "cannot read " + name + " in the workbook";
    return std::nullopt;
  }
  return data;
}

// load_buffer copies the text into the document, so the caller's string need not outlive the
// document.
bool ParseXml(pugi::xml_document& doc, const std::string& text, const std::string& name,
              std::string& error) {
  // Keeps a cell that is nothing but spaces.
  pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(),
                                             pugi::parse_default | pugi::parse_ws_pcdata_single);
  if (!r) {
    error = name + " is not well-formed XML: " + r.description();
    return false;
  }
  return true;
}

// The local name of an element or attribute, without its namespace prefix.
const char* LocalName(const char* name) {
  const char* colon = std::strrchr(name, ':');
  return colon ? colon + 1 : name;
}

// Finds the first direct child with this local name. A miss gives a null node, which has no
// children of its own, so calls can be nested and the result checked once at the end.
pugi::xml_node Child(pugi::xml_node n, const char* local) {
  for (pugi::xml_node c : n.children())
    if (std::strcmp(LocalName(c.name()), local) == 0) return c;
  return {};
}

// The text of a string item or inline string: its plain text, or every run's text in order.
// Phonetic guides (rPh) are reading aids, not part of the text.
std::string ItemText(pugi::xml_node si) {
  std::string out;
  for (pugi::xml_node c : si.children()) {
    const char* n = LocalName(c.name());
    if (std::strcmp(n, "t") == 0) {
      out += c.text().get();
    } else if (std::strcmp(n, "r") == 0) {
      if (pugi::xml_node t = Child(c, "t")) out += t.text().get();
    }
  }
  return out;
}

// "BC12" -> column 54 (0-based) and row 12; false when the reference is not of that form.
bool ParseCellRef(const char* ref, int& col, int& row) {
  col = 0;
  const char* p = ref;
  while (*p >= 'A' && *p <= 'Z') {
    // Letters count as 1 to 26, with no zero. In BC12, B gives 2 and C gives 2 * 26 + 3 = 55,
    // which the subtraction at the end makes 54.
    col = col * 26 + (*p - 'A' + 1);
    // Checked inside the loop, as the row is below, so a long reference is refused before the int
    // can overflow.
    if (col > 16384) return false;
    ++p;
  }
  if (p == ref || *p == '\0') return false;
  row = 0;
  for (; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    row = row * 10 + (*p - '0');
    if (row > 1048576) return false;
  }
  col -= 1;
  return row >= 1;
}

// The zip path of the workbook's first worksheet, following the workbook's relationships.
std::optional<std::string> FirstSheetPath(zip_t* z, std::string& error) {
  auto wbText = ReadPart(z, "xl/workbook.xml", error);
  if (!wbText) return std::nullopt;
  pugi::xml_document wb;
  if (!ParseXml(wb, *wbText, "xl/workbook.xml", error)) return std::nullopt;
  pugi::xml_node sheet = Child(Child(Child(wb, "workbook"), "sheets"), "sheet");
  if (!sheet) {
    error = "the workbook lists no worksheet";
    return std::nullopt;
  }
  std::string rid;
  // The relationship id is the prefixed attribute, usually r:id. The prefix may vary, so only the
  // local name is compared, and the colon keeps a plain id from being taken for it.
  for (pugi::xml_attribute a : sheet.attributes())
    if (std::strcmp(LocalName(a.name()), "id") == 0 && std::strchr(a.name(), ':')) rid = a.value();
  auto relText = ReadPart(z, "xl/_rels/workbook.xml.rels", error);
  if (!relText) return std::nullopt;
  pugi::xml_document rels;
  if (!ParseXml(rels, *relText, "xl/_rels/workbook.xml.rels", error)) return std::nullopt;
  for (pugi::xml_node r : Child(rels, "Relationships").children()) {
    if (rid != r.attribute("Id").value()) continue;
    std::string target = r.attribute("Target").value();
    if (target.empty()) break;
    // A target is relative to the xl folder unless it starts with a slash, and zip entry names
    // carry no leading slash. Both worksheets/sheet1.xml and /xl/worksheets/sheet1.xml give
    // xl/worksheets/sheet1.xml.
    return target[0] == '/' ? target.substr(1) : "xl/" + target;
  }
  error = "the workbook's first worksheet (" + rid + ") has no part";
  return std::nullopt;
}

// Cells name these strings by position, so an item without text still takes a slot. A table that
// cannot be read or parsed gives an empty list, and the first cell that needs it then makes
// ReadExcel fail.
std::vector<std::string> SharedStrings(zip_t* z) {
  std::vector<std::string> out;
  if (zip_name_locate(z, "xl/sharedStrings.xml", 0) < 0) return out;  // only inline strings
  std::string error;
  auto text = ReadPart(z, "xl/sharedStrings.xml", error);
  pugi::xml_document doc;
  if (!text || !ParseXml(doc, *text, "xl/sharedStrings.xml", error)) return out;
  for (pugi::xml_node si : Child(doc, "sst").children())
    if (std::strcmp(LocalName(si.name()), "si") == 0) out.push_back(ItemText(si));
  return out;
}

}  // namespace

// Rows are 1-based and columns 0-based while cells are gathered. columnNum and rowNum are assigned
// only on success.
std::optional<ExcelTool::Rows> ExcelTool::ReadExcel(const std::string& filePath, int& columnNum,
                                                    int& rowNum, std::string& error) {
  int zerr = 0;
  ZipPtr z(zip_open(filePath.c_str(), ZIP_RDONLY, &zerr));
  if (!z) {
    // There is no archive to ask for a message here, so the code is wrapped in a zip_error_t,
    // which has to be released with zip_error_fini.
    zip_error_t ze;
    zip_error_init_with_code(&ze, zerr);
    error = filePath + " is not a readable workbook: " + zip_error_strerror(&ze);
    zip_error_fini(&ze);
    return std::nullopt;
  }
  auto sheetPath = FirstSheetPath(z.get(), error);
  if (!sheetPath) return std::nullopt;
  std::vector<std::string> shared = SharedStrings(z.get());
  auto sheetText = ReadPart(z.get(), *sheetPath, error);
  if (!sheetText) return std::nullopt;
  pugi::xml_document sheet;
  if (!ParseXml(sheet, *sheetText, *sheetPath, error)) return std::nullopt;

  // Cells by (row, column); spreadsheet programs leave empty cells and rows out.
  std::map<int, std::map<int, std::string>> cells;
  int maxCol = 0, maxRow = 0, rowIndex = 0;
  for (pugi::xml_node row : Child(Child(sheet, "worksheet"), "sheetData").children()) {
    if (std::strcmp(LocalName(row.name()), "row") != 0) continue;
    // A row without a number follows the one before it, or is row 1 at the start. Text that is no
    // number reads as 0 and fails the range check.
    rowIndex = row.attribute("r") ? row.attribute("r").as_int() : rowIndex + 1;
    if (rowIndex < 1 || rowIndex > 1048576) {
      error = *sheetPath + ": a row has no valid number";
      return std::nullopt;
    }
    // Starts one before the first column, so a leading cell without a reference lands in column 0.
    // A reference moves the position: after C4, the next cell without one is column 3, D.
    int colIndex = -1;
    for (pugi::xml_node c : row.children()) {
      if (std::strcmp(LocalName(c.name()), "c") != 0) continue;
      int refRow = rowIndex;
      if (pugi::xml_attribute ref = c.attribute("r")) {
        if (!ParseCellRef(ref.value(), colIndex, refRow) || refRow != rowIndex) {
          error = *sheetPath + ": cell reference '" + ref.value() + "' does not fit row " +
                  std::to_string(rowIndex);
          return std::nullopt;
        }
      } else {
        ++colIndex;
      }
      std::string type = c.attribute("t").value();
      std::string text;
      if (type == "inlineStr") {
        text = ItemText(Child(c, "is"));
      } else if (type == "s") {
        std::string v = Child(c, "v").text().get();
        char* end = nullptr;
        unsigned long i = std::strtoul(v.c_str(), &end, 10);
        // strtoul reads an empty string as 0 with nothing left over, so without the first test
        // such a cell would get the first shared string. The second test refuses trailing
        // characters, as in 3x.
        if (v.empty() || *end != '\0' || i >= shared.size()) {
          error = *sheetPath + ": cell " + c.attribute("r").value() + " names no shared string";
          return std::nullopt;
        }
        text = shared[i];
      } else if (type == "b") {
        text = std::string(Child(c, "v").text().get()) == "1" ? "TRUE" : "FALSE";
      } else {
        text = Child(c, "v").text().get();  // numbers, formula results and errors as written
      }
      // Blank cells do not widen the extent. colIndex has already moved, so a following cell
      // without a reference keeps its place.
      if (text.empty()) continue;
      cells[rowIndex][colIndex] = std::move(text);
      maxCol = std::max(maxCol, colIndex + 1);
      maxRow = std::max(maxRow, rowIndex);
    }
  }
  // Multiplied in 64 bits, since 1048576 rows of 16384 columns is about 17 billion. This has to
  // stay ahead of the allocation below.
  if (int64_t(maxRow) * maxCol > kMaxCells) {
    error = *sheetPath + ": the sheet spans " + std::to_string(maxRow) + " rows of " +
            std::to_string(maxCol) + " columns, more than " + std::to_string(kMaxCells) + " cells";
    return std::nullopt;
  }
  columnNum = maxCol;
  rowNum = maxRow;
  Rows rows(static_cast<size_t>(maxRow), std::vector<std::string>(static_cast<size_t>(maxCol)));
  for (auto& [r, cols] : cells)
    for (auto& [c, text] : cols) rows[size_t(r - 1)][size_t(c)] = std::move(text);
  return rows;
}

// A sheet with only a header gives an empty list, not a failure. A blank row between filled ones
// still makes an item, so sheet row 5 is always item 3.
std::optional<std::vector<ExcelItem>> ExcelTool::CreateItemArrayWithExcel(const std::string& filePath,
                                                                          std::string& error) {
  int columnNum = 0, rowNum = 0;
  auto rows = ReadExcel(filePath, columnNum, rowNum, error);
  if (!rows) return std::nullopt;
  std::vector<ExcelItem> items;
  for (int r = 1; r < rowNum; ++r) {
    ExcelItem item;
    item.Items.resize(LanguageTypes::Count);
    // Each row holds just columnNum cells, so without the second bound a narrow sheet would be
    // read past its end.
    for (int c = 0; c < LanguageTypes::Count && c < columnNum; ++c) {
      item.Items[size_t(c)] = (*rows)[size_t(r)][size_t(c)];
      engine::Log::Debug(item.Items[size_t(c)]);
    }
    items.push_back(std::move(item));
  }
  return items;
}

std::vector<std::string> ExcelTool::HeaderRow() {
  // Must stand in LanguageType order, as one index serves both lists. If Count grows without a
  // name here, the new slot is a null pointer that must not be appended to a string.
  static const char* kLanguages[LanguageTypes::Count] = {
      "English", "Italian", "Portuguese", "Japanese", "Thai", "Russian",
      "Malay", "Vietnamese", "Arabic", "Turkish", "Filipino", "Chinese (Simplified)",
      "German", "Indonesian", "Spanish", "French", "Chinese (Traditional)", "Korean"};
  std::vector<std::string> header;
  for (int i = 0; i < LanguageTypes::Count; ++i)
    header.push_back(std::string(LanguageTypes::Name(static_cast<LanguageType>(i))) + " " + kLanguages[i]);
  return header;
}

namespace {

// Reverses the letter arithmetic of ParseCellRef. For 54, n is 55: 54 % 26 = 2 gives C, then n =
// 54 / 26 = 2 gives B, then n is 0. Taking 1 off at each step makes 25 Z and 26 AA.
std::string ColumnName(size_t col) {
  std::string s;
  for (size_t n = col + 1; n > 0; n = (n - 1) / 26) s.insert(s.begin(), char('A' + (n - 1) % 26));
  return s;
}

std::string Serialise(const pugi::xml_document& doc) {
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw);
  return out.str();
}

// With a declaration already in the document, pugixml's save does not add its own.
pugi::xml_document NewPart() {
  pugi::xml_document doc;
  auto decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  decl.append_attribute("standalone") = "yes";
  return doc;
}

constexpr const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kPkgRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";

void AddRelationship(pugi::xml_node rels, const char* id, const char* type, const char* target) {
  auto r = rels.append_child("Relationship");
  r.append_attribute("Id") = id;
  r.append_attribute("Type") = type;
  r.append_attribute("Target") = target;
}

}  // namespace

// Part names recur in the content types, the relationship targets and the zip entries, so a
// renamed part has to change in all of them.
bool ExcelTool::WriteWorkbook(const std::string& filePath, const Rows& rows, std::string& error) {
  std::vector<std::pair<std::string, std::string>> parts;

  {
    auto doc = NewPart();
    auto types = doc.append_child("Types");
    types.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/content-types";
    auto def = [&](const char* ext, const char* ct) {
      auto d = types.append_child("Default");
      d.append_attribute("Extension") = ext;
      d.append_attribute("ContentType") = ct;
    };
    def("rels", "application/vnd.openxmlformats-package.relationships+xml");
    def("xml", "application/xml");
    auto over = [&](const char* part, const char* ct) {
      auto o = types.append_child("Override");
      o.append_attribute("PartName") = part;
      o.append_attribute("ContentType") = ct;
    };
    over("/xl/workbook.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
    over("/xl/worksheets/sheet1.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
    over("/xl/sharedStrings.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml");
    parts.emplace_back("[Content_Types].xml", Serialise(doc));
  }
  {
    auto doc = NewPart();
    auto rels = doc.append_child("Relationships");
    rels.append_attribute("xmlns") = kPkgRelNs;
    AddRelationship(rels, "rId1",
                    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
                    "xl/workbook.xml");
    parts.emplace_back("_rels/.rels", Serialise(doc));
  }
  {
    auto doc = NewPart();
    auto wb = doc.append_child("workbook");
    wb.append_attribute("xmlns") = kMainNs;
    wb.append_attribute("xmlns:r") = kRelNs;
    auto sheet = wb.append_child("sheets").append_child("sheet");
    sheet.append_attribute("name") = "Language";
    sheet.append_attribute("sheetId") = 1;
    // Matches the rId1 entry in the workbook's relationships below, the link FirstSheetPath
    // follows when reading.
    sheet.append_attribute("r:id") = "rId1";
    parts.emplace_back("xl/workbook.xml", Serialise(doc));
  }
  {
    auto doc = NewPart();
    auto rels = doc.append_child("Relationships");
    rels.append_attribute("xmlns") = kPkgRelNs;
    AddRelationship(rels, "rId1", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet",
                    "worksheets/sheet1.xml");
    AddRelationship(rels, "rId2",
                    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings",
                    "sharedStrings.xml");
    parts.emplace_back("xl/_rels/workbook.xml.rels", Serialise(doc));
  }
  {
    // Each distinct text is stored once, numbered by first appearance. Cells a, b, a write indexes
    // 0, 1, 0, with count 3 and uniqueCount 2. The pointers in strings stay valid because map
    // nodes do not move on insertion.
    std::map<std::string, size_t> index;
    std::vector<const std::string*> strings;
    size_t count = 0;
    auto sheetDoc = NewPart();
    auto ws = sheetDoc.append_child("worksheet");
    ws.append_attribute("xmlns") = kMainNs;
    auto data = ws.append_child("sheetData");
    for (size_t r = 0; r < rows.size(); ++r) {
      auto row = data.append_child("row");
      row.append_attribute("r") = r + 1;
      for (size_t c = 0; c < rows[r].size(); ++c) {
        const std::string& text = rows[r][c];
        if (text.empty()) continue;
        auto [it, added] = index.try_emplace(text, strings.size());
        if (added) strings.push_back(&it->first);
        ++count;
        auto cell = row.append_child("c");
        cell.append_attribute("r") = (ColumnName(c) + std::to_string(r + 1)).c_str();
        cell.append_attribute("t") = "s";
        cell.append_child("v").text() = it->second;
      }
    }
    auto sstDoc = NewPart();
    auto sst = sstDoc.append_child("sst");
    sst.append_attribute("xmlns") = kMainNs;
    sst.append_attribute("count") = count;
    sst.append_attribute("uniqueCount") = strings.size();
    for (const std::string* s : strings) {
      auto t = sst.append_child("si").append_child("t");
      // Without this attribute a reader may drop spaces at either end. The cast is needed because
      // isspace does not accept the negative values that UTF-8 bytes can have as plain char.
      if (!s->empty() && (std::isspace((unsigned char)s->front()) || std::isspace((unsigned char)s->back())))
        t.append_attribute("xml:space") = "preserve";
      t.text() = s->c_str();
    }
    parts.emplace_back("xl/worksheets/sheet1.xml", Serialise(sheetDoc));
    parts.emplace_back("xl/sharedStrings.xml", Serialise(sstDoc));
  }

  int zerr = 0;
  // A raw handle, because a successful zip_close frees it and a ZipPtr would then discard it
  // again.
  zip_t* z = zip_open(filePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
  if (!z) {
    error = "cannot create " + filePath;
    return false;
  }
  // The buffers stay alive until zip_close, which is when libzip reads them.
  for (const auto& [name, content] : parts) {
    zip_source_t* src = zip_source_buffer(z, content.data(), content.size(), 0);
    zip_int64_t idx = src ? zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
    if (idx < 0) {
      // zip_file_add takes over the source only when it succeeds. The message is fetched before
      // zip_discard, since it belongs to the archive.
      if (src) zip_source_free(src);
      error = "cannot add " + name + " to " + filePath + ": " + zip_strerror(z);
      zip_discard(z);
      return false;
    }
    zip_file_set_mtime(z, zip_uint64_t(idx), 315532800 + 86400, 0);  // 1980-01-02, the format's epoch
  }
  if (zip_close(z) != 0) {
    error = "cannot write " + filePath + ": " + zip_strerror(z);
    // A failed zip_close leaves the archive open, so it still has to be discarded.
    zip_discard(z);
    return false;
  }
  return true;
}
