#pragma once
// The translation table as the game ships it: rows of cells in LanguageType order, cell 0 being
// the English text and the row's key. The build-time converter writes it from the workbook; the
// game reads it as the text asset "DataAssets/LanguageConfig".
#include <optional>
#include <string>
#include <vector>

// One row of the table.
struct ExcelItem {
  std::vector<std::string> Items;
  bool operator==(const ExcelItem&) const = default;
};

struct ExcelManager {
  std::vector<ExcelItem> _dataArray;
  bool operator==(const ExcelManager&) const = default;

  // The asset's text: {"_dataArray":[{"Items":[...]}, ...]}, one row per line so a changed
  // translation shows as a one-line diff.
  std::string ToJson() const;
  // Nothing (and `error` says why) unless the text is exactly that shape: an object holding a
  // "_dataArray" array of objects whose "Items" are arrays of strings. A half-read table is
  // never returned, so a damaged asset cannot leave some texts translated and others shifted.
  static std::optional<ExcelManager> FromJson(const std::string& text, std::string& error);
};
