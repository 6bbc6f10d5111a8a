#include "platform/sdl/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "platform/Log.h"

namespace fs = std::filesystem;

namespace engine {

// ---------------------------------------------------------------------------------------------
// UTF-8 and Arabic presentation forms
// ---------------------------------------------------------------------------------------------
namespace textshape {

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
    if (i + len > n) { out.push_back(0xFFFD); ++i; continue; }
    bool bad = false;
    for (int k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) { bad = true; break; }
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static const char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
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

namespace {
// One Arabic letter: its isolated presentation form and whether it also joins to the letter
// after it (dual-joining) or only to the one before (right-joining). Forms follow the block's
// order: isolated, final, then initial and medial for dual-joining letters.
struct ArabicLetter {
  char32_t base;
  char32_t isolated;
  bool dual;
};
constexpr ArabicLetter kArabic[] = {
    {0x0621, 0xFE80, false}, {0x0622, 0xFE81, false}, {0x0623, 0xFE83, false},
    {0x0624, 0xFE85, false}, {0x0625, 0xFE87, false}, {0x0626, 0xFE89, true},
    {0x0627, 0xFE8D, false}, {0x0628, 0xFE8F, true},  {0x0629, 0xFE93, false},
    {0x062A, 0xFE95, true},  {0x062B, 0xFE99, true},  {0x062C, 0xFE9D, true},
    {0x062D, 0xFEA1, true},  {0x062E, 0xFEA5, true},  {0x062F, 0xFEA9, false},
    {0x0630, 0xFEAB, false}, {0x0631, 0xFEAD, false}, {0x0632, 0xFEAF, false},
    {0x0633, 0xFEB1, true},  {0x0634, 0xFEB5, true},  {0x0635, 0xFEB9, true},
    {0x0636, 0xFEBD, true},  {0x0637, 0xFEC1, true},  {0x0638, 0xFEC5, true},
    {0x0639, 0xFEC9, true},  {0x063A, 0xFECD, true},  {0x0641, 0xFED1, true},
    {0x0642, 0xFED5, true},  {0x0643, 0xFED9, true},  {0x0644, 0xFEDD, true},
    {0x0645, 0xFEE1, true},  {0x0646, 0xFEE5, true},  {0x0647, 0xFEE9, true},
    {0x0648, 0xFEED, false}, {0x0649, 0xFEEF, false}, {0x064A, 0xFEF1, true},
    // Persian and Urdu letters live in Presentation Forms-A with the same layout.
    {0x067E, 0xFB56, true},  {0x0686, 0xFB7A, true},  {0x0698, 0xFB8A, false},
    {0x06A9, 0xFB8E, true},  {0x06AF, 0xFB92, true},  {0x06CC, 0xFBFC, true},
};

const ArabicLetter* FindArabic(char32_t c) {
  for (const auto& l : kArabic)
    if (l.base == c) return &l;
  return nullptr;
}

// Marks sit on a letter without breaking the join between its neighbours.
bool IsArabicMark(char32_t c) {
  return (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x06D6 && c <= 0x06ED);
}
// Tatweel joins on both sides but has no forms of its own.
constexpr char32_t kTatweel = 0x0640;

bool JoinsForward(char32_t c) {  // can join the letter after it
  if (c == kTatweel) return true;
  const ArabicLetter* l = FindArabic(c);
  return l && l->dual;
}
bool Joins(char32_t c) { return c == kTatweel || FindArabic(c) != nullptr; }

char32_t LamAlef(char32_t alef) {  // isolated form of the ligature, 0 if none
  switch (alef) {
    case 0x0622: return 0xFEF5;
    case 0x0623: return 0xFEF7;
    case 0x0625: return 0xFEF9;
    case 0x0627: return 0xFEFB;
    default: return 0;
  }
}
}  // namespace

std::u32string ShapeArabicPresentationForms(const std::u32string& s) {
  std::u32string out;
  out.reserve(s.size());
  auto prevLetter = [&](size_t i) -> char32_t {
    while (i > 0) {
      --i;
      if (!IsArabicMark(s[i])) return s[i];
    }
    return 0;
  };
  auto nextIndex = [&](size_t i) -> size_t {
    for (++i; i < s.size(); ++i)
      if (!IsArabicMark(s[i])) return i;
    return s.size();
  };
  // A lam-alef ligature ends the word's joining: the letter after it starts afresh.
  bool prevWasLigature = false;
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    const ArabicLetter* l = FindArabic(c);
    if (!l) {
      out.push_back(c);
      if (!IsArabicMark(c)) prevWasLigature = false;
      continue;
    }
    char32_t prev = prevLetter(i);
    bool joinPrev = !prevWasLigature && prev && JoinsForward(prev);
    size_t ni = nextIndex(i);
    char32_t next = ni < s.size() ? s[ni] : 0;
    if (c == 0x0644 && LamAlef(next)) {
      out.push_back(LamAlef(next) + (joinPrev ? 1 : 0));
      // Marks between the lam and the alef stay with the ligature.
      for (size_t k = i + 1; k < ni; ++k) out.push_back(s[k]);
      i = ni;
      prevWasLigature = true;
      continue;
    }
    prevWasLigature = false;
    bool joinNext = l->dual && next && Joins(next);
    char32_t form = l->isolated;
    if (l->base == 0x0621) {
      form = l->isolated;  // hamza never joins
    } else if (joinPrev && joinNext) {
      form = l->isolated + 3;
    } else if (joinNext) {
      form = l->isolated + 2;
    } else if (joinPrev) {
      form = l->isolated + 1;
    }
    out.push_back(form);
  }
  return out;
}

}  // namespace textshape

