#pragma once
// The languages the game knows. A value is also the language's column in the translation table,
// so the order is part of the table's format: append, never reorder.
//
// Columns ID and My have no language name of their own in the chooser (it shows the member's
// name). ID holds Italian and My holds Malay; tools/lang/README.md says why.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class LanguageType : int32_t {
  En = 0,
  ID = 1,
  PT = 2,
  JP = 3,
  Thai = 4,
  Ru = 5,
  My = 6,
  Vi = 7,
  Ar = 8,
  Tr = 9,
  Phi = 10,
  CN = 11,
  De = 12,
  IDN = 13,
  Es = 14,
  Fr = 15,
  TW = 16,
  Kr = 17,
};

namespace LanguageTypes {

constexpr int Count = 18;

// The member's own name ("En", "Thai"): the image folder under Imgs/ and the --lang value.
std::string_view Name(LanguageType t);
// What the language chooser shows for the language.
std::string_view ChooserLabel(LanguageType t);
// The language's BCP 47 tag ("th", "zh-Hant"), which text drawing needs for the glyph forms
// of Han characters and for the line-break rules.
std::string_view TextTag(LanguageType t);
// The member with this exact name; nothing for any other text.
std::optional<LanguageType> FromName(std::string_view name);
// The member with this value; nothing outside 0..Count-1 (a damaged stored value).
std::optional<LanguageType> FromValue(long long value);

constexpr int Index(LanguageType t) { return static_cast<int>(t); }

}  // namespace LanguageTypes
