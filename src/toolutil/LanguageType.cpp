/*
 * Maps each language to its name, chooser label and text tag through constant tables indexed by
 * the enum value, and turns names and stored numbers back into languages.
 */
#include "toolutil/LanguageType.h"

#include <cassert>

namespace LanguageTypes {
namespace {
// One row per language. An array given too few rows still compiles and leaves empty strings at the
// end, so a new language needs a row here and a tag in TextTag.
struct Entry {
  std::string_view name;
  std::string_view label;
};
// In value order; the chooser shows the member's own name where the language has no label.
constexpr std::array<Entry, Count> kEntries{{
    {"En", "English"},
    {"ID", "ID"},
    {"PT", "Portugal"},
    {"JP", "日本"},
    {"Thai", "ประเทศไทย"},
    {"Ru", "Éguó"},
    {"My", "My"},
    {"Vi", "Việt Nam"},
    {"Ar", "Ar"},
    {"Tr", "Tr"},
    {"Phi", "Pilipinas"},
    {"CN", "CN"},
    {"De", "Deutschland"},
    {"IDN", "Indonesia"},
    {"Es", "España"},
    {"Fr", "France"},
    {"TW", "台灣"},
    {"Kr", "대한민국"},
}};

// Without asserts, a value outside the table falls back to row 0, English.
const Entry& At(LanguageType t) {
  int i = Index(t);
  assert(i >= 0 && i < Count && "a LanguageType outside the table");
  if (i < 0 || i >= Count) i = 0;
  return kEntries[size_t(i)];
}
}  // namespace

std::string_view Name(LanguageType t) { return At(t).name; }
std::string_view ChooserLabel(LanguageType t) { return At(t).label; }

std::string_view TextTag(LanguageType t) {
  // In value order. ID holds Italian and My Malay; Phi is Filipino.
  static constexpr std::array<std::string_view, Count> kTags{
      "en", "it", "pt", "ja", "th", "ru", "ms", "vi", "ar",
      "tr", "fil", "zh-Hans", "de", "id", "es", "fr", "zh-Hant", "ko"};
  int i = Index(t);
  assert(i >= 0 && i < Count && "a LanguageType outside the table");
  return kTags[size_t(i >= 0 && i < Count ? i : 0)];
}

std::optional<LanguageType> FromName(std::string_view name) {
  // The comparison is exact, so "en" finds nothing.
  for (int i = 0; i < Count; ++i)
    if (kEntries[size_t(i)].name == name) return static_cast<LanguageType>(i);
  return std::nullopt;
}

std::optional<LanguageType> FromValue(long long value) {
  // The range is tested before narrowing; 4294967296 cut to 32 bits would otherwise pass as 0,
  // English.
  if (value < 0 || value >= Count) return std::nullopt;
  return static_cast<LanguageType>(value);
}

}  // namespace LanguageTypes
