#pragma once
// Strict readings of numbers that people type (command-line flags, script lines): the whole
// text must be the number, and only finite numbers pass, so "2.5x", "nan" or "1e999" never
// slip through as something else.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// A whole number in decimal, with an optional leading '-'.
inline std::optional<int64_t> ParseWhole(std::string_view text) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// A finite decimal number ("0.5", "-3", "1e-3").
inline std::optional<double> ParseFinite(std::string_view text) {
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

}  // namespace engine
