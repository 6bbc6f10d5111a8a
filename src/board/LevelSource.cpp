#include "board/LevelSource.h"

#include <cassert>
#include <cstdint>
#include <map>
#include <random>
#include <sstream>

#include "board/CellVocabulary.h"

namespace {

// One set of blanks for trimming, stripping and splitting: a line of only a vertical tab or a
// form feed is blank to all three, so no line that is not blank has no word.
constexpr std::string_view kSpace = " \t\r\n\v\f";

// Text that is all blanks gives an empty string, which Compile takes as a blank line. Once a first
// non-blank is found, the search for the last one cannot fail.
std::string Trim(std::string_view s) {
  size_t a = s.find_first_not_of(kSpace);
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(kSpace);
  return std::string(s.substr(a, b - a + 1));
}

// Makes one character equal one cell: "r r g" becomes "rrg", so row lengths can be compared with
// the width directly.
std::string StripSpaces(std::string_view s) {
  std::string out;
  for (char c : s)
    if (kSpace.find(c) == std::string_view::npos) out.push_back(c);
  return out;
}

// Runs of blanks give no empty words. For "seed 3", a is 0 and b is 4, then a is 5 and b is npos,
// so the last word takes the rest of the string.
std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> w;
  for (size_t a = s.find_first_not_of(kSpace); a != std::string::npos;) {
    size_t b = s.find_first_of(kSpace, a);
    w.push_back(s.substr(a, b == std::string::npos ? std::string::npos : b - a));
    a = b == std::string::npos ? b : s.find_first_not_of(kSpace, b);
  }
  return w;
}

