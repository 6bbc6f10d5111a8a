#pragma once
// The strings of the level file. They are compared exactly (case-sensitive) everywhere, so
// every board class takes them from here rather than spelling them again.
#include <array>
#include <string_view>

struct CellVocabulary {
  // ballType
  static constexpr std::string_view Colour = "e_colour";
  static constexpr std::string_view Cross = "e_cross";
  static constexpr std::string_view Change = "e_change";
  static constexpr std::string_view Thunder = "e_thunder";
  // ballColor
  static constexpr std::string_view Blue = "e_blue";
  static constexpr std::string_view Green = "e_green";
  static constexpr std::string_view Red = "e_red";
  static constexpr std::string_view Yellow = "e_yellow";
  // What colourless cells carry; the generator writes the same for its special balls.
  static constexpr std::string_view NoColour = "None";
  // gridType
  static constexpr std::string_view Common = "e_common";
  static constexpr std::string_view Ice = "e_ice";
  static constexpr std::string_view Obstruct = "e_obstruct";

  static constexpr std::array<std::string_view, 4> BallTypes = {Colour, Cross, Change, Thunder};
  static constexpr std::array<std::string_view, 4> ColourNames = {Blue, Green, Red, Yellow};
  static constexpr std::array<std::string_view, 3> GridTypes = {Common, Ice, Obstruct};
  // Everything the board can ever report to the targets.
  static constexpr std::array<std::string_view, 7> TargetTypes = {Blue,   Green,   Red, Yellow,
                                                                  Change, Thunder, Ice};

  template <size_t N>
  static constexpr bool In(const std::array<std::string_view, N>& set, std::string_view s) {
    for (auto v : set)
      if (v == s) return true;
    return false;
  }
  static constexpr bool IsBallType(std::string_view s) { return In(BallTypes, s); }
  static constexpr bool IsColourName(std::string_view s) { return In(ColourNames, s); }
  static constexpr bool IsGridType(std::string_view s) { return In(GridTypes, s); }
  static constexpr bool IsTargetType(std::string_view s) { return In(TargetTypes, s); }
};
