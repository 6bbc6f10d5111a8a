#include "platform/sdl/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/TextLanguage.h"
#include "platform/sdl/TextCache.h"
#include "platform/sdl/TextLayout.h"
#include "platform/sdl/TextShaping.h"

namespace engine {

namespace {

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

void Put(std::string& key, int32_t v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); }

size_t SurfaceBytes(const SDL_Surface* s) { return s ? static_cast<size_t>(s->pitch) * s->h : 0; }

// The first and one past the last row of an ARGB8888 surface with any ink; {0, 0} when blank.
std::pair<int, int> InkRows(const SDL_Surface* s) {
  int first = -1, last = -1;
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if (row[x] >> 24) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  }
  return first < 0 ? std::pair{0, 0} : std::pair{first, last + 1};
}

}  // namespace

struct TextRenderer::Impl : RunMeasure {
  SDL_Renderer* renderer = nullptr;
  bool keepPixels = false;
  bool ttfInit = false;
  bool harfbuzz = false;
  std::unique_ptr<FontSet> fonts;
  LineBreaker breaker;
  GlyphInspector inspector;
  LruCache<RunImage> runs{1024, 16u << 20};
  LruCache<LabelTexture> labels{512, 64u << 20};
  uint64_t rasterCount = 0;
  bool loggedTooLarge = false;
  bool loggedMissing = false;

  // The language the texts are in, followed from TextLanguage.
  std::string language;
  CjkRegion languageRegion = CjkRegion::SimplifiedChinese;
  uint32_t languageGeneration = ~0u;

  // Labels told apart by everything but their size, for drawing a size not made yet from one
  // that is (see Place). `seen`: the sizes asked for lately, each with the frames in a row it
  // was asked in; `kept`: the pixel sizes in the label cache, with their keys there. A size is
  // the size asked, not the pixel size it rounds to: at the turn of an ease (a pop-up's
  // overshoot) the pixel size stays for frames while the label is still moving.
  struct SizeSeen {
    float size;
    uint64_t first, last;
  };
  struct Family {
    std::vector<SizeSeen> seen;
    std::vector<std::pair<int, std::string>> kept;
  };
  std::unordered_map<std::string, Family> families;
  uint64_t frame = 0;  // 0: frames are not counted, every label is made at its size
  std::string scratchFamily;

  // The pixel size of the label being laid out, for Width().
  int px = 16;
  TextLayout layout;
  std::string scratchKey, scratchText;

  ~Impl() override {
    runs.Clear();
    labels.Clear();
    fonts.reset();
    if (ttfInit) TTF_Quit();
  }

  void SyncLanguage() {
    if (languageGeneration == TextLanguage::Generation()) return;
    languageGeneration = TextLanguage::Generation();
    language = TextLanguage::Get();
    languageRegion = RegionOfLanguage(language);
  }