// ---------------------------------------------------------------------------------------------
// Scripts
// ---------------------------------------------------------------------------------------------
namespace {

using textshape::DecodeUtf8;
using textshape::EncodeUtf8;

enum Slot : uint8_t { kLatin, kThai, kArabic, kCjk, kSlotCount };

// What a code point asks of the layout.
enum class Kind : uint8_t {
  Neutral,  // spaces, punctuation, symbols: take the font and direction around them
  Mark,     // combining marks: stay with the character before
  Digit,    // numbers read left to right in every script
  Strong,   // letters of a script with a font slot and a direction
};

struct CharClass {
  Kind kind;
  Slot slot;
  bool rtl;
};

bool InRange(char32_t c, char32_t a, char32_t b) { return c >= a && c <= b; }

bool IsCjkCodepoint(char32_t c) {
  return InRange(c, 0x1100, 0x11FF) || InRange(c, 0x2E80, 0x2FDF) || InRange(c, 0x3000, 0x33FF) ||
         InRange(c, 0x3400, 0x4DBF) || InRange(c, 0x4E00, 0x9FFF) || InRange(c, 0xA960, 0xA97F) ||
         InRange(c, 0xAC00, 0xD7FF) || InRange(c, 0xF900, 0xFAFF) || InRange(c, 0xFE30, 0xFE4F) ||
         InRange(c, 0xFF00, 0xFFEF) || InRange(c, 0x20000, 0x3FFFF);
}
bool IsHangul(char32_t c) {
  return InRange(c, 0x1100, 0x11FF) || InRange(c, 0x3130, 0x318F) || InRange(c, 0xA960, 0xA97F) ||
         InRange(c, 0xAC00, 0xD7FF);
}
bool IsKana(char32_t c) {
  return InRange(c, 0x3040, 0x30FF) || InRange(c, 0x31F0, 0x31FF) || InRange(c, 0xFF66, 0xFF9F);
}
// Ideographs and kana may be broken between without a space.
bool IsCjkBreakable(char32_t c) {
  return InRange(c, 0x3040, 0x30FF) || InRange(c, 0x3400, 0x4DBF) || InRange(c, 0x4E00, 0x9FFF) ||
         InRange(c, 0xF900, 0xFAFF) || InRange(c, 0x20000, 0x3FFFF) || InRange(c, 0x3000, 0x303F) ||
         InRange(c, 0xFF00, 0xFF60);
}

bool IsCombiningMark(char32_t c) {
  return InRange(c, 0x0300, 0x036F) || InRange(c, 0x1AB0, 0x1AFF) || InRange(c, 0x1DC0, 0x1DFF) ||
         InRange(c, 0x20D0, 0x20FF) || InRange(c, 0xFE00, 0xFE0F) || InRange(c, 0xFE20, 0xFE2F) ||
         c == 0x200D || c == 0x0E31 || InRange(c, 0x0E34, 0x0E3A) || InRange(c, 0x0E47, 0x0E4E) ||
         InRange(c, 0x064B, 0x065F) || c == 0x0670 || InRange(c, 0x06D6, 0x06ED) ||
         InRange(c, 0x3099, 0x309A);
}

CharClass Classify(char32_t c) {
  if (IsCombiningMark(c)) return {Kind::Mark, kLatin, false};
  if (InRange(c, '0', '9')) return {Kind::Digit, kLatin, false};
  if (InRange(c, 0x0600, 0x06FF) || InRange(c, 0x0750, 0x077F) || InRange(c, 0x08A0, 0x08FF) ||
      InRange(c, 0xFB50, 0xFDFF) || InRange(c, 0xFE70, 0xFEFE)) {
    if (InRange(c, 0x0660, 0x0669) || InRange(c, 0x06F0, 0x06F9)) return {Kind::Digit, kArabic, false};
    return {Kind::Strong, kArabic, true};
  }
  if (InRange(c, 0x0590, 0x05FF)) return {Kind::Strong, kLatin, true};  // Hebrew: no own font
  if (InRange(c, 0x0E00, 0x0E7F)) return {Kind::Strong, kThai, false};
  if (IsCjkCodepoint(c)) return {Kind::Strong, kCjk, false};
  if (InRange(c, 'A', 'Z') || InRange(c, 'a', 'z') ||
      (InRange(c, 0x00C0, 0x02AF) && c != 0x00D7 && c != 0x00F7) || InRange(c, 0x0370, 0x052F) ||
      InRange(c, 0x1E00, 0x1FFF))
    return {Kind::Strong, kLatin, false};
  return {Kind::Neutral, kLatin, false};
}

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0x00A0; }

// Kinsoku: these do not start a line (closing punctuation, small kana) ...
bool NoBreakBefore(char32_t c) {
  static constexpr std::u32string_view kSet =
      U"、。，．：；！？）」』】〕〉》〗〙〛ー々ゝゞぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ・…"
      U"！）］｝，．：；？｠.,:;!?)]}%";
  return kSet.find(c) != std::u32string_view::npos;
}
// ... and these do not end one (opening brackets).
bool NoBreakAfter(char32_t c) {
  static constexpr std::u32string_view kSet = U"（「『【〔〈《〖〘〚（［｛｟([{";
  return kSet.find(c) != std::u32string_view::npos;
}

