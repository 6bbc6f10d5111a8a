/*
 * Turns UTF-8 into code points, code points into runs of one font, script and direction, and a
 * run's text into HarfBuzz glyph indices. Positions are code-point indices into the whole decoded
 * string, and paragraphs and lines are ranges of it. Itemize and BidiParagraph::Analyse must both
 * have covered a paragraph before VisualRuns or LogicalRuns cuts a line from it, since those merge
 * neighbours by comparing the stored slots, scripts and levels. Shape stands apart: it takes a
 * run's text as UTF-8 again and keeps the fonts it opened until the inspector is destroyed.
 */
#include "platform/sdl/TextShaping.h"

#include <fribidi.h>
#include <hb.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cassert>

#include "platform/Log.h"

namespace engine {

namespace textshape {

// A bad sequence costs one byte, not its announced length, so decoding picks up again at the next
// valid lead byte. A text that ends in E2 82 therefore gives two U+FFFD, one for each byte.
std::u32string DecodeUtf8(const std::string& s) {
  std::u32string out;
  out.reserve(s.size());
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size(), i = 0;
  while (i < n) {
    unsigned char c = p[i];
    char32_t cp;
    int len;
    if (c < 0x80) { cp = c; len = 1; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
    else { out.push_back(0xFFFD); ++i; continue; }
    // Must come before the loop below, which reads up to len - 1 bytes ahead.
    if (i + len > n) { out.push_back(0xFFFD); ++i; continue; }
    bool bad = false;
    for (int k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) { bad = true; break; }
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static const char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    // kMin is indexed by the sequence length. C0 80 decodes to 0, below the 0x80 a two-byte form
    // must reach, and is refused.
    if (bad || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

// Values are not checked here; the input is expected to hold only what DecodeUtf8 lets through.
// U+20AC takes the three-byte branch and becomes E2 82 AC.
std::string EncodeUtf8(const std::u32string& s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (char32_t c : s) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace textshape

namespace {

// Kana and ideographs mix freely within Japanese and Chinese words; one run keeps SDL_ttf's
// calls few, and HarfBuzz shapes them alike.
int ShapingScript(int script) {
  switch (script) {
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_KATAKANA_OR_HIRAGANA:
    case USCRIPT_BOPOMOFO:
      return USCRIPT_HAN;
    default:
      return script;
  }
}

// Expects a script that went through ShapingScript: a raw kana code would fall to the Latin slot.
FontSlot SlotOf(int script) {
  switch (script) {
    case USCRIPT_THAI: return FontSlot::Thai;
    case USCRIPT_ARABIC: return FontSlot::Arabic;
    case USCRIPT_HAN:
    case USCRIPT_HANGUL: return FontSlot::Cjk;
    default: return FontSlot::Latin;
  }
}

// A failed lookup counts as Common, so the character takes its neighbour's script.
int ScriptOf(char32_t c) {
  UErrorCode err = U_ZERO_ERROR;
  int sc = uscript_getScript(static_cast<UChar32>(c), &err);
  return U_SUCCESS(err) ? sc : USCRIPT_COMMON;
}

bool Unresolved(int script) { return script == USCRIPT_COMMON || script == USCRIPT_INHERITED || script == USCRIPT_UNKNOWN; }

}  // namespace

// `out` is sized for the whole string but only [b, e) is filled, so the paragraphs of one string
// can share the vector and index it as they index `s`.
void Itemize(const std::u32string& s, size_t b, size_t e, FontSet& fonts, std::vector<CharInfo>& out) {
  assert(b <= e && e <= s.size());
  out.resize(s.size());
  // Scripts: each letter its own; other characters the letter's before them, or the first
  // letter's after them at the start; Latin when the text has no letter at all.
  int first = USCRIPT_LATIN;
  for (size_t i = b; i < e; ++i)
    if (int sc = ScriptOf(s[i]); !Unresolved(sc)) {
      first = ShapingScript(sc);
      break;
    }
  // Carries the last letter's script forward: in a Thai word, a space and "OK", the space stays
  // Thai and the Latin script begins at the O.
  int current = first;
  for (size_t i = b; i < e; ++i) {
    int sc = ScriptOf(s[i]);
    if (!Unresolved(sc)) current = ShapingScript(sc);
    out[i].script = current;
  }
  // Fonts: the script's own, or the first font that has the glyph. A mark must be drawn in
  // its base letter's font and run, or HarfBuzz cannot place it.
  for (size_t i = b; i < e; ++i) {
    CharInfo& ci = out[i];
    FontSlot want = SlotOf(ci.script);
    // A mark that opens the range has no base and goes through the ordinary font search. U+200D
    // and U+200C count as marks because they steer the joining of the letters beside them, which a
    // run break would cut off.
    bool mark = i > b && (u_getCombiningClass(static_cast<UChar32>(s[i])) != 0 ||
                          u_charType(static_cast<UChar32>(s[i])) == U_NON_SPACING_MARK ||
                          u_charType(static_cast<UChar32>(s[i])) == U_COMBINING_SPACING_MARK ||
                          s[i] == 0x200D || s[i] == 0x200C);
    if (mark) {
      // The character before is already resolved, so in a stack of marks each one passes on the
      // base's slot and script.
      ci.slot = out[i - 1].slot;
      ci.script = out[i - 1].script;
      // The mark keeps its base's font even if that font lacks it, and is then reported as not
      // covered. The joiners draw nothing and need no glyph.
      ci.covered = fonts.Provides(ci.slot, s[i]) || s[i] == 0x200D || s[i] == 0x200C;
      continue;
    }
    if (auto slot = fonts.Cover(want, s[i])) {
      ci.slot = *slot;
      ci.covered = true;
    } else {
      // With no font to offer, the script's own slot is kept so the character still belongs to a
      // run. A space or tab has nothing to show and is not reported missing.
      ci.slot = want;
      ci.covered = s[i] == ' ' || s[i] == '\t';
    }
  }
}

// Hangul decides at once, even after kana, so the scan can't stop at the first kana. Ideographs
// alone leave the choice to `fallback`.
CjkRegion RegionOf(const std::u32string& s, CjkRegion fallback) {
  bool kana = false;
  for (char32_t c : s) {
    int sc = ScriptOf(c);
    if (sc == USCRIPT_HANGUL) return CjkRegion::Korean;
    if (sc == USCRIPT_HIRAGANA || sc == USCRIPT_KATAKANA) kana = true;
  }
  return kana ? CjkRegion::Japanese : fallback;
}

const char* ScriptTag(int script) {
  const char* tag = uscript_getShortName(static_cast<UScriptCode>(script));
  return tag && *tag ? tag : "Zyyy";
}

// Nothing points back to `s` afterwards: types and levels are copies indexed from begin_. The
// object can be reused, as each call replaces the previous paragraph.
void BidiParagraph::Analyse(const std::u32string& s, size_t b, size_t e) {
  assert(b <= e && e <= s.size());
  begin_ = b;
  auto n = static_cast<FriBidiStrIndex>(e - b);
  types_.resize(e - b);
  brackets_.resize(e - b);
  levels_.resize(e - b);
  // The header declares these arrays with plain integers and doesn't include fribidi; the casts
  // below hold only while the sizes agree.
  static_assert(sizeof(FriBidiCharType) == sizeof(uint32_t));
  static_assert(sizeof(FriBidiBracketType) == sizeof(uint32_t));
  static_assert(sizeof(FriBidiLevel) == sizeof(int8_t));
  static_assert(sizeof(FriBidiChar) == sizeof(char32_t));
  auto* str = reinterpret_cast<const FriBidiChar*>(s.data() + b);
  auto* types = reinterpret_cast<FriBidiCharType*>(types_.data());
  auto* brackets = reinterpret_cast<FriBidiBracketType*>(brackets_.data());
  fribidi_get_bidi_types(str, n, types);
  fribidi_get_bracket_types(str, n, types, brackets);
  FriBidiParType base = FRIBIDI_PAR_ON;  // from the first strong letter, left to right if none
  // Returns the highest level plus one, so even plain left-to-right text gives 1 and 0 is left to
  // mean failure. The direction found is written back to `base`.
  FriBidiLevel max = fribidi_get_par_embedding_levels_ex(
      types, brackets, n, &base, reinterpret_cast<FriBidiLevel*>(levels_.data()));
  if (max == 0 && n > 0) {
    // Only on allocation failure: draw left to right rather than not at all.
    Log::Warning("Text: the bidi analysis failed; drawing left to right");
    std::fill(levels_.begin(), levels_.end(), 0);
    base = FRIBIDI_PAR_LTR;
  }
  // Kept for VisualRuns, where fribidi gives a line's trailing spaces the paragraph's level.
  base_ = base;
  rtl_ = FRIBIDI_IS_RTL(base);
}

void BidiParagraph::LogicalRuns(size_t lb, size_t le, const std::vector<CharInfo>& info,
                                std::vector<TextRun>& out) const {
  out.clear();
  for (size_t i = lb; i < le; ++i) {
    // Only the level's parity counts: odd is right to left, so neighbours at levels 0 and 2 can
    // share a run.
    bool rtl = levels_[i - begin_] & 1;
    if (!out.empty() && out.back().slot == info[i].slot && out.back().script == info[i].script &&
        out.back().rtl == rtl) {
      out.back().e = i + 1;
    } else {
      out.push_back({i, i + 1, info[i].slot, info[i].script, rtl});
    }
  }
}

void BidiParagraph::VisualRuns(size_t lb, size_t le, const std::vector<CharInfo>& info,
                               std::vector<TextRun>& out) const {
  assert(begin_ <= lb && lb <= le && le - begin_ <= levels_.size());
  out.clear();
  if (lb == le) return;
  // fribidi applies the line rules to the levels in place and permutes the map within the line.
  std::vector<FriBidiLevel> levels(levels_.begin(), levels_.end());
  // Both arrays span the paragraph because fribidi is given the line as an offset into them.
  // Working on a copy leaves levels_ as analysed, so the same paragraph can be cut into other
  // lines.
  std::vector<FriBidiStrIndex> map(levels_.size());
  for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<FriBidiStrIndex>(i);
  // No flags: marks are not moved, so an RTL run stays a plain reversal HarfBuzz can undo.
  if (!fribidi_reorder_line(0, reinterpret_cast<const FriBidiCharType*>(types_.data()),
                            static_cast<FriBidiStrIndex>(le - lb), static_cast<FriBidiStrIndex>(lb - begin_),
                            static_cast<FriBidiParType>(base_), levels.data(), nullptr, map.data())) {
    // Only on allocation failure: keep logical order rather than draw nothing.
    for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<FriBidiStrIndex>(i);
  }
  // map[v] is the character shown at visual position v. With two Latin letters and then three
  // Hebrew ones the map reads 0 1 4 3 2: the first run grows upwards to [0, 2), the second
  // downwards from 4 to [2, 5), marked rtl.
  size_t v = lb - begin_, vend = le - begin_;
  while (v < vend) {
    size_t l = static_cast<size_t>(map[v]);
    bool rtl = levels[l] & 1;
    size_t lo = l, hi = l;
    size_t k = v + 1;
    for (; k < vend; ++k) {
      size_t m = static_cast<size_t>(map[k]);
      bool next = rtl ? m + 1 == lo : m == hi + 1;
      if (!next || (levels[m] & 1) != rtl || info[m + begin_].slot != info[l + begin_].slot ||
          info[m + begin_].script != info[l + begin_].script)
        break;
      lo = std::min(lo, m);
      hi = std::max(hi, m);
    }
    // `hi` is the last character, hence the + 1; begin_ turns paragraph offsets back into
    // positions in the string.
    out.push_back({lo + begin_, hi + 1 + begin_, info[l + begin_].slot, info[l + begin_].script, rtl});
    v = k;
  }
}

struct GlyphInspector::Font {
  FontFace face;
  hb_blob_t* blob = nullptr;
  hb_face_t* hbFace = nullptr;
  hb_font_t* font = nullptr;
};

GlyphInspector::~GlyphInspector() {
  for (Font* f : fonts_) {
    hb_font_destroy(f->font);
    hb_face_destroy(f->hbFace);
    hb_blob_destroy(f->blob);
    delete f;
  }
}

ShapedRun GlyphInspector::Shape(const FontFace& face, const char* scriptTag, bool rtl,
                                const std::string& utf8) {
  ShapedRun out;
  if (!face) return out;
  Font* f = nullptr;
  for (Font* c : fonts_)
    if (c->face == face) f = c;
  if (!f) {
    // Opened once per face and found again by comparing faces. An unreadable file gives HarfBuzz's
    // empty blob, not null, so the calls that follow still get valid objects.
    f = new Font{face};
    f->blob = hb_blob_create_from_file(face.file.c_str());
    f->hbFace = hb_face_create(f->blob, static_cast<unsigned>(face.index));
    f->font = hb_font_create(f->hbFace);
    fonts_.push_back(f);
  }
  hb_codepoint_t dotted = 0;
  if (hb_font_get_nominal_glyph(f->font, 0x25CC, &dotted)) out.dottedCircle = dotted;
  hb_buffer_t* buf = hb_buffer_create();
  hb_buffer_set_direction(buf, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_script(buf, hb_script_from_string(scriptTag, -1));
  // The run is passed without surrounding text, so an Arabic letter at its edge is shaped as if
  // nothing stood beside it.
  hb_buffer_add_utf8(buf, utf8.data(), static_cast<int>(utf8.size()), 0, static_cast<int>(utf8.size()));
  hb_buffer_guess_segment_properties(buf);  // only the language is still unset, as in SDL_ttf
  hb_shape(f->font, buf, nullptr, 0);
  unsigned n = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
  // After hb_shape the codepoint field holds a glyph index, no longer a character.
  for (unsigned i = 0; i < n; ++i) out.glyphs.push_back(info[i].codepoint);
  hb_buffer_destroy(buf);
  return out;
}

}  // namespace engine
