#pragma once
// Strict readings of numbers that people type (command-line flags, script lines): the whole
// text must be the number, and only finite numbers pass, so "2.5x", "nan" or "1e999" never
// slip through as something else.
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A whole number in decimal, with an optional leading '-'.
inline std::optional<int64_t> ParseWhole(std::string_view text) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// Any decimal number, infinities, NaN and out-of-range values included, as a person may type
// them ("1e999", "inf"). Hexadecimal and leading blanks or '+' are not numbers here.
// (strtod rather than from_chars: the web build's standard library lacks the floating one.)
inline std::optional<double> ParseNumberLike(std::string_view text) {
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' || text[0] == '.' ||
                        text[0] == 'i' || text[0] == 'I' || text[0] == 'n' || text[0] == 'N'))
    return std::nullopt;
  if (text.find_first_of("xXpP") != std::string_view::npos) return std::nullopt;
  std::string s(text);
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return std::nullopt;
  return v;
}

// A finite decimal number ("0.5", "-3", "1e-3").
inline std::optional<double> ParseFinite(std::string_view text) {
  std::optional<double> v = ParseNumberLike(text);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

}  // namespace engine
