#pragma once
// The device's country, as an upper-case ISO 3166 two-letter code ("BR", "TH"), or "" when
// unknown. The ad facade answers its getCountry with this, and the first-run language choice
// reads it from there. On the desktop it comes from the system locale (LC_ALL, LC_MESSAGES,
// then LANG, as the C library ranks them); a country set here (the --country flag) wins.
#include <optional>
#include <string>

namespace engine {

struct Locale {
  static std::string Country();
  // The country from a locale name such as "pt_BR.UTF-8" or "th_TH@calendar"; "" for "C",
  // "POSIX" or a name without a two-letter territory.
  static std::string CountryFromLocaleName(const std::string& name);
  // Overrides the system's country; accepts two ASCII letters (either case), refuses anything
  // else and keeps the previous value.
  static bool SetCountry(const std::string& code);
  static void ClearCountry();
};

}  // namespace engine