  void Prepare(TTF_Font* f, const TextRun& run) {
    if (!harfbuzz) return;
    TTF_SetFontDirection(f, run.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(f, ScriptTag(run.script));
  }

  void RunText(const std::u32string& s, const TextRun& r, std::string& out) {
    out = textshape::EncodeUtf8(s.substr(r.b, r.e - r.b));
  }

  int Width(const std::u32string& s, const TextRun& run, CjkRegion region) override {
    TTF_Font* f = fonts->Open(run.slot, region, px, 0);
    if (!f) return 0;
    Prepare(f, run);
    RunText(s, run, scratchText);
    int w = 0, h = 0;
    return TTF_SizeUTF8(f, scratchText.c_str(), &w, &h) == 0 ? w : 0;
  }

  static int AskedPx(const DrawCommand& cmd) {
    return std::clamp(static_cast<int>(std::lround(cmd.fontSize)), 1, 512);
  }
  // Labels that do not fit their box are drawn smaller (see Lay), but never under 60% of the
  // size asked: smaller, the text would no longer match its neighbours.
  static int LeastPx(const DrawCommand& cmd) { return std::max(1, AskedPx(cmd) * 3 / 5); }
  // The size at which a one-line label `width` pixels wide at `px` fits its box.
  static int FitOneLine(const DrawCommand& cmd, int px, int width) {
    float boxW = std::floor(cmd.rect.w);
    if (cmd.wrap || boxW < 1 || float(width) <= boxW || px <= LeastPx(cmd)) return px;
    return std::max(LeastPx(cmd), std::min(px - 1, int(float(px) * boxW / float(width))));
  }

  // `forcePx`: lay out at that size (a one-line label Compose found too wide at the size asked).
  void Lay(const DrawCommand& cmd, bool measureRuns, int forcePx = 0) {
    SyncLanguage();
    fonts->Trim();
    px = forcePx ? forcePx : AskedPx(cmd);
    int maxW = cmd.wrap ? static_cast<int>(std::floor(cmd.rect.w)) : 0;
    LayOutText(cmd.text, maxW, language, languageRegion, *fonts, breaker, *this, measureRuns, layout);
    // A word wider than its box would be cut between letters ("Desactiv|ado" on a switch),
    // and a one-line label wider than its box would run over its neighbours (a long
    // translation beside a price): a somewhat smaller size that fits reads better.
    while (layout.cutWord && px > LeastPx(cmd)) {
      px = std::max(LeastPx(cmd), px * 9 / 10);
      LayOutText(cmd.text, maxW, language, languageRegion, *fonts, breaker, *this, measureRuns, layout);
    }
    // Measured runs tell a one-line label's width here; Compose finds it from the drawn runs.
    while (measureRuns && !cmd.wrap) {
      int fit = FitOneLine(cmd, px, layout.width);
      if (fit == px) break;
      px = fit;
      LayOutText(cmd.text, maxW, language, languageRegion, *fonts, breaker, *this, measureRuns, layout);
    }
    if (!loggedMissing)
      for (size_t i = 0; i < layout.text.size(); ++i)
        if (!layout.info[i].covered) {
          char hex[16];
          std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(layout.text[i]));
          Log::Warning(std::string("Text: no installed font has ") + hex + " (in \"" + cmd.text +
                       "\"); it is drawn as a box");
          loggedMissing = true;
          break;
        }
  }

  // The run drawn by SDL_ttf in `fill` colour (and its outline), from the run cache.
  const RunImage* Run(const TextRun& r, int outline, RGBA8 fill, RGBA8 ol) {
    RunText(layout.text, r, scratchText);
    scratchKey.clear();
    Put(scratchKey, static_cast<int32_t>(r.slot) | static_cast<int32_t>(layout.region) << 8 |
                        (r.rtl ? 1 << 16 : 0));
    Put(scratchKey, r.script);
    Put(scratchKey, px);
    Put(scratchKey, outline);
    Put(scratchKey, fill.r | fill.g << 8 | fill.b << 16 | fill.a << 24);
    if (outline) Put(scratchKey, ol.r | ol.g << 8 | ol.b << 16 | ol.a << 24);
    scratchKey += scratchText;
    if (const RunImage* hit = runs.Find(scratchKey)) return hit;
    RunImage img;
    if (TTF_Font* f = fonts->Open(r.slot, layout.region, px, 0)) {
      Prepare(f, r);
      img.fill = ToArgb(TTF_RenderUTF8_Blended(f, scratchText.c_str(), {fill.r, fill.g, fill.b, fill.a}));
      img.ascent = TTF_FontAscent(f);
      img.descent = -TTF_FontDescent(f);
      img.lineSkip = TTF_FontLineSkip(f);
      if (img.fill) {
        auto [top, bottom] = InkRows(img.fill);
        img.inkAscent = bottom > top ? img.ascent - top + outline : 0;
        img.inkDescent = bottom > top ? bottom - img.ascent + outline : 0;
      }
      if (outline && img.fill) {
        if (TTF_Font* of = fonts->Open(r.slot, layout.region, px, outline)) {
          Prepare(of, r);
          img.outline = ToArgb(TTF_RenderUTF8_Blended(of, scratchText.c_str(), {ol.r, ol.g, ol.b, ol.a}));
        }
      }
    }
    size_t bytes = SurfaceBytes(img.fill) + SurfaceBytes(img.outline) + scratchKey.size() + 64;
    return &runs.Insert(scratchKey, img, bytes);
  }

