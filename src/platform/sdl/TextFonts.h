#pragma once
// Fonts for the text renderer: which installed file draws which script, the regional face of
// the CJK collection, open SDL_ttf handles by size, and glyph coverage for fallback.
//
// The files come from the fonts list asset "Fonts/fonts" (file names by script, in order of
// preference) and are found under the standard font folders; on Debian they are the Noto
// families of fonts-noto-core and fonts-noto-cjk:
//   Latin, Greek, Cyrillic, Vietnamese, Turkish  NotoSans
//   Thai                                         NotoSansThai (NotoLoopedThai second)
//   Arabic                                       NotoSansArabic (NotoNaskhArabic second)
//   Japanese, Korean, Chinese                    NotoSansCJK (.ttc, one face per region)
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// One font file per slot; a script's letters go to its slot's file.
enum class FontSlot : uint8_t { Latin, Thai, Arabic, Cjk };
constexpr int kFontSlotCount = 4;

// Han characters alone do not say which regional glyph forms to use; the game's language does.
// Text containing kana is always drawn Japanese, text containing Hangul always Korean.
enum class CjkRegion : uint8_t { Japanese, Korean, SimplifiedChinese, TraditionalChinese };

struct FontFace {
  std::string file;  // empty: no font found for this script
  int index = 0;     // face within a collection (.ttc)
  explicit operator bool() const { return !file.empty(); }
  bool operator==(const FontFace&) const = default;
};

class FontSet {
 public:
  // Needs SDL_ttf initialised for as long as it lives.
  explicit FontSet(bool bold);
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  bool Has(FontSlot slot) const { return !files_[Index(slot)].empty(); }
  FontFace Face(FontSlot slot, CjkRegion region);

  // An open handle at `px` pixels with an outline of `outline` pixels (0: none); null when the
  // slot has no file or the file cannot be opened. Handles stay valid, at their size, until
  // Trim(); after it a handle may be closed or set to another size.
  TTF_Font* Open(FontSlot slot, CjkRegion region, int px, int outline);
  // Closes the least recently used handles past the limit; call only between layouts.
  void Trim();

  bool Provides(FontSlot slot, char32_t cp);
  // The slot that draws `cp`: `preferred` when its font has the glyph, otherwise the first
  // other font that has it; nothing when no installed font has it.
  std::optional<FontSlot> Cover(FontSlot preferred, char32_t cp);

 private:
  static int Index(FontSlot s) { return static_cast<int>(s); }
  struct Handle {
    int slot, face, px, outline;
    TTF_Font* font;
    uint64_t lastUse;
  };
  TTF_Font* OpenFile(const std::string& file, int px, int face);
  // Font files mapped into memory, so FreeType reads glyphs without a system call each; CJK
  // glyph ids overflow SDL_ttf's small glyph cache and are loaded again and again.
  struct Mapping {
    std::string file;
    const void* data;
    size_t size;
  };
  std::vector<Mapping> mapped_;
  std::array<std::string, kFontSlotCount> files_;
  // Which face of the CJK collection is each region's, by family name: looked up on first use,
  // since opening every face of a 20 MB collection is a good part of start-up and most players
  // never see a CJK glyph.
  void FindCjkFaces();
  std::array<std::string, 4> cjkFamilies_;  // by CjkRegion, from the fonts list
  std::array<int, 4> cjkFace_{0, 1, 2, 3};  // by CjkRegion
  bool cjkFacesFound_ = false;
  std::vector<Handle> handles_;
  uint64_t clock_ = 0;
  uint64_t trimmedAt_ = 0;  // clock_ at the last Trim()
  // Small handles that answer "has this glyph?", one per slot, never evicted.
  std::array<TTF_Font*, kFontSlotCount> probe_{};
};

}  // namespace engine