// Accepts digits only, so a sign, a blank or an empty string fails. Six digits at most keep the
// value within 999999, which cannot overflow the int. On failure out keeps its old value.
bool ToInt(const std::string& s, int& out) {
  if (s.empty() || s.size() > 6) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

const std::map<std::string, std::string>& TargetAliases() {
  static const std::map<std::string, std::string> m = {
      {"red", "e_red"},       {"blue", "e_blue"},       {"green", "e_green"},
      {"yellow", "e_yellow"}, {"any", "e_change"},      {"thunder", "e_thunder"},
      {"ice", "e_ice"},       {"lightning", "e_thunder"}};
  return m;
}

// Both cases give the same colour, since the caller reads the ball type from the case. Any other
// letter gives an empty name.
std::string ColourOfLetter(char c) {
  switch (c) {
    case 'b': case 'B': return std::string(CellVocabulary::Blue);
    case 'g': case 'G': return std::string(CellVocabulary::Green);
    case 'r': case 'R': return std::string(CellVocabulary::Red);
    case 'y': case 'Y': return std::string(CellVocabulary::Yellow);
    default: return {};
  }
}

// The reverse of ColourOfLetter, with a capital for a cross ball: 'r' - 'a' + 'A' is 'R'. The '?'
// for an unknown colour skips that shift, which would turn it into a control character.
char LetterOfColour(const std::string& name, bool cross) {
  char c = name == CellVocabulary::Blue     ? 'b'
           : name == CellVocabulary::Green  ? 'g'
           : name == CellVocabulary::Red    ? 'r'
           : name == CellVocabulary::Yellow ? 'y'
                                            : '?';
  return cross && c != '?' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

LevelSourceResult LevelSource::Compile(std::string_view text, int levelNumber,
                                       std::string_view sourceName) {
  LevelSourceResult res;
  auto err = [&](int line, const std::string& m) {
    res.errors.push_back(std::string(sourceName) + ":" + std::to_string(line) + ": " + m);
  };

  Root r;
  r.name = "Level " + std::to_string(levelNumber);
  bool haveSize = false;
  int seed = 0;
  std::string colours = "rgby";
  std::vector<std::pair<int, std::string>> grid, ice;  // (line number, row text)
  enum { Header, Grid, Ice } section = Header;

  std::istringstream in{std::string(text)};
  std::string raw;
  // The number advances on blank and comment lines too, so messages match the line numbers an
  // editor shows.
  for (int ln = 1; std::getline(in, raw); ++ln) {
    std::string line = Trim(raw);
    if (line.empty()) continue;
    // '#' is also a wall, so comments are only allowed above the grid.
    if (section == Header && line[0] == '#') continue;
    // The section words must stand alone on their line. Nothing leads back to the header, so a
    // header line placed below the grid is read as a row.
    if (line == "grid") { section = Grid; continue; }
    if (line == "ice") { section = Ice; continue; }
    if (section == Grid) { grid.emplace_back(ln, StripSpaces(line)); continue; }
    if (section == Ice) { ice.emplace_back(ln, StripSpaces(line)); continue; }

    auto w = Words(line);
    assert(!w.empty() && "a trimmed line that is not blank has a word");
    if (w[0] == "name") {
      r.name = Trim(line.substr(4));
    } else if (w[0] == "seed") {
      if (w.size() != 2 || !ToInt(w[1], seed)) err(ln, "seed needs one whole number");
    } else if (w[0] == "colors") {
      colours = w.size() == 2 ? w[1] : "";
      bool ok = !colours.empty();
      // Only lower-case letters pass. Repeats are allowed and weight the draw: "rrg" makes red
      // twice as likely as green.
      for (char c : colours) ok = ok && std::string("bgry").find(c) != std::string::npos;
      if (!ok) err(ln, "colors needs letters from bgry, e.g. \"colors rgb\"");
    } else if (w[0] == "size") {
      haveSize = true;
      size_t k = 0;
      // Past the last word this gives an empty string, which ToInt refuses, so a line ending in
      // "moves" becomes an error instead of an out-of-range read.
      auto next = [&]() -> std::string { return k < w.size() ? w[k++] : std::string(); };
      while (k < w.size()) {
        std::string key = next();
        if (key == "size") {
          std::string s = next();
          size_t x = s.find('x');
          if (x == std::string::npos || !ToInt(s.substr(0, x), r.w) || !ToInt(s.substr(x + 1), r.h))
            err(ln, "size must look like 7x9, got \"" + s + "\"");
        } else if (key == "moves") {
          if (!ToInt(next(), r.step)) err(ln, "moves needs a whole number");
        } else if (key == "targets") {
          // Takes every remaining word on the line, so "moves" has to come before "targets"; after
          // it, the word would be read as a bad target.
          while (k < w.size()) {
            std::string t = next();
            size_t c = t.find(':');
            LevelTarget lt;
            std::string type = c == std::string::npos ? t : t.substr(0, c);
            auto alias = TargetAliases().find(type);
            // A name that is not an alias is kept as written, which is how the e_ names get
            // through to the check below.
            lt.targetType = alias != TargetAliases().end() ? alias->second : type;
            if (c == std::string::npos || !ToInt(t.substr(c + 1), lt.number)) {
              err(ln, "target must look like red:20, got \"" + t + "\"");
              continue;
            }
            if (!CellVocabulary::IsTargetType(lt.targetType))
              err(ln, "unknown target \"" + type + "\"");
            r.levelTargetList.push_back(lt);
          }
        } else {
          err(ln, "unknown header word \"" + key + "\"");
        }
      }
    } else {
      err(ln, "unknown line \"" + line + "\"");
    }
  }

  if (!haveSize) err(0, "missing header line \"size WxH moves N targets ...\"");
  if (static_cast<int>(grid.size()) != r.h)
    err(grid.empty() ? 0 : grid.front().first,
        "grid has " + std::to_string(grid.size()) + " rows, size says " + std::to_string(r.h));
  if (!ice.empty() && static_cast<int>(ice.size()) != r.h)
    err(ice.front().first,
        "ice layer has " + std::to_string(ice.size()) + " rows, size says " + std::to_string(r.h));
  // The cell pass relies on this return: past it, each row index is valid in grid and in a
  // non-empty ice layer, and colours is not empty, so the modulo below never divides by zero.
  if (!res.errors.empty()) return res;

  // A fixed engine and raw draws keep random cells the same on every compiler and library.
  std::mt19937 rng(static_cast<std::uint32_t>(levelNumber) * 7919u +
                   static_cast<std::uint32_t>(seed));
  for (int row = 0; row < r.h; ++row) {
    const auto& [ln, cells] = grid[row];
    if (static_cast<int>(cells.size()) != r.w) {
      err(ln, "row has " + std::to_string(cells.size()) + " cells, size says " + std::to_string(r.w));
      continue;
    }
    const std::string* iceRow = ice.empty() ? nullptr : &ice[row].second;
    if (iceRow && static_cast<int>(iceRow->size()) != r.w) {
      err(ice[row].first, "ice row has " + std::to_string(iceRow->size()) + " cells, size says " +
                              std::to_string(r.w));
      // Drops only the ice of this row, so its cells are still checked without reading past the
      // short text.
      iceRow = nullptr;
    }
    for (int col = 0; col < r.w; ++col) {
      char c = cells[col];
      bool iced = false;
      if (iceRow) {
        char m = (*iceRow)[col];
        if (m == '~')
          iced = true;
        else if (m != '.')
          err(ice[row].first, std::string("ice layer uses ~ and ., got '") + m + "'");
      }
      // The starting record is a plain ball with no colour, and each case changes only what
      // differs. Walls, any-colour and lightning balls therefore keep NoColour, as LevelValidator
      // expects of those two balls.
      GridData g{std::string(CellVocabulary::Colour), std::string(CellVocabulary::NoColour),
                 std::string(CellVocabulary::Common)};
      if (c == '.') {
        // With "rgby", a draw of 10 gives index 2, blue. Only '.' cells draw, so turning a fixed
        // cell into '.' or back shifts every random cell after it.
        g.ballColor = ColourOfLetter(colours[rng() % colours.size()]);
      } else if (std::string("bgry").find(c) != std::string::npos) {
        g.ballColor = ColourOfLetter(c);
      } else if (std::string("BGRY").find(c) != std::string::npos) {
        g.ballType = CellVocabulary::Cross;
        g.ballColor = ColourOfLetter(c);
      } else if (c == '*') {
        g.ballType = CellVocabulary::Change;
      } else if (c == '!') {
        g.ballType = CellVocabulary::Thunder;
      } else if (c == '#') {
        g.gridType = CellVocabulary::Obstruct;
      } else {
        err(ln, std::string("unknown cell '") + c + "' (use b g r y, B G R Y, *, !, #, .)");
      }
      if (iced) {
        // Ice replaces gridType and leaves no room for a wall, and a special ball under it is
        // refused. A '.' cell passes, as it is already a plain ball here.
        if (g.gridType != CellVocabulary::Common || g.ballType != CellVocabulary::Colour)
          err(ice[row].first, std::string("only a plain ball can be under ice, cell is '") + c + "'");
        g.gridType = CellVocabulary::Ice;
      }
      // Records are appended row by row from the top, so a cell's index is row * w + col.
      r.gridDataList.push_back(std::move(g));
    }
  }
  if (res.errors.empty()) res.root = std::move(r);
  return res;
}

std::string LevelSource::Decompile(const Root& r) {
  std::ostringstream out;
  out << "name " << r.name << "\n";
  out << "size " << r.w << "x" << r.h << " moves " << r.step << " targets";
  for (const auto& t : r.levelTargetList) {
    std::string type = t.targetType;
    // Skipping "lightning" leaves one alias for each full name, so the output does not depend on
    // map order. A type with no alias is written in full, which Compile also accepts.
    for (const auto& [alias, full] : TargetAliases())
      if (full == t.targetType && alias != "lightning") type = alias;
    out << " " << type << ":" << t.number;
  }
  out << "\ngrid\n";
  bool anyIce = false;
  // Stops at the shorter of the stated size and the list, so a short list is never read past its
  // end.
  for (int i = 0; i < r.w * r.h && i < static_cast<int>(r.gridDataList.size()); ++i) {
    const GridData& g = r.gridDataList[i];
    char c = '?';
    // Wall and ice are tested before the ball type because gridType decides the symbol. An iced
    // cell is written as its plain letter here and gets its ~ in the ice layer below.
    if (g.gridType == CellVocabulary::Obstruct) c = '#';
    else if (g.gridType == CellVocabulary::Ice) { c = LetterOfColour(g.ballColor, false); anyIce = true; }
    else if (g.ballType == CellVocabulary::Change) c = '*';
    else if (g.ballType == CellVocabulary::Thunder) c = '!';
    else c = LetterOfColour(g.ballColor, g.ballType == CellVocabulary::Cross);
    // Ends the line after each full row: with w = 7, index 6 gives 7 % 7 == 0. A width of 0 never
    // enters the loop, so it is never a divisor.
    out << c << ((i + 1) % r.w == 0 ? "\n" : " ");
  }
  // The layer is written in full or left out, because Compile refuses an ice layer with fewer rows
  // than the grid.
  if (anyIce) {
    out << "ice\n";
    for (int i = 0; i < r.w * r.h && i < static_cast<int>(r.gridDataList.size()); ++i)
      out << (r.gridDataList[i].gridType == CellVocabulary::Ice ? '~' : '.')
          << ((i + 1) % r.w == 0 ? "\n" : " ");
  }
  return out.str();
}