  // Lays the text out and draws it into a new surface. Glyphs are white when `tintLater`
  // (coloured by the texture's colour modulation) and in their final colour otherwise.
  // `*borrowed` set: the surface is a cached run's, not the caller's to free, and valid only
  // until the run cache is trimmed, which the caller does once it is done with it.
  // Where the label's box lies inside its surface. The box is what alignment places: the
  // Latin font's ascent and descent around the baseline, so a label sits on the same baseline
  // in every script; taller Thai, Arabic and CJK fonts draw into the margin above and below.
  // An outline adds its width on every side.
  struct Pads {
    int x = 0, top = 0, bottom = 0;
  };

  SDL_Surface* Compose(const DrawCommand& cmd, bool tintLater, Pads* pads, bool* borrowed, int forcePx = 0) {
    *pads = {};
    *borrowed = false;
    if (cmd.text.empty() || !fonts->Has(FontSlot::Latin)) return nullptr;
    Lay(cmd, false, forcePx);
    int outline = cmd.outline ? std::clamp(static_cast<int>(std::lround(cmd.outlineWidth)), 1, 32) : 0;
    TTF_Font* base = fonts->Open(FontSlot::Latin, layout.region, px, 0);
    if (!base) return nullptr;
    RGBA8 fill = tintLater ? RGBA8{255, 255, 255, 255} : ToRGBA8(cmd.color);
    if (outline) fill.a = 255;  // the command's alpha fades fill and outline together
    RGBA8 ol = ToRGBA8(cmd.outlineColor);

    struct Placed {
      const RunImage* img;
      int x;
    };
    struct Line {
      std::vector<Placed> runs;
      int width = 0, ascent = 0, below = 0;  // font ascent; font room below the baseline
      int inkAscent = 0, inkDescent = 0;
      int baseline = 0;                      // from the top of the text
    };
    const int baseAscent = TTF_FontAscent(base), baseDescent = -TTF_FontDescent(base);
    const int baseSkip = TTF_FontLineSkip(base);
    std::vector<Line> lines(layout.lines.size());
    int maxLineW = 0;
    for (size_t li = 0; li < layout.lines.size(); ++li) {
      Line& line = lines[li];
      // A line is as tall as the fonts it uses; one without any (an empty line) as the
      // Latin font.
      int descent = 0, skip = 0;
      int x = 0;
      for (const LaidRun& r : layout.lines[li].runs) {
        const RunImage* img = Run(r, outline, fill, ol);
        if (!img->fill) continue;  // nothing drawable, e.g. a font that failed to open
        line.runs.push_back({img, x});
        line.ascent = std::max(line.ascent, img->ascent);
        descent = std::max(descent, img->descent);
        skip = std::max(skip, img->lineSkip);
        line.inkAscent = std::max(line.inkAscent, img->inkAscent);
        line.inkDescent = std::max(line.inkDescent, img->inkDescent);
        x += img->fill->w;
      }
      if (line.runs.empty()) {
        line.ascent = line.inkAscent = baseAscent;
        descent = line.inkDescent = baseDescent;
        skip = baseSkip;
      }
      line.width = x;
      line.below = std::max(descent, skip - line.ascent);
      maxLineW = std::max(maxLineW, x);
      // Lines follow at the Latin font's line spacing, or further where their pixels would
      // meet: Thai and Arabic fonts reserve room for stacked marks that most lines never use,
      // and spacing by it would leave wide gaps.
      if (li == 0) {
        line.baseline = line.ascent;
      } else {
        const Line& prev = lines[li - 1];
        int gap = std::max(1, px / 10);
        line.baseline = prev.baseline + std::max(baseSkip, prev.inkDescent + line.inkAscent + gap);
      }
    }
    // Each try is smaller than the last, so this ends by LeastPx at the latest.
    if (int fit = FitOneLine(cmd, px, maxLineW); fit != px) return Compose(cmd, tintLater, pads, borrowed, fit);
    const int totalH = lines.back().baseline + lines.back().below;

    pads->x = outline;
    pads->top = outline + std::max(0, lines.front().ascent - baseAscent);
    pads->bottom = outline + std::max(0, lines.back().below - baseDescent);

    // Most labels are one run with nothing around it: that run's image is the label, with no
    // copy and no blending.
    if (!outline && lines.size() == 1 && lines[0].runs.size() == 1) {
      const RunImage* img = lines[0].runs[0].img;
      if (img->fill->w == maxLineW && img->fill->h == totalH && img->ascent == lines[0].ascent) {
        ++rasterCount;
        *borrowed = true;
        return img->fill;
      }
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
        for (const Line& line : lines) {
          int lx = outline + (halign == 0 ? 0 : halign == 1 ? (maxLineW - line.width) / 2
                                                             : maxLineW - line.width);
          int baseline = outline + line.baseline;
          for (const Placed& p : line.runs) {
            SDL_Surface* f = p.img->fill;
            int fx = lx + p.x, fy = baseline - p.img->ascent;
            if (pass == 0 && p.img->outline) {
              SDL_Surface* o = p.img->outline;
              BlendOver(out, o, fx - (o->w - f->w) / 2, fy - (o->h - f->h) / 2);
            } else if (pass == 1) {
              BlendOver(out, f, fx, fy);
            }
          }
        }
      }
    }
    ++rasterCount;
    return out;
  }

  // The cache key: everything that changes the pixels of a label. Untinted labels leave
  // their colour out, so colour and fade animations reuse one texture.
  void LabelKey(const DrawCommand& c, std::string& key) {
    key.assign(c.text);
    key.push_back('\0');
    key += language;
    key.push_back('\0');
    Put(key, static_cast<int32_t>(std::lround(c.fontSize)));
    Put(key, c.wrap ? static_cast<int32_t>(std::floor(c.rect.w)) : 0);
    Put(key, static_cast<int32_t>(c.align) % 3);
    if (c.outline) {
      Put(key, std::clamp(static_cast<int32_t>(std::lround(c.outlineWidth)), 1, 32));
      RGBA8 f = ToRGBA8(c.color), o = ToRGBA8(c.outlineColor);
      Put(key, f.r | f.g << 8 | f.b << 16);
      Put(key, o.r | o.g << 8 | o.b << 16 | o.a << 24);
    }
  }

  // The label key without what follows the size: the pixel size, the wrapping width and the
  // outline's width all grow with a pop-up.
  void FamilyKey(const DrawCommand& c, std::string& key) {
    key.assign(c.text);
    key.push_back('\0');
    key += language;
    key.push_back('\0');
    Put(key, (c.wrap ? 1 : 0) | (c.outline ? 2 : 0) | (static_cast<int32_t>(c.align) % 3) << 2);
    if (c.outline) {
      RGBA8 f = ToRGBA8(c.color), o = ToRGBA8(c.outlineColor);
      Put(key, f.r | f.g << 8 | f.b << 16);
      Put(key, o.r | o.g << 8 | o.b << 16 | o.a << 24);
    }
  }

  // A stand-in for a label of a size not made yet that has not held for kFramesToHold frames:
  // the same label at the nearest kept size, larger first (shrinking blurs less than growing),
  // within what a bilinear stretch still draws legibly for the frame or two it is seen.
  // Null: make it at its size.
  const LabelTexture* StandIn(const DrawCommand& c, int* keptPx) {
    FamilyKey(c, scratchFamily);
    if (families.size() > 4096) families.clear();  // forgets only which sizes may stand in
    Family& f = families[scratchFamily];
    const int px = AskedPx(c);
    std::erase_if(f.seen, [&](const SizeSeen& s) { return s.last + kFramesToHold < frame; });
    auto s = std::find_if(f.seen.begin(), f.seen.end(), [&](const SizeSeen& e) { return e.size == c.fontSize; });
    if (s == f.seen.end()) s = f.seen.insert(f.seen.end(), SizeSeen{c.fontSize, frame, frame});
    else if (s->last + 1 == frame) s->last = frame;
    else if (s->last != frame) s->first = s->last = frame;
    if (s->last - s->first + 1 >= static_cast<uint64_t>(kFramesToHold)) return nullptr;
    const LabelTexture* best = nullptr;
    int bestPx = 0;
    for (size_t i = 0; i < f.kept.size();) {
      const LabelTexture* e = labels.Find(f.kept[i].second);
      if (!e) {  // trimmed from the cache since
        f.kept.erase(f.kept.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      const int k = f.kept[i].first;
      ++i;
      // A pop-up opens at half its size, from labels made at their full one (rounded up); a
      // label first made on the way up serves up to twice its size, a little soft for a frame.
      if (!e->pixels || 2 * k > 5 * px || 2 * k < px) continue;
      const bool better = !best || (k >= px ? bestPx < px || k < bestPx : bestPx < px && k > bestPx);
      if (better) best = e, bestPx = k;
    }
    *keptPx = bestPx;
    return best;
  }

  void RememberKept(const DrawCommand& c, const std::string& key) {
    FamilyKey(c, scratchFamily);
    Family& f = families[scratchFamily];
    const int px = AskedPx(c);
    for (auto& k : f.kept)
      if (k.second == key) return;
    f.kept.emplace_back(px, key);
  }

  // The rows of a label's surface above and below its ink: the line box's room for accents
  // and descenders that most texts leave empty, a third of a label's rows. Drawn, they blend
  // nothing, but every frame of a grow stretches them, so a kept label leaves them out and
  // its pads say where the box lies (the pads may go negative). Null and blank surfaces stay.
  static SDL_Surface* CropToInk(SDL_Surface* s, Pads& pads, bool& borrowed) {
    if (!s) return s;
    assert(s->format->format == SDL_PIXELFORMAT_ARGB8888);
    const auto [top, bottom] = InkRows(s);
    if (bottom <= top || (top == 0 && bottom == s->h)) return s;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, s->w, bottom - top, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return s;
    for (int y = top; y < bottom; ++y)
      std::memcpy(static_cast<uint8_t*>(out->pixels) + (y - top) * out->pitch,
                  static_cast<const uint8_t*>(s->pixels) + y * s->pitch, static_cast<size_t>(s->w) * 4);
    pads.top -= top;
    pads.bottom -= s->h - bottom;
    if (!borrowed) SDL_FreeSurface(s);
    borrowed = false;
    return out;
  }

  // `*scale` is set to the factor the label's pixels are to be drawn at (1 unless a stand-in).
  const LabelTexture* Acquire(const DrawCommand& c, bool exact = true, float* scale = nullptr) {
    SyncLanguage();
    std::string key;
    LabelKey(c, key);
    if (scale) *scale = 1.f;
    if (const LabelTexture* hit = labels.Find(key)) return hit;
    if (frame && !exact && scale) {
      int keptPx = 0;
      if (const LabelTexture* stand = StandIn(c, &keptPx)) {
        *scale = static_cast<float>(AskedPx(c)) / static_cast<float>(keptPx);
        return stand;
      }
    }
    LabelTexture t;
    t.tinted = !c.outline;
    bool borrowed = false;
    Pads pads;
    SDL_Surface* surf = CropToInk(Compose(c, t.tinted, &pads, &borrowed), pads, borrowed);
    t.padX = pads.x;
    t.padTop = pads.top;
    t.padBottom = pads.bottom;
    if (surf && keepPixels) {
      assert(surf->format->format == SDL_PIXELFORMAT_ARGB8888);
      t.pixels = borrowed ? SDL_DuplicateSurface(surf) : surf;
      t.w = surf->w;
      t.h = surf->h;
    } else if (surf) {
      t.texture = SDL_CreateTextureFromSurface(renderer, surf);
      t.w = surf->w;
      t.h = surf->h;
      if (!borrowed) SDL_FreeSurface(surf);
      if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    }
    runs.Trim();  // only now: the label was made of cached runs
    size_t bytes = static_cast<size_t>(t.w) * static_cast<size_t>(t.h) * 4 + key.size() + 64;
    if (t.pixels && keepPixels) RememberKept(c, key);
    const LabelTexture* e = &labels.Insert(std::move(key), t, bytes);
    // Trimming never drops the entry just made: it is the most recent.
    labels.Trim();
    return e;
  }
};

TextRenderer::TextRenderer(SDL_Renderer* renderer, bool bold) : impl_(std::make_unique<Impl>()) {
  impl_->renderer = renderer;
  if (TTF_Init() != 0) {
    Log::Error(std::string("Text: SDL_ttf cannot start: ") + TTF_GetError());
    return;
  }
  impl_->ttfInit = true;
  impl_->fonts = std::make_unique<FontSet>(bold);
  if (TTF_Font* f = impl_->fonts->Open(FontSlot::Latin, CjkRegion::SimplifiedChinese, 16, 0))
    impl_->harfbuzz = TTF_SetFontScriptName(f, "Latn") == 0;
  if (!impl_->harfbuzz && impl_->fonts->Has(FontSlot::Latin))
    Log::Warning("Text: SDL_ttf was built without HarfBuzz; Arabic will not join and right-to-left "
                 "runs will not be reversed");
}

TextRenderer::~TextRenderer() = default;

bool TextRenderer::ok() const { return impl_->ttfInit && impl_->fonts->Has(FontSlot::Latin); }
bool TextRenderer::shaping() const { return impl_->harfbuzz; }

FontFace TextRenderer::FaceFor(char32_t cp, const std::string& text) {
  if (!impl_->ttfInit) return {};
  DrawCommand c;
  c.text = text.find(textshape::EncodeUtf8(std::u32string(1, cp))) == std::string::npos
               ? textshape::EncodeUtf8(std::u32string(1, cp))  // not in the text: on its own
               : text;
  c.fontSize = 16;
  c.wrap = false;
  impl_->Lay(c, false);
  const TextLayout& l = impl_->layout;
  for (size_t i = 0; i < l.text.size(); ++i)
    if (l.text[i] == cp) return impl_->fonts->Face(l.info[i].slot, l.region);
  return {};
}

std::vector<char32_t> TextRenderer::MissingGlyphs(const std::string& text) {
  std::vector<char32_t> missing;
  if (!ok()) return missing;
  DrawCommand c;
  c.text = text;
  c.fontSize = 16;
  c.wrap = false;
  impl_->Lay(c, false);
  const TextLayout& l = impl_->layout;
  for (size_t i = 0; i < l.text.size(); ++i)
    if (l.text[i] != '\n' && (!l.info[i].covered || l.text[i] == 0xFFFD)) missing.push_back(l.text[i]);
  return missing;
}

std::vector<TextLineInfo> TextRenderer::Inspect(const DrawCommand& cmd) {
  std::vector<TextLineInfo> out;
  if (!ok() || cmd.text.empty()) return out;
  impl_->Lay(cmd, true);
  const TextLayout& l = impl_->layout;
  for (const LaidLine& line : l.lines) {
    TextLineInfo li;
    li.text = textshape::EncodeUtf8(l.text.substr(line.b, line.e - line.b));
    li.width = line.width;
    li.rtl = line.rtl;
    li.pixelSize = impl_->px;
    for (const LaidRun& r : line.runs) {
      TextRunInfo ri;
      ri.face = impl_->fonts->Face(r.slot, l.region);
      if (TTF_Font* f = impl_->fonts->Open(r.slot, l.region, impl_->px, 0))
        if (const char* fam = TTF_FontFaceFamilyName(f)) ri.family = fam;
      ri.script = ScriptTag(r.script);
      ri.rtl = r.rtl;
      ri.text = textshape::EncodeUtf8(l.text.substr(r.b, r.e - r.b));
      ri.x = r.x;
      ri.width = r.width;
      ShapedRun shaped = impl_->inspector.Shape(ri.face, ri.script.c_str(), r.rtl, ri.text);
      ri.glyphs = std::move(shaped.glyphs);
      ri.dottedCircle = shaped.dottedCircle;
      li.runs.push_back(std::move(ri));
    }
    out.push_back(std::move(li));
  }
  return out;
}

SDL_Surface* TextRenderer::Rasterise(const DrawCommand& text) {
  if (!ok()) return nullptr;
  Impl::Pads pads;
  bool borrowed = false;
  SDL_Surface* s = impl_->Compose(text, false, &pads, &borrowed);
  if (borrowed) s = SDL_DuplicateSurface(s);
  impl_->runs.Trim();
  return s;
}

namespace {
// Where the label lands in the viewport (y down), aligned by its box without the margin; its
// pixels drawn `scale` times their size (a stand-in, see Place).
SDL_Rect LabelRect(const LabelTexture& e, const DrawCommand& c, int viewHeight, float scale = 1.f) {
  int col = static_cast<int>(c.align) % 3, row = static_cast<int>(c.align) / 3;
  float left = c.rect.x, top = static_cast<float>(viewHeight) - (c.rect.y + c.rect.h);
  if (scale == 1.f) {  // the label's own size: whole pixels, as it always was
    int bw = e.w - 2 * e.padX, bh = e.h - e.padTop - e.padBottom;
    float x = col == 0 ? left : col == 1 ? left + (c.rect.w - bw) * .5f : left + c.rect.w - bw;
    float y = row == 0 ? top : row == 1 ? top + (c.rect.h - bh) * .5f : top + c.rect.h - bh;
    return {static_cast<int>(std::lround(x)) - e.padX, static_cast<int>(std::lround(y)) - e.padTop, e.w, e.h};
  }
  const float w = e.w * scale, h = e.h * scale, padX = e.padX * scale, padTop = e.padTop * scale;
  const float bw = w - 2 * padX, bh = h - padTop - e.padBottom * scale;
  float x = col == 0 ? left : col == 1 ? left + (c.rect.w - bw) * .5f : left + c.rect.w - bw;
  float y = row == 0 ? top : row == 1 ? top + (c.rect.h - bh) * .5f : top + c.rect.h - bh;
  // Each edge rounded where it falls, so none is more than half a pixel from its place.
  const int l = static_cast<int>(std::lround(x - padX)), t = static_cast<int>(std::lround(y - padTop));
  const int r = static_cast<int>(std::lround(x - padX + w)), b = static_cast<int>(std::lround(y - padTop + h));
  return {l, t, std::max(1, r - l), std::max(1, b - t)};
}
}  // namespace

void TextRenderer::Draw(const DrawCommand& c, int viewHeight) {
  if (!ok() || !impl_->renderer || c.text.empty() || c.color.a <= 0.f) return;
  const LabelTexture* e = impl_->Acquire(c);
  if (!e || !e->texture) return;
  SDL_Rect dst = LabelRect(*e, c, viewHeight);
  RGBA8 col8 = ToRGBA8(c.color);
  if (e->tinted) SDL_SetTextureColorMod(e->texture, col8.r, col8.g, col8.b);
  else SDL_SetTextureColorMod(e->texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(e->texture, col8.a);
  SDL_RenderCopy(impl_->renderer, e->texture, nullptr, &dst);
}

void TextRenderer::KeepPixels(bool keep) {
  assert(impl_->labels.size() == 0 && "labels already made keep their old form");
  impl_->keepPixels = keep;
}

void TextRenderer::SetRenderer(SDL_Renderer* renderer) {
  if (renderer == impl_->renderer) return;
  if (!impl_->keepPixels) impl_->labels.Clear();
  impl_->renderer = renderer;
}

void TextRenderer::NextFrame() { ++impl_->frame; }

const SDL_Surface* TextRenderer::Place(const DrawCommand& c, int viewHeight, SDL_Rect& at, uint8_t mod[4],
                                       bool exact) {
  if (!ok() || c.text.empty() || c.color.a <= 0.f) return nullptr;
  float scale = 1.f;
  const LabelTexture* e = impl_->Acquire(c, exact, &scale);
  if (!e || !e->pixels) return nullptr;
  at = LabelRect(*e, c, viewHeight, scale);
  RGBA8 col8 = ToRGBA8(c.color);
  mod[0] = e->tinted ? col8.r : 255;
  mod[1] = e->tinted ? col8.g : 255;
  mod[2] = e->tinted ? col8.b : 255;
  mod[3] = col8.a;
  return e->pixels;
}

size_t TextRenderer::cachedTextures() const { return impl_->labels.size(); }
size_t TextRenderer::cachedBytes() const { return impl_->labels.bytes(); }
size_t TextRenderer::cachedRuns() const { return impl_->runs.size(); }
uint64_t TextRenderer::rasterisations() const { return impl_->rasterCount; }
void TextRenderer::SetCacheLimits(size_t maxEntries, size_t maxBytes) {
  impl_->labels.SetLimits(maxEntries, maxBytes);
}
void TextRenderer::ClearLabelCache() { impl_->labels.Clear(); }
void TextRenderer::ClearCache() {
  impl_->labels.Clear();
  impl_->runs.Clear();
}

}  // namespace engine
