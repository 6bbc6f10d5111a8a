/*
 * Converts the table to and from its JSON text. Reading checks the shape level by level and builds
 * a local table that is returned only once the last cell has passed.
 */
#include "toolutil/ExcelManager.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

std::string ExcelManager::ToJson() const {
  std::string out = "{\"_dataArray\":[";
  for (size_t i = 0; i < _dataArray.size(); ++i) {
    // The separator goes before each row, so no comma trails the last; an empty table gives just
    // the brackets with a newline between them.
    out += i == 0 ? "\n" : ",\n";
    // dump throws if a cell is not valid UTF-8.
    out += json{{"Items", _dataArray[i].Items}}.dump();
  }
  out += "\n]}\n";
  return out;
}

std::optional<ExcelManager> ExcelManager::FromJson(const std::string& text, std::string& error) {
  json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    error = "not valid JSON";
    return std::nullopt;
  }
  if (!doc.is_object() || !doc.contains("_dataArray") || !doc["_dataArray"].is_array()) {
    error = "no \"_dataArray\" array";
    return std::nullopt;
  }
  ExcelManager m;
  const json& rows = doc["_dataArray"];
  m._dataArray.reserve(rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    const json& row = rows[r];
    if (!row.is_object() || !row.contains("Items") || !row["Items"].is_array()) {
      // Rows are counted from 0 in the messages, so "row 2" is the third.
      error = "row " + std::to_string(r) + " has no \"Items\" array";
      return std::nullopt;
    }
    ExcelItem item;
    for (const json& cell : row["Items"]) {
      if (!cell.is_string()) {
        error = "row " + std::to_string(r) + " holds a cell that is not text";
        return std::nullopt;
      }
      item.Items.push_back(cell.get<std::string>());
    }
    m._dataArray.push_back(std::move(item));
  }
  return m;
}
