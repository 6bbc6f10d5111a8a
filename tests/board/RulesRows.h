#pragma once
// Boards for the rules' tests, written as rows of text, top row first: "r g b y" plain,
// "R G B Y" cross, "*" any-colour, "!" lightning, "#" wall, "?" unknown; a trailing "~" on a
// cell puts ice (3 hits) on it and marks its ball as built inside ice. Spaces are ignored.
#include <string>
#include <utility>
#include <vector>

#include "board/BoardRules.h"

namespace rulestest {

inline rules::Board Rows(const std::vector<std::string>& rows) {
  using rules::Cell;
  using rules::Kind;
  std::vector<std::vector<std::pair<Cell, bool>>> parsed;
  for (const std::string& line : rows) {
    std::vector<std::pair<Cell, bool>> row;
    for (char ch : line) {
      if (ch == ' ') continue;
      if (ch == '~') {
        if (!row.empty()) row.back().second = true;
        continue;
      }
      Cell c;
      auto colour = [](char x) {
        switch (x | 0x20) {
          case 'b': return CubeColor::Blue;
          case 'g': return CubeColor::Green;
          case 'r': return CubeColor::Red;
          default: return CubeColor::Yellow;
        }
      };
      switch (ch) {
        case 'b': case 'g': case 'r': case 'y': c = {Kind::Plain, colour(ch)}; break;
        case 'B': case 'G': case 'R': case 'Y': c = {Kind::Cross, colour(ch)}; break;
        case '*': c = {Kind::Any}; break;
        case '!': c = {Kind::Thunder}; break;
        case '#': c = {Kind::Wall}; break;
        default: c = {}; break;
      }
      row.push_back({c, false});
    }
    parsed.push_back(row);
  }
  rules::Board b;
  b.Reset(parsed.empty() ? 0 : int(parsed[0].size()), int(parsed.size()));
  for (int i = 0; i < b.h; ++i)
    for (int col = 0; col < b.w && col < int(parsed[size_t(i)].size()); ++col) {
      const int row = b.h - 1 - i;
      auto [cell, ice] = parsed[size_t(i)][size_t(col)];
      if (ice) {
        cell.iceBuilt = true;
        b.ice[size_t(b.Index(col, row))] = 3;
      }
      b.At(col, row) = cell;
    }
  return b;
}

}  // namespace rulestest
