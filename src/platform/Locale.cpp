/*
 * Answers the country from an override if one is set, otherwise from the locale environment
 * variables. The environment is read again on each call, so clearing the override brings the
 * system's answer back.
 */
#include "platform/Locale.h"

#include <cctype>
#include <cstdlib>

namespace engine {
namespace {
std::optional<std::string>& Override() {
  static std::optional<std::string> code;
  return code;
}

bool TwoLetters(const std::string& s) {
  // The casts matter because isalpha is undefined for negative char values, which bytes above 127
  // can be.
  return s.size() == 2 && std::isalpha(static_cast<unsigned char>(s[0])) &&
         std::isalpha(static_cast<unsigned char>(s[1]));
}

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

std::string Locale::CountryFromLocaleName(const std::string& name) {
  // language[_territory][.codeset][@modifier]
  size_t us = name.find('_');
  if (us == std::string::npos) return "";
  size_t end = name.find_first_of(".@", us + 1);
  // For "pt_BR.UTF-8", us is 2 and end is 5, so two characters from 3 give "BR".
  std::string territory = name.substr(us + 1, end == std::string::npos ? std::string::npos : end - us - 1);
  return TwoLetters(territory) ? Upper(territory) : "";
}

std::string Locale::Country() {
  if (Override()) return *Override();
  // The first of these that is set and not empty decides, even when it names no country.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return CountryFromLocaleName(v);
  }
  return "";
}

bool Locale::SetCountry(const std::string& code) {
  // Checked before the store, so a refused code leaves the earlier override untouched.
  if (!TwoLetters(code)) return false;
  Override() = Upper(code);
  return true;
}

void Locale::ClearCountry() { Override().reset(); }

}  // namespace engine
