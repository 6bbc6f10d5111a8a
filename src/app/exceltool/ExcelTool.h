#pragma once
// The build-time converter from the translators' workbook to the table asset the game loads.
// The workbook is an Office Open XML spreadsheet (.xlsx); only its first worksheet is read,
// its first row is a header, and every later row is one table row whose cells 0..17 are the
// texts in LanguageType order. Reading goes through libzip and pugixml.
#include <optional>
#include <string>
#include <vector>

#include "toolutil/ExcelManager.h"

// Where the tool finds its inputs and puts its output when run from the repository's root.
struct ExcelConfig {
  static constexpr const char* excelsFolderPath = "tools/lang/";
  static constexpr const char* imgFolderPath = "assets/Imgs/";
  static constexpr const char* assetPath = "assets/DataAssets/";
  static constexpr const char* workbookName = "Language.xlsx";
  static constexpr const char* assetName = "LanguageConfig.json";
};

class ExcelTool {
 public:
  using Rows = std::vector<std::vector<std::string>>;

  // The first worksheet as text, one vector per row (header included), each padded to
  // `columnNum` cells; `columnNum` and `rowNum` are the sheet's extent (the last used column
  // and row). Nothing, with `error` set, when the file is not a readable workbook.
  static std::optional<Rows> ReadExcel(const std::string& filePath, int& columnNum, int& rowNum,
                                       std::string& error);

  // The table rows of the workbook: every row after the header, cells 0..17 whatever the
  // sheet's own column count (missing cells are empty). Each cell is also written to the
  // engine log at debug level.
  static std::optional<std::vector<ExcelItem>> CreateItemArrayWithExcel(const std::string& filePath,
                                                                         std::string& error);

  // Writes `rows` (header first) as the only worksheet of a new workbook with shared strings,
  // the way spreadsheet programs save one. Entries carry a fixed time, so the same rows give
  // the same bytes.
  static bool WriteWorkbook(const std::string& filePath, const Rows& rows, std::string& error);

  // The header row the game's workbook carries: each column's member name and language.
  static std::vector<std::string> HeaderRow();
};
