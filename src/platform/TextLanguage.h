#pragma once
// The language the game's texts are written in, as a BCP 47 tag ("en", "th", "ja", "zh-Hans",
// "zh-Hant", "ko", "ar"). Text drawing needs it where the characters alone do not decide:
// Han characters take Japanese, Korean, simplified or traditional Chinese glyph forms, and
// line breaking follows the language's rules. Localisation sets it whenever the language
// changes; drawing reads it. Main thread only, like everything that draws.
#include <cstdint>
#include <string>

namespace engine {

struct TextLanguage {
  // An empty tag means "unknown": characters decide alone and line breaking uses the root rules.
  static void Set(const std::string& tag);
  static const std::string& Get();
  // Changes with every Set that changes the tag, so a cache can tell its entries are stale.
  static uint32_t Generation();
};

}  // namespace engine