// Script tags for HarfBuzz, per run.
const char* ScriptTag(Slot slot, char32_t sample) {
  switch (slot) {
    case kThai: return "Thai";
    case kArabic: return "Arab";
    case kCjk:
      if (IsHangul(sample)) return "Hang";
      if (IsKana(sample)) return "Kana";
      return "Hani";
    default:
      if (InRange(sample, 0x0400, 0x052F)) return "Cyrl";
      if (InRange(sample, 0x0370, 0x03FF)) return "Grek";
      if (InRange(sample, 0x0590, 0x05FF)) return "Hebr";
      return "Latn";
  }
}

// ---------------------------------------------------------------------------------------------
// Font files
// ---------------------------------------------------------------------------------------------
struct FontFiles {
  std::array<std::string, kSlotCount> file;
  std::array<int, 4> cjkIndex{0, 1, 2, 3};  // by CjkRegion
};

// The standard font folders of a Debian system, plus the user's own.
std::vector<fs::path> FontDirs() {
  std::vector<fs::path> dirs = {"/usr/share/fonts", "/usr/local/share/fonts"};
  if (const char* home = std::getenv("HOME"); home && *home) {
    dirs.push_back(fs::path(home) / ".local/share/fonts");
    dirs.push_back(fs::path(home) / ".fonts");
  }
  return dirs;
}

std::map<std::string, std::string> ScanFontFolders() {
  std::map<std::string, std::string> byName;  // file name -> full path, first found wins
  for (const auto& dir : FontDirs()) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) continue;
    for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec),
         end;
         it != end; it.increment(ec)) {
      if (ec) break;
      if (!it->is_regular_file(ec)) continue;
      std::string ext = it->path().extension().string();
      if (ext != ".ttf" && ext != ".ttc" && ext != ".otf") continue;
      byName.emplace(it->path().filename().string(), it->path().string());
    }
  }
  return byName;
}

std::string Pick(const std::map<std::string, std::string>& files,
                 std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (auto it = files.find(n); it != files.end()) return it->second;
  return "";
}

FontFiles FindFonts(bool bold) {
  auto files = ScanFontFolders();
  FontFiles f;
  if (bold) {
    f.file[kLatin] = Pick(files, {"NotoSans-Bold.ttf", "NotoSans-Regular.ttf", "DejaVuSans-Bold.ttf",
                                  "DejaVuSans.ttf"});
    f.file[kThai] = Pick(files, {"NotoSansThai-Bold.ttf", "NotoSansThaiUI-Bold.ttf",
                                 "NotoSansThai-Regular.ttf", "NotoLoopedThai-Bold.ttf",
                                 "NotoLoopedThai-Regular.ttf"});
    f.file[kArabic] = Pick(files, {"NotoSansArabic-Bold.ttf", "NotoSansArabicUI-Bold.ttf",
                                   "NotoSansArabic-Regular.ttf", "NotoNaskhArabic-Bold.ttf",
                                   "NotoNaskhArabic-Regular.ttf", "NotoKufiArabic-Regular.ttf"});
    f.file[kCjk] = Pick(files, {"NotoSansCJK-Bold.ttc", "NotoSansCJK-Regular.ttc",
                                "NotoSansCJKsc-Bold.otf", "NotoSansCJKsc-Regular.otf"});
  } else {
    f.file[kLatin] = Pick(files, {"NotoSans-Regular.ttf", "DejaVuSans.ttf"});
    f.file[kThai] = Pick(files, {"NotoSansThai-Regular.ttf", "NotoSansThaiUI-Regular.ttf",
                                 "NotoLoopedThai-Regular.ttf"});
    f.file[kArabic] = Pick(files, {"NotoSansArabic-Regular.ttf", "NotoSansArabicUI-Regular.ttf",
                                   "NotoNaskhArabic-Regular.ttf", "NotoKufiArabic-Regular.ttf"});
    f.file[kCjk] = Pick(files, {"NotoSansCJK-Regular.ttc", "NotoSansCJKsc-Regular.otf"});
  }
  return f;
}

struct RGBA8 {
  uint8_t r, g, b, a;
};
RGBA8 ToRGBA8(Color c) {
  auto q = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.f)); };
  return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

// Straight-alpha "over" of one ARGB8888 surface onto another at (x, y).
void BlendOver(SDL_Surface* dst, SDL_Surface* src, int x, int y) {
  int x0 = std::max(0, x), y0 = std::max(0, y);
  int x1 = std::min(dst->w, x + src->w), y1 = std::min(dst->h, y + src->h);
  for (int py = y0; py < y1; ++py) {
    auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + py * dst->pitch);
    const auto* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) +
                                                      (py - y) * src->pitch);
    for (int px = x0; px < x1; ++px) {
      uint32_t sp = s[px - x];
      uint32_t sa = sp >> 24;
      if (sa == 0) continue;
      uint32_t dp = d[px];
      uint32_t da = dp >> 24;
      if (sa == 255 || da == 0) {
        d[px] = sp;
        continue;
      }
      // out = s*sa + d*da*(1-sa), divided by the resulting alpha.
      uint32_t dw = da * (255 - sa) / 255;
      uint32_t oa = sa + dw;
      auto ch = [&](int shift) {
        uint32_t sc = (sp >> shift) & 0xFF, dc = (dp >> shift) & 0xFF;
        return ((sc * sa + dc * dw + oa / 2) / oa) & 0xFF;
      };
      d[px] = (oa << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
    }
  }
}

