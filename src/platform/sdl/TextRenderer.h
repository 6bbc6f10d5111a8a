#pragma once
// Text for the SDL backend. A label is laid out once (font per script, right-to-left runs,
// word wrap, alignment, outline), rasterised into a texture and kept in a bounded cache, so a
// frame that shows the same labels as the last one rasterises nothing.
//
// Fonts are Debian's Noto families, found under the standard font folders:
//   Latin, Greek, Cyrillic, Vietnamese  NotoSans
//   Thai                                NotoSansThai (NotoLoopedThai as a second choice)
//   Arabic                              NotoSansArabic (NotoNaskhArabic as a second choice)
//   Japanese, Korean, Chinese           NotoSansCJK (.ttc, one face per region)
// A code point the script's font lacks is drawn from the first other font that has it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/DrawList.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

// Han characters alone do not say which regional glyph forms to use; the game's language does.
// Text containing kana is always drawn Japanese, text containing Hangul always Korean.
enum class CjkRegion { Japanese, Korean, SimplifiedChinese, TraditionalChinese };

struct FontFace {
  std::string file;  // empty: no font found for this script
  int index = 0;     // face within a collection (.ttc)
  explicit operator bool() const { return !file.empty(); }
};

class TextRenderer {
 public:
  // `renderer` may be null: then only Rasterise() works (tests, tools).
  explicit TextRenderer(SDL_Renderer* renderer, bool bold = true);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // False when not even the Latin font could be found; every draw is then skipped.
  bool ok() const;
  // True when SDL_ttf shapes through HarfBuzz; otherwise Arabic is shaped here with
  // presentation forms.
  bool shaping() const;
  // Turns HarfBuzz shaping off (or back on, where SDL_ttf has it), so the presentation-form
  // path can be seen and tested on any build. Clears the cache.
  void SetShaping(bool useHarfBuzz);

  void SetCjkRegion(CjkRegion region);
  CjkRegion cjkRegion() const;

  // The face that draws `cp` when it appears in `text` (the text decides the CJK region).
  FontFace FaceFor(char32_t cp, const std::string& text) const;
  // Code points of `text` that no installed font provides.
  std::vector<char32_t> MissingGlyphs(const std::string& text);

  // Lays out and rasterises a text command in its final colours into a new ARGB8888 surface
  // (the caller frees it with SDL_FreeSurface); null for empty text or when no font exists.
  // Only text, fontSize, color, align, outline*, wrap and rect.w are used.
  SDL_Surface* Rasterise(const DrawCommand& text);

  // Draws a text command into the renderer's current viewport, whose height is `viewHeight`
  // pixels (the command's rect is y-up inside it).
  void Draw(const DrawCommand& text, int viewHeight);

  // Cache figures, for tests and tuning.
  size_t cachedTextures() const;
  size_t cachedBytes() const;
  uint64_t rasterisations() const;
  void SetCacheLimits(size_t maxEntries, size_t maxBytes);
  void ClearCache();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

namespace textshape {
// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(const std::string& s);
std::string EncodeUtf8(const std::u32string& s);
// Contextual Arabic forms (isolated, initial, medial, final) and the lam-alef ligatures from
// the Presentation Forms-B block, in logical order. Used when SDL_ttf has no HarfBuzz.
std::u32string ShapeArabicPresentationForms(const std::u32string& s);
}  // namespace textshape

}  // namespace engine
