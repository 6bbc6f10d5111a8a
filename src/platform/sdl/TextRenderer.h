#pragma once
// Text for the SDL backend. A label is laid out (fonts per script with fallback, fribidi's
// bidirectional order, ICU's line breaks, alignment, outline), each run is shaped and drawn by
// SDL_ttf through HarfBuzz, and the label is kept as a texture in a bounded cache, so a frame
// that shows the same labels as the last one rasterises nothing.
//
// The concerns live apart: TextFonts (files, faces, fallback), TextShaping (scripts, bidi,
// runs), TextLayout (line breaking and line assembly), TextCache (run and label caches).
// The game's language (TextLanguage) picks the CJK glyph forms and the line rules.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/DrawList.h"
#include "platform/sdl/TextFonts.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Rect;

namespace engine {

// What one run of a laid-out label is made of, as it is drawn.
struct TextRunInfo {
  FontFace face;
  std::string family;             // the face's family name, e.g. "Noto Sans Thai"
  std::string script;             // ISO 15924 tag SDL_ttf shapes it with
  bool rtl = false;
  std::string text;               // logical order, UTF-8
  int x = 0, width = 0;           // pixels from the line's left edge
  std::vector<uint32_t> glyphs;   // HarfBuzz's glyphs in visual order; 0 is .notdef
  uint32_t dottedCircle = 0;      // the face's glyph for a mark without base (0: none)
};

struct TextLineInfo {
  std::string text;               // the line's characters, logical order
  std::vector<TextRunInfo> runs;  // visual order, left to right
  int width = 0;
  bool rtl = false;               // its paragraph's direction
  int pixelSize = 0;              // drawn at; under the size asked where a word had to shrink
};

class TextRenderer {
 public:
  // `renderer` may be null: then only Rasterise() and the inspection calls work.
  explicit TextRenderer(SDL_Renderer* renderer, bool bold = true);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // False when not even the Latin font could be found; every draw is then skipped.
  bool ok() const;
  // True when SDL_ttf shapes through HarfBuzz (Debian's build does). Without it Arabic does
  // not join and right-to-left runs are not reversed; the renderer says so once at start.
  bool shaping() const;

  // The face that draws `cp` when it appears in `text` (the text and the language decide
  // the CJK region).
  FontFace FaceFor(char32_t cp, const std::string& text);
  // Code points of `text` that no installed font provides, and U+FFFD left by bad UTF-8.
  std::vector<char32_t> MissingGlyphs(const std::string& text);
  // The label's lines and runs as Rasterise() draws them, with HarfBuzz's glyphs per run.
  // Only text, fontSize, wrap and rect.w are used.
  std::vector<TextLineInfo> Inspect(const DrawCommand& text);

  // Lays out and rasterises a text command in its final colours into a new ARGB8888 surface
  // (the caller frees it with SDL_FreeSurface); null for empty text or when no font exists.
  // The surface holds every glyph: outlines, and the marks of Thai and Arabic that reach
  // above and below the Latin font's box, which Draw() aligns.
  // Only text, fontSize, color, align, outline*, wrap and rect.w are used.
  SDL_Surface* Rasterise(const DrawCommand& text);

  // Draws a text command into the renderer's current viewport, whose height is `viewHeight`
  // pixels (the command's rect is y-up inside it).
  void Draw(const DrawCommand& text, int viewHeight);

  // For a backend that blends into its own surface (SDL's software blitter is several times
  // slower than its own): labels are then kept as ARGB8888 pixels, not as SDL textures, and
  // drawn through Place() instead of Draw(). Set before the first label is made.
  void KeepPixels(bool keep);
  // The renderer draws are made with from now on (a window drawn in software makes a new one
  // when it is resized). Labels kept as SDL textures belonged to the old one and are dropped.
  void SetRenderer(SDL_Renderer* renderer);
  // The label's pixels and where they land (viewport pixels, y down), with the colour
  // modulation Draw() would give it (r, g, b, a); null when nothing is drawn.
  //
  // Once frames are counted (NextFrame), a label whose size is new and has not held for
  // kFramesToHold frames in a row (a pop-up growing in, a pulse) is not rasterised: its pixels
  // are those of the same label at the nearest size already made (a larger one first), and
  // `at` is larger or smaller than them, for the caller to stretch them to, as engines draw
  // text under a transform animation. `exact` asks for the label at its own size always (the
  // hidden panels' preparation).
  const SDL_Surface* Place(const DrawCommand& text, int viewHeight, SDL_Rect& at, uint8_t mod[4],
                           bool exact = false);
  // A new frame begins; the first call turns stretched stand-ins on.
  void NextFrame();
  static constexpr int kFramesToHold = 3;

  // Cache figures, for tests and tuning.
  size_t cachedTextures() const;
  size_t cachedBytes() const;
  size_t cachedRuns() const;
  uint64_t rasterisations() const;
  void SetCacheLimits(size_t maxEntries, size_t maxBytes);
  // Forgets the finished labels only (runs stay), or both.
  void ClearLabelCache();
  void ClearCache();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
