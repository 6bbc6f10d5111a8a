#pragma once
// From code points to runs SDL_ttf can shape: each character's script and font (with fallback
// to any installed font that has the glyph), bidirectional levels and visual order through
// fribidi, and runs of one font, script and direction. HarfBuzz, inside SDL_ttf, shapes each
// run: joining, ligatures, mark placement and the right-to-left glyph order within a run.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl/TextFonts.h"

namespace engine {

namespace textshape {
// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(const std::string& s);
std::string EncodeUtf8(const std::u32string& s);
}  // namespace textshape

struct CharInfo {
  int script = 0;        // resolved ICU script code (never Common or Inherited inside text)
  FontSlot slot = FontSlot::Latin;
  bool covered = true;   // some installed font has the glyph
};

// Scripts and fonts of a paragraph. Common characters (spaces, digits, punctuation) take the
// script of the letter before them, or after them at the start; marks stay with their base.
void Itemize(const std::u32string& s, size_t b, size_t e, FontSet& fonts, std::vector<CharInfo>& out);

// The region whose CJK glyph forms the text needs: kana mean Japanese and Hangul Korean
// whatever the language; otherwise `fallback`, from the language.
CjkRegion RegionOf(const std::u32string& s, CjkRegion fallback);

// The ISO 15924 tag HarfBuzz is given for a run of this script ("Arab", "Thai", "Hani", ...).
const char* ScriptTag(int script);

// A stretch of one font, script and direction, in logical character order [b, e).
struct TextRun {
  size_t b = 0, e = 0;
  FontSlot slot = FontSlot::Latin;
  int script = 0;
  bool rtl = false;
};

// The Unicode bidirectional algorithm over one paragraph, by fribidi.
class BidiParagraph {
 public:
  // `s[b, e)` holds no line feed. The paragraph's direction comes from its first strong letter.
  void Analyse(const std::u32string& s, size_t b, size_t e);
  bool rtl() const { return rtl_; }
  // Runs of the line s[lb, le) (inside the analysed paragraph) in visual order, left to right.
  // Runs split where the level, the font or the script changes.
  void VisualRuns(size_t lb, size_t le, const std::vector<CharInfo>& info, std::vector<TextRun>& out) const;
  // Runs of s[lb, le) in logical order; for measuring, where order does not matter.
  void LogicalRuns(size_t lb, size_t le, const std::vector<CharInfo>& info, std::vector<TextRun>& out) const;

 private:
  size_t begin_ = 0;
  bool rtl_ = false;
  std::vector<uint32_t> types_;    // FriBidiCharType
  std::vector<uint32_t> brackets_; // FriBidiBracketType
  std::vector<int8_t> levels_;     // FriBidiLevel
  uint32_t base_ = 0;              // FriBidiParType
};

// The glyphs HarfBuzz makes of a run, shaped as SDL_ttf shapes it (same face, script and
// direction), so a caller can see what is drawn: .notdef (glyph 0) where no glyph exists,
// the dotted circle HarfBuzz inserts under a mark that lost its base, joined Arabic forms.
struct ShapedRun {
  std::vector<uint32_t> glyphs;  // in visual order
  uint32_t dottedCircle = 0;     // the face's glyph for U+25CC, 0 when it has none
};

class GlyphInspector {
 public:
  GlyphInspector() = default;
  ~GlyphInspector();
  GlyphInspector(const GlyphInspector&) = delete;
  GlyphInspector& operator=(const GlyphInspector&) = delete;
  ShapedRun Shape(const FontFace& face, const char* scriptTag, bool rtl, const std::string& utf8);

 private:
  struct Font;
  std::vector<Font*> fonts_;
};

}  // namespace engine
