#pragma once
// Ball colours. The value names double as pool keys of the ball templates, so they are spelt
// exactly as the pool expects ("Linght" included) and must not be renamed.
#include <array>
#include <optional>
#include <string>
#include <string_view>

enum class CubeColor : int {
  Blue = 0,
  Green = 1,
  Red = 2,
  Yellow = 3,
  Any = 4,     // template slot of the any-colour ball; never a record's colour
  Linght = 5,  // template slot of the lightning ball; never a record's colour
  AM = 6,
  PP = 7,
  none = 8,  // colourless: special balls, walls and unknown colour names
};

inline constexpr int kCubeColorCount = 9;

inline constexpr std::array<std::string_view, kCubeColorCount> kCubeColorNames = {
    "Blue", "Green", "Red", "Yellow", "Any", "Linght", "AM", "PP", "none"};

// The value's own name, which is also its pool key. Out-of-range values read as "none" so a
// corrupted value can never index past the table.
constexpr std::string_view CubeColorName(CubeColor c) {
  int v = static_cast<int>(c);
  return (v >= 0 && v < kCubeColorCount) ? kCubeColorNames[v] : kCubeColorNames[8];
}

// Exact, case-sensitive inverse of CubeColorName; nullopt for anything else.
constexpr std::optional<CubeColor> CubeColorFromName(std::string_view name) {
  for (int v = 0; v < kCubeColorCount; ++v)
    if (kCubeColorNames[v] == name) return static_cast<CubeColor>(v);
  return std::nullopt;
}

// Level-file colour names ("e_blue" ...) to colours. Anything else, "None" and capitalised
// spellings included, is colourless: such a ball links only through any-colour balls.
constexpr CubeColor GetCubeColorEnum(std::string_view type) {
  if (type == "e_blue") return CubeColor::Blue;
  if (type == "e_green") return CubeColor::Green;
  if (type == "e_red") return CubeColor::Red;
  if (type == "e_yellow") return CubeColor::Yellow;
  return CubeColor::none;
}

// The colour name the board reports to the targets; "none" for every non-ball colour.
inline std::string GetCubeColorToString(CubeColor c) {
  switch (c) {
    case CubeColor::Blue: return "e_blue";
    case CubeColor::Green: return "e_green";
    case CubeColor::Red: return "e_red";
    case CubeColor::Yellow: return "e_yellow";
    default: return "none";
  }
}

// True for the four colours a ball record can carry.
constexpr bool IsBallColor(CubeColor c) {
  return c == CubeColor::Blue || c == CubeColor::Green || c == CubeColor::Red ||
         c == CubeColor::Yellow;
}
