// orblink-exceltool: turns the translators' workbook into the table asset the game loads, and
// checks that the committed asset still matches the workbook.
//
//   orblink-exceltool [build] [WORKBOOK [ASSET]]   write ASSET from WORKBOOK
//   orblink-exceltool check [WORKBOOK [ASSET]]     exit 1 when ASSET differs from WORKBOOK
//   orblink-exceltool tsv [WORKBOOK]               print the first sheet as tab-separated text
//   orblink-exceltool from-tsv TSV WORKBOOK        write a workbook from tab-separated text
//
// Paths default to tools/lang/Language.xlsx and assets/DataAssets/LanguageConfig.json, so the
// tool is run from the repository's root. In tab-separated text a tab, a line break and a
// backslash inside a cell are written \t, \n and \\.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/exceltool/ExcelTool.h"
#include "platform/Log.h"

namespace {

// Joined without adding a separator, so the constants themselves have to carry the slash.
std::string DefaultWorkbook() { return std::string(ExcelConfig::excelsFolderPath) + ExcelConfig::workbookName; }
std::string DefaultAsset() { return std::string(ExcelConfig::assetPath) + ExcelConfig::assetName; }

// The backslash is escaped as well, so Unescape can tell a real tab from a typed \t. Carriage
// returns are dropped: a cell with CRLF breaks comes back with plain line feeds.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\\') out += "\\\\";
    else if (c != '\r') out += c;
  }
  return out;
}

// Fails on an unknown escape or a lone backslash at the end; out then holds only the part read so
// far.
bool Unescape(const std::string& s, std::string& out) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i == s.size()) return false;
    if (s[i] == 't') out += '\t';
    else if (s[i] == 'n') out += '\n';
    else if (s[i] == '\\') out += '\\';
    else return false;
  }
  return true;
}

// Returns 2, so a wrong command line can be told from the 1 of a failed or mismatching run.
int Usage() {
  std::cerr << "usage: orblink-exceltool [build] [WORKBOOK [ASSET]]\n"
               "       orblink-exceltool check [WORKBOOK [ASSET]]\n"
               "       orblink-exceltool tsv [WORKBOOK]\n"
               "       orblink-exceltool from-tsv TSV WORKBOOK\n";
  return 2;
}

// Build and Check both get their text here, so they agree on what the asset should contain. Errors
// are printed here, and callers only return 1.
std::optional<std::string> TableText(const std::string& workbook) {
  std::string error;
  auto items = ExcelTool::CreateItemArrayWithExcel(workbook, error);
  if (!items) {
    std::cerr << "orblink-exceltool: " << error << "\n";
    return std::nullopt;
  }
  ExcelManager table;
  table._dataArray = std::move(*items);
  return table.ToJson();
}

int Build(const std::string& workbook, const std::string& asset) {
  auto text = TableText(workbook);
  if (!text) return 1;
  // Opening truncates the asset, so it comes after the workbook has been read: a bad workbook
  // leaves the old asset as it was.
  std::ofstream out(asset, std::ios::binary | std::ios::trunc);
  out << *text;
  // Pushes buffered bytes out before the test below, so a full disk is noticed as well as a failed
  // open.
  out.flush();
  if (!out) {
    std::cerr << "orblink-exceltool: cannot write " << asset << "\n";
    return 1;
  }
  std::cout << "wrote " << asset << "\n";
  return 0;
}

int Check(const std::string& workbook, const std::string& asset) {
  auto text = TableText(workbook);
  if (!text) return 1;
  std::ifstream in(asset, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  // Copying through rdbuf leaves the state of in alone, so a failed open still shows here.
  if (!in) {
    std::cerr << "orblink-exceltool: cannot read " << asset << "\n";
    return 1;
  }
  // Compares byte for byte, so even a changed line ending counts as a difference.
  if (ss.str() != *text) {
    std::cerr << "orblink-exceltool: " << asset << " does not match " << workbook
              << "; run orblink-exceltool build\n";
    return 1;
  }
  std::cout << asset << " matches " << workbook << "\n";
  return 0;
}

int Tsv(const std::string& workbook) {
  int cols = 0, rows = 0;
  std::string error;
  auto sheet = ExcelTool::ReadExcel(workbook, cols, rows, error);
  if (!sheet) {
    std::cerr << "orblink-exceltool: " << error << "\n";
    return 1;
  }
  for (const auto& row : *sheet) {
    // The tab goes before each cell but the first, so empty cells keep their column and no tab is
    // added at the end.
    for (size_t c = 0; c < row.size(); ++c) std::cout << (c ? "\t" : "") << Escape(row[c]);
    std::cout << "\n";
  }
  return 0;
}

int FromTsv(const std::string& tsv, const std::string& workbook) {
  std::ifstream in(tsv, std::ios::binary);
  if (!in) {
    std::cerr << "orblink-exceltool: cannot read " << tsv << "\n";
    return 1;
  }
  ExcelTool::Rows rows;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    // The file is opened in binary, so the carriage return of a CRLF line has to be removed by
    // hand.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    size_t start = 0;
    // Runs one past the end so that the last cell is closed like the others: "a", tab, "b" closes
    // cells at i = 1 and i = 3. An empty line gives one empty cell, which keeps the row numbers in
    // step.
    for (size_t i = 0; i <= line.size(); ++i) {
      if (i < line.size() && line[i] != '\t') continue;
      std::string cell;
      // Unescaping comes after the split; done earlier, a \t inside a cell would become a
      // separator.
      if (!Unescape(line.substr(start, i - start), cell)) {
        std::cerr << "orblink-exceltool: " << tsv << ":" << lineNo << ": a backslash that is not \\t, \\n or \\\\\n";
        return 1;
      }
      cells.push_back(std::move(cell));
      start = i + 1;
    }
    rows.push_back(std::move(cells));
  }
  std::string error;
  // Written only once every line has parsed, so a bad line leaves an existing workbook untouched.
  if (!ExcelTool::WriteWorkbook(workbook, rows, error)) {
    std::cerr << "orblink-exceltool: " << error << "\n";
    return 1;
  }
  std::cout << "wrote " << workbook << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetLevel(engine::LogLevel::Warning);  // the per-cell lines only when asked
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string cmd = "build";
  // A first argument that is no command word is taken as the workbook path for build, so a
  // workbook named "check" needs a path such as ./check.
  if (!args.empty() && (args[0] == "build" || args[0] == "check" || args[0] == "tsv" || args[0] == "from-tsv")) {
    cmd = args[0];
    args.erase(args.begin());
  } else if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0].rfind("-", 0) == 0)) {
    return Usage();
  }
  if (cmd == "from-tsv") return args.size() == 2 ? FromTsv(args[0], args[1]) : Usage();
  if (cmd == "tsv") return args.size() <= 1 ? Tsv(args.empty() ? DefaultWorkbook() : args[0]) : Usage();
  if (args.size() > 2) return Usage();
  std::string workbook = args.size() > 0 ? args[0] : DefaultWorkbook();
  std::string asset = args.size() > 1 ? args[1] : DefaultAsset();
  // Only build and check get this far, since the other two commands returned above.
  return cmd == "check" ? Check(workbook, asset) : Build(workbook, asset);
}