SDL_Surface* ToArgb(SDL_Surface* s) {
  if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return c;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The renderer
// ---------------------------------------------------------------------------------------------
struct TextRenderer::Impl {
  SDL_Renderer* renderer = nullptr;
  bool ttfInit = false;
  FontFiles files;
  bool harfbuzz = false;           // shaping through HarfBuzz now
  bool harfbuzzAvailable = false;  // SDL_ttf was built with it
  CjkRegion region = CjkRegion::SimplifiedChinese;

  // Open font handles by (file slot, face, pixel size, outline); a few dozen at most.
  struct FontKey {
    int slot, face, px, outline;
    bool operator==(const FontKey&) const = default;
  };
  struct OpenFont {
    FontKey key;
    TTF_Font* font;
    uint64_t lastUse;
  };
  std::vector<OpenFont> fonts;
  uint64_t useClock = 0;
  static constexpr size_t kMaxFonts = 48;
  // Small fonts that answer "has this glyph?" for each slot, never evicted.
  std::array<TTF_Font*, kSlotCount> probe{};
  std::array<bool, kSlotCount> warned{};

  // Rasterised labels, most recently used first.
  struct Entry {
    std::string key;
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0, pad = 0;
    bool tinted = false;  // white glyphs, coloured at draw time
    size_t bytes = 0;
  };
  std::list<Entry> lru;
  std::unordered_map<std::string_view, std::list<Entry>::iterator> index;
  size_t bytes = 0;
  size_t maxEntries = 512;
  size_t maxBytes = 64u << 20;
  uint64_t rasterCount = 0;
  std::string scratchKey;
  bool loggedTooLarge = false;

  ~Impl() {
    ClearCache();
    for (auto& f : fonts) TTF_CloseFont(f.font);
    for (auto* p : probe)
      if (p) TTF_CloseFont(p);
    if (ttfInit) TTF_Quit();
  }

  void ClearCache() {
    for (auto& e : lru)
      if (e.texture) SDL_DestroyTexture(e.texture);
    lru.clear();
    index.clear();
    bytes = 0;
  }

  int FaceIndex(int slot, CjkRegion r) const {
    return slot == kCjk ? files.cjkIndex[static_cast<int>(r)] : 0;
  }

  TTF_Font* Font(int slot, CjkRegion r, int px, int outline) {
    FontKey k{slot, FaceIndex(slot, r), px, outline};
    ++useClock;
    for (auto& f : fonts)
      if (f.key == k) {
        f.lastUse = useClock;
        return f.font;
      }
    const std::string& file = files.file[slot];
    if (file.empty()) return nullptr;
    TTF_Font* font = TTF_OpenFontIndex(file.c_str(), px, k.face);
    if (!font) {
      Log::Warning("Text: cannot open " + file + ": " + TTF_GetError());
      files.file[slot].clear();  // do not retry a broken file every label
      return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (outline > 0) TTF_SetFontOutline(font, outline);
    fonts.push_back({k, font, useClock});
    return font;
  }

  // Closes the least recently used handles; only between layouts, so none is in use.
  void TrimFonts() {
    while (fonts.size() > kMaxFonts) {
      auto it = std::min_element(fonts.begin(), fonts.end(),
                                 [](const OpenFont& a, const OpenFont& b) { return a.lastUse < b.lastUse; });
      TTF_CloseFont(it->font);
      fonts.erase(it);
    }
  }

  bool Provides(int slot, char32_t c) {
    if (!probe[slot]) {
      if (files.file[slot].empty()) return false;
      probe[slot] = TTF_OpenFontIndex(files.file[slot].c_str(), 16, FaceIndex(slot, region));
      if (!probe[slot]) return false;
    }
    return TTF_GlyphIsProvided32(probe[slot], c) != 0;
  }

  CjkRegion RegionFor(const std::u32string& s) const {
    bool kana = false;
    for (char32_t c : s) {
      if (IsHangul(c)) return CjkRegion::Korean;
      if (IsKana(c)) kana = true;
    }
    return kana ? CjkRegion::Japanese : region;
  }

  // Per code point: the font slot and direction, neutrals resolved from their neighbours and
  // missing glyphs sent to the first font that has them.
  struct Attr {
    Slot slot;
    bool rtl;
  };
  void Attributes(const std::u32string& s, std::vector<Attr>& out) {
    out.assign(s.size(), Attr{kLatin, false});
    std::vector<CharClass> cls(s.size());
    for (size_t i = 0; i < s.size(); ++i) cls[i] = Classify(s[i]);
    // Paragraph direction: the first strong letter's.
    bool paraRtl = false;
    for (auto& c : cls)
      if (c.kind == Kind::Strong) {
        paraRtl = c.rtl;
        break;
      }
    // Neutrals and marks take the preceding strong letter's slot and direction (the next one's
    // at the start of the text); digits keep their own direction.
    std::optional<CharClass> prev;
    for (size_t i = 0; i < s.size(); ++i) {
      CharClass c = cls[i];
      if (c.kind == Kind::Strong) {
        prev = c;
        out[i] = {c.slot, c.rtl};
        continue;
      }
      Slot slot = kLatin;
      bool rtl = paraRtl;
      if (prev) {
        slot = prev->slot;
        rtl = prev->rtl;
      } else {
        for (size_t k = i + 1; k < s.size(); ++k)
          if (cls[k].kind == Kind::Strong) {
            slot = cls[k].slot;
            rtl = cls[k].rtl;
            break;
          }
      }
      if (c.kind == Kind::Digit) {
        rtl = false;
        if (c.slot == kArabic) slot = kArabic;
      }
      if (c.kind == Kind::Mark && i > 0) {
        out[i] = out[i - 1];
        continue;
      }
      out[i] = {slot, rtl};
    }
    for (size_t i = 0; i < s.size(); ++i) {
      char32_t c = s[i];
      if (c == '\n' || c == '\r') continue;
      if (cls[i].kind == Kind::Mark && i > 0) {
        out[i].slot = out[i - 1].slot;  // a mark must render in its base letter's font
        continue;
      }
      if (Provides(out[i].slot, c)) continue;
      for (int alt : {kLatin, kCjk, kThai, kArabic})
        if (alt != out[i].slot && Provides(alt, c)) {
          out[i].slot = static_cast<Slot>(alt);
          break;
        }
    }
  }

  // A stretch of one font and direction within a line.
  struct Piece {
    Slot slot;
    bool rtl;
    size_t b, e;
    int level = 0;
  };

  void Pieces(const std::u32string& /*s*/, const std::vector<Attr>& a, size_t b, size_t e,
              std::vector<Piece>& out) {
    out.clear();
    for (size_t i = b; i < e; ++i) {
      if (!out.empty() && out.back().slot == a[i].slot && out.back().rtl == a[i].rtl) {
        out.back().e = i + 1;
      } else {
        out.push_back({a[i].slot, a[i].rtl, i, i + 1});
      }
    }
  }

  // The text SDL_ttf is given for one piece: as is with HarfBuzz (which shapes and orders
  // right-to-left runs itself), or shaped here and reversed into visual order.
  std::string PieceText(const std::u32string& s, const Piece& p) {
    std::u32string run = s.substr(p.b, p.e - p.b);
    for (auto& c : run)
      if (c == '\t') c = ' ';
    if (!harfbuzz && p.rtl) {
      if (p.slot == kArabic) run = textshape::ShapeArabicPresentationForms(run);
      // Reverse whole clusters so marks stay after their letter.
      std::u32string rev;
      rev.reserve(run.size());
      size_t end = run.size();
      while (end > 0) {
        size_t start = end - 1;
        while (start > 0 && IsCombiningMark(run[start])) --start;
        rev.append(run, start, end - start);
        end = start;
      }
      run.swap(rev);
    }
    return EncodeUtf8(run);
  }

  void PrepareFont(TTF_Font* f, const Piece& p, char32_t sample) {
    if (!harfbuzzAvailable) return;
    if (harfbuzz) {
      TTF_SetFontDirection(f, p.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
      TTF_SetFontScriptName(f, ScriptTag(p.slot, sample));
    } else {
      // Shaping switched off on a HarfBuzz build: the run is already in visual order and in
      // presentation forms, so HarfBuzz must neither reorder nor reshape it.
      TTF_SetFontDirection(f, TTF_DIRECTION_LTR);
      TTF_SetFontScriptName(f, p.rtl ? "Latn" : ScriptTag(p.slot, sample));
    }
  }

  char32_t Sample(const std::u32string& s, const Piece& p) {
    for (size_t i = p.b; i < p.e; ++i)
      if (Classify(s[i]).kind == Kind::Strong) return s[i];
    return s[p.b];
  }

  int MeasureRange(const std::u32string& s, const std::vector<Attr>& a, size_t b, size_t e,
                   CjkRegion r, int px, std::vector<Piece>& scratch) {
    Pieces(s, a, b, e, scratch);
    int total = 0;
    for (const auto& p : scratch) {
      TTF_Font* f = Font(p.slot, r, px, 0);
      if (!f) continue;
      PrepareFont(f, p, Sample(s, p));
      int w = 0, h = 0;
      std::string t = PieceText(s, p);
      if (TTF_SizeUTF8(f, t.c_str(), &w, &h) == 0) total += w;
    }
    return total;
  }

  // Greedy line breaking: after spaces and between ideographs; a word wider than the line is
  // cut between characters so nothing runs out of its box.
  void BreakLines(const std::u32string& s, const std::vector<Attr>& a, size_t pb, size_t pe,
                  int maxW, CjkRegion r, int px, std::vector<std::pair<size_t, size_t>>& lines) {
    auto trimEnd = [&](size_t b, size_t e) {
      while (e > b && IsSpace(s[e - 1])) --e;
      return e;
    };
    if (maxW <= 0) {
      lines.push_back({pb, pe});
      return;
    }
    std::vector<Piece> scratch;
    auto fits = [&](size_t b, size_t e) {
      return MeasureRange(s, a, b, trimEnd(b, e), r, px, scratch) <= maxW;
    };
    auto breakAllowed = [&](size_t k) {  // between s[k-1] and s[k]
      if (k >= pe) return true;
      char32_t p = s[k - 1], n = s[k];
      if (IsCombiningMark(n)) return false;
      if (IsSpace(p) && !IsSpace(n)) return true;
      if ((IsCjkBreakable(p) || IsCjkBreakable(n)) && !IsSpace(n))
        return !NoBreakBefore(n) && !NoBreakAfter(p);
      return false;
    };
    size_t start = pb;
    while (start < pe) {
      size_t lastGood = start;
      size_t k = start + 1;
      bool overflow = false;
      for (; k <= pe; ++k) {
        if (!breakAllowed(k)) continue;
        if (fits(start, k)) {
          lastGood = k;
          if (k == pe) break;
        } else {
          overflow = true;
          break;
        }
      }
      if (!overflow) {
        lines.push_back({start, trimEnd(start, pe)});
        return;
      }
      size_t end = lastGood;
      if (end == start) {
        // Nothing fits up to the next break: cut the word at the widest prefix that fits,
        // at least one character (and its marks).
        size_t lo = start + 1, hi = k - 1, best = start + 1;
        while (lo <= hi) {
          size_t mid = lo + (hi - lo) / 2;
          size_t m = mid;
          while (m < k && IsCombiningMark(s[m])) ++m;
          if (fits(start, m)) {
            best = std::max(best, m);
            lo = mid + 1;
          } else {
            hi = mid - 1;
          }
        }
        end = best;
        while (end < pe && IsCombiningMark(s[end])) ++end;
      }
      lines.push_back({start, trimEnd(start, end)});
      start = end;
      while (start < pe && IsSpace(s[start])) ++start;
    }
  }

  struct RenderedRun {
    SDL_Surface* fill = nullptr;
    SDL_Surface* outline = nullptr;
    int x = 0, ascent = 0;
  };
  struct RenderedLine {
    std::vector<RenderedRun> runs;
    int width = 0, ascent = 0, height = 0;
  };

  // Lays the text out and draws it into a new surface. Glyphs are white when `tintLater`
  // (coloured by the texture's colour modulation) and in their final colour otherwise.
  SDL_Surface* Layout(const DrawCommand& cmd, bool tintLater, int* padOut) {
    *padOut = 0;
    if (cmd.text.empty() || files.file[kLatin].empty()) return nullptr;
    TrimFonts();
    int px = std::clamp(static_cast<int>(std::lround(cmd.fontSize)), 1, 512);
    int outline = 0;
    if (cmd.outline)
      outline = std::clamp(static_cast<int>(std::lround(cmd.outlineWidth)), 1, 32);
    int maxW = cmd.wrap ? static_cast<int>(std::floor(cmd.rect.w)) : 0;

    std::u32string s = DecodeUtf8(cmd.text);
    s.erase(std::remove(s.begin(), s.end(), U'\r'), s.end());
    CjkRegion r = RegionFor(s);
    std::vector<Attr> attrs;
    Attributes(s, attrs);

    std::vector<std::pair<size_t, size_t>> lineRanges;
    size_t pb = 0;
    while (pb <= s.size()) {
      size_t pe = s.find(U'\n', pb);
      if (pe == std::u32string::npos) pe = s.size();
      if (pe == pb) lineRanges.push_back({pb, pb});
      else BreakLines(s, attrs, pb, pe, maxW, r, px, lineRanges);
      pb = pe + 1;
    }

    TTF_Font* base = Font(kLatin, r, px, 0);
    if (!base) return nullptr;
    RGBA8 fill = tintLater ? RGBA8{255, 255, 255, 255} : ToRGBA8(cmd.color);
    if (outline) fill.a = 255;  // the command's alpha fades fill and outline together
    RGBA8 ol = ToRGBA8(cmd.outlineColor);
    SDL_Color fillC{fill.r, fill.g, fill.b, fill.a}, olC{ol.r, ol.g, ol.b, ol.a};

    bool paraRtl = false;
    for (char32_t c : s)
      if (CharClass k = Classify(c); k.kind == Kind::Strong) {
        paraRtl = k.rtl;
        break;
      }
    std::vector<RenderedLine> lines(lineRanges.size());
    std::vector<Piece> pieces;
    int maxLineW = 0, totalH = 0;
    for (size_t li = 0; li < lineRanges.size(); ++li) {
      auto [b, e] = lineRanges[li];
      RenderedLine& line = lines[li];
      line.ascent = TTF_FontAscent(base);
      int descent = -TTF_FontDescent(base);
      int skip = TTF_FontLineSkip(base);
      Pieces(s, attrs, b, e, pieces);
      // Visual order: runs against the paragraph's direction are reversed in place, the
      // paragraph's own order reversed for a right-to-left paragraph.
      for (auto& p : pieces) p.level = paraRtl ? (p.rtl ? 1 : 2) : (p.rtl ? 1 : 0);
      int maxLevel = 0;
      for (auto& p : pieces) maxLevel = std::max(maxLevel, p.level);
      for (int lv = maxLevel; lv >= 1; --lv) {
        for (size_t i = 0; i < pieces.size();) {
          if (pieces[i].level < lv) {
            ++i;
            continue;
          }
          size_t j = i;
          while (j < pieces.size() && pieces[j].level >= lv) ++j;
          std::reverse(pieces.begin() + static_cast<long>(i), pieces.begin() + static_cast<long>(j));
          i = j;
        }
      }
      int x = 0;
      for (const auto& p : pieces) {
        TTF_Font* f = Font(p.slot, r, px, 0);
        if (!f) continue;
        std::string t = PieceText(s, p);
        char32_t sample = Sample(s, p);
        PrepareFont(f, p, sample);
        RenderedRun run;
        run.fill = ToArgb(TTF_RenderUTF8_Blended(f, t.c_str(), fillC));
        if (!run.fill) continue;  // a run of nothing but spaces may still render; errors skip
        if (outline) {
          if (TTF_Font* of = Font(p.slot, r, px, outline)) {
            PrepareFont(of, p, sample);
            run.outline = ToArgb(TTF_RenderUTF8_Blended(of, t.c_str(), olC));
          }
        }
        run.x = x;
        run.ascent = TTF_FontAscent(f);
        line.ascent = std::max(line.ascent, run.ascent);
        descent = std::max(descent, -TTF_FontDescent(f));
        skip = std::max(skip, TTF_FontLineSkip(f));
        x += run.fill->w;
        line.runs.push_back(run);
      }
      line.width = x;
      line.height = std::max(skip, line.ascent + descent);
      maxLineW = std::max(maxLineW, x);
      totalH += line.height;
    }

    SDL_Surface* out = nullptr;
    int W = maxLineW + 2 * outline, H = totalH + 2 * outline;
    if (W > 0 && H > 0 && W <= 16384 && H <= 16384) {
      out = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    } else if (W > 16384 || H > 16384) {
      if (!loggedTooLarge) Log::Warning("Text: a label is too large to draw, skipped");
      loggedTooLarge = true;
    }
    if (out) {
      SDL_FillRect(out, nullptr, 0);
      int halign = static_cast<int>(cmd.align) % 3;
      // Outlines first, so no run's outline covers a neighbour's fill.
      for (int pass = outline ? 0 : 1; pass < 2; ++pass) {
        int top = outline;
        for (auto& line : lines) {
          int lx = outline + (halign == 0 ? 0 : halign == 1 ? (maxLineW - line.width) / 2
                                                             : maxLineW - line.width);
          int baseline = top + line.ascent;
          for (auto& run : line.runs) {
            int fx = lx + run.x, fy = baseline - run.ascent;
            if (pass == 0 && run.outline) {
              BlendOver(out, run.outline, fx - (run.outline->w - run.fill->w) / 2,
                        fy - (run.outline->h - run.fill->h) / 2);
            } else if (pass == 1) {
              BlendOver(out, run.fill, fx, fy);
            }
          }
          top += line.height;
        }
      }
    }
    for (auto& line : lines)
      for (auto& run : line.runs) {
        SDL_FreeSurface(run.fill);
        if (run.outline) SDL_FreeSurface(run.outline);
      }
    ++rasterCount;
    *padOut = outline;
    return out;
  }

  // The cache key: everything that changes the pixels of a label. Untinted labels leave
  // their colour out, so colour and fade animations reuse one texture.
  void BuildKey(const DrawCommand& c, std::string& key) {
    key.assign(c.text);
    key.push_back('\0');
    auto put = [&](int32_t v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(static_cast<int32_t>(std::lround(c.fontSize)));
    put(c.wrap ? static_cast<int32_t>(std::floor(c.rect.w)) : 0);
    put(static_cast<int32_t>(c.align) % 3);
    put(static_cast<int32_t>(region));
    if (c.outline) {
      put(std::clamp(static_cast<int32_t>(std::lround(c.outlineWidth)), 1, 32));
      RGBA8 f = ToRGBA8(c.color), o = ToRGBA8(c.outlineColor);
      put(f.r | f.g << 8 | f.b << 16);
      put(o.r | o.g << 8 | o.b << 16 | o.a << 24);
    }
  }

  const Entry* Acquire(const DrawCommand& c) {
    BuildKey(c, scratchKey);
    if (auto it = index.find(std::string_view(scratchKey)); it != index.end()) {
      if (it->second != lru.begin()) lru.splice(lru.begin(), lru, it->second);
      return &*it->second;
    }
    Entry e;
    e.key = scratchKey;
    e.tinted = !c.outline;
    SDL_Surface* surf = Layout(c, e.tinted, &e.pad);
    if (surf) {
      e.texture = SDL_CreateTextureFromSurface(renderer, surf);
      e.w = surf->w;
      e.h = surf->h;
      SDL_FreeSurface(surf);
      if (e.texture) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    }
    // Failures are cached too (texture null), so a label that cannot be drawn costs nothing
    // on later frames.
    e.bytes = static_cast<size_t>(e.w) * static_cast<size_t>(e.h) * 4 + e.key.size() + 64;
    lru.push_front(std::move(e));
    index.emplace(std::string_view(lru.front().key), lru.begin());
    bytes += lru.front().bytes;
    Evict();
    return &lru.front();
  }

  void Evict() {
    while (lru.size() > 1 && (lru.size() > maxEntries || bytes > maxBytes)) {
      Entry& last = lru.back();
      index.erase(std::string_view(last.key));
      bytes -= last.bytes;
      if (last.texture) SDL_DestroyTexture(last.texture);
      lru.pop_back();
    }
  }
};

TextRenderer::TextRenderer(SDL_Renderer* renderer, bool bold) : impl_(std::make_unique<Impl>()) {
  impl_->renderer = renderer;
  if (TTF_Init() != 0) {
    Log::Error(std::string("Text: SDL_ttf cannot start: ") + TTF_GetError());
    return;
  }
  impl_->ttfInit = true;
  impl_->files = FindFonts(bold);
  static const char* kNames[kSlotCount] = {"Latin", "Thai", "Arabic", "CJK"};
  for (int s = 0; s < kSlotCount; ++s)
    if (impl_->files.file[s].empty())
      Log::Warning(std::string("Text: no font for ") + kNames[s] +
                   " text under the system font folders (Debian: fonts-noto-core, fonts-noto-cjk)");
  // Find each region's face in the CJK collection by its family name.
  if (!impl_->files.file[kCjk].empty()) {
    static const char* kFamilies[4] = {"Noto Sans CJK JP", "Noto Sans CJK KR", "Noto Sans CJK SC",
                                       "Noto Sans CJK TC"};
    for (int face = 0; face < 10; ++face) {
      TTF_Font* f = TTF_OpenFontIndex(impl_->files.file[kCjk].c_str(), 12, face);
      if (!f) break;
      const char* fam = TTF_FontFaceFamilyName(f);
      for (int r = 0; r < 4; ++r)
        if (fam && std::string_view(fam) == kFamilies[r]) impl_->files.cjkIndex[r] = face;
      long faces = TTF_FontFaces(f);
      TTF_CloseFont(f);
      if (face + 1 >= faces) break;
    }
  }
  if (TTF_Font* f = impl_->Font(kLatin, impl_->region, 16, 0))
    impl_->harfbuzz = impl_->harfbuzzAvailable = TTF_SetFontScriptName(f, "Latn") == 0;
  if (!impl_->harfbuzz)
    Log::Info("Text: SDL_ttf without HarfBuzz; Arabic is shaped with presentation forms");
}

TextRenderer::~TextRenderer() = default;

bool TextRenderer::ok() const { return impl_->ttfInit && !impl_->files.file[kLatin].empty(); }
bool TextRenderer::shaping() const { return impl_->harfbuzz; }
void TextRenderer::SetShaping(bool useHarfBuzz) {
  impl_->harfbuzz = useHarfBuzz && impl_->harfbuzzAvailable;
  impl_->ClearCache();
}

void TextRenderer::SetCjkRegion(CjkRegion region) { impl_->region = region; }
CjkRegion TextRenderer::cjkRegion() const { return impl_->region; }

FontFace TextRenderer::FaceFor(char32_t cp, const std::string& text) const {
  std::u32string s = DecodeUtf8(text);
  std::vector<Impl::Attr> attrs;
  impl_->Attributes(s, attrs);
  CjkRegion r = impl_->RegionFor(s);
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == cp) {
      int slot = attrs[i].slot;
      return {impl_->files.file[slot], impl_->FaceIndex(slot, r)};
    }
  // Not in the text: the font it would get on its own.
  std::u32string one(1, cp);
  impl_->Attributes(one, attrs);
  int slot = attrs[0].slot;
  return {impl_->files.file[slot], impl_->FaceIndex(slot, r)};
}

std::vector<char32_t> TextRenderer::MissingGlyphs(const std::string& text) {
  std::u32string s = DecodeUtf8(text);
  std::vector<Impl::Attr> attrs;
  impl_->Attributes(s, attrs);
  std::vector<char32_t> missing;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n' || s[i] == '\t' || s[i] == ' ') continue;
    if (!impl_->Provides(attrs[i].slot, s[i])) missing.push_back(s[i]);
  }
  return missing;
}

SDL_Surface* TextRenderer::Rasterise(const DrawCommand& text) {
  if (!ok()) return nullptr;
  int pad = 0;
  return impl_->Layout(text, false, &pad);
}

void TextRenderer::Draw(const DrawCommand& c, int viewHeight) {
  if (!ok() || !impl_->renderer || c.text.empty() || c.color.a <= 0.f) return;
  const Impl::Entry* e = impl_->Acquire(c);
  if (!e || !e->texture) return;
  int bw = e->w - 2 * e->pad, bh = e->h - 2 * e->pad;
  int col = static_cast<int>(c.align) % 3, row = static_cast<int>(c.align) / 3;
  float left = c.rect.x, top = static_cast<float>(viewHeight) - (c.rect.y + c.rect.h);
  float x = col == 0 ? left : col == 1 ? left + (c.rect.w - bw) * .5f : left + c.rect.w - bw;
  float y = row == 0 ? top : row == 1 ? top + (c.rect.h - bh) * .5f : top + c.rect.h - bh;
  SDL_Rect dst{static_cast<int>(std::lround(x)) - e->pad, static_cast<int>(std::lround(y)) - e->pad,
               e->w, e->h};
  RGBA8 col8 = ToRGBA8(c.color);
  if (e->tinted) SDL_SetTextureColorMod(e->texture, col8.r, col8.g, col8.b);
  else SDL_SetTextureColorMod(e->texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(e->texture, col8.a);
  SDL_RenderCopy(impl_->renderer, e->texture, nullptr, &dst);
}

size_t TextRenderer::cachedTextures() const { return impl_->lru.size(); }
size_t TextRenderer::cachedBytes() const { return impl_->bytes; }
uint64_t TextRenderer::rasterisations() const { return impl_->rasterCount; }
void TextRenderer::SetCacheLimits(size_t maxEntries, size_t maxBytes) {
  impl_->maxEntries = std::max<size_t>(1, maxEntries);
  impl_->maxBytes = maxBytes;
  impl_->Evict();
}
void TextRenderer::ClearCache() { impl_->ClearCache(); }

}  // namespace engine
