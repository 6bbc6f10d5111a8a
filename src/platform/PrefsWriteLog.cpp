/*
 * Spells a key or a stored value as one word of plain characters, the first letter of a value
 * telling its kind.
 */
#include "platform/PrefsWriteLog.h"

#include <cstdio>

namespace engine {

std::string WriteLogKey(const std::string& key) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(key.size() * 2);
  // Read as unsigned, a byte above 127 still gives indices from 0 to 15; "Az" becomes 417a.
  for (unsigned char c : key) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string WriteLogValue(const PlayerPrefs::Entry& value) {
  switch (value.kind) {
    case PlayerPrefs::Kind::Int: return "i" + std::to_string(value.i);
    case PlayerPrefs::Kind::Float: {
      char buf[40];
      // 17 significant digits bring back the same finite double when parsed.
      std::snprintf(buf, sizeof buf, "f%.17g", value.f);
      return buf;
    }
    case PlayerPrefs::Kind::String: return "s" + WriteLogKey(value.s);
  }
  return "?";
}

}  // namespace engine
