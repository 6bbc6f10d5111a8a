// What one game frame costs on the software renderer (the offscreen and no-GPU path), drawn
// through the engine's draw list and SdlVideo, against the same picture drawn by a careful
// plain-SDL2 program, and against the memory floor of one frame.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/sdl/PngWriter.h"
#include "platform/sdl/RowPool.h"
#include "platform/sdl/SdlVideo.h"
#include "platform/sdl/SoftBlend.h"
#include "platform/sdl/TextRenderer.h"

using namespace engine;

namespace {

constexpr int kW = 1080, kH = 1920;

struct SpriteItem {
  std::string path;
  Vector2 center, size;
  float rotation = 0;
  Color color;
};
struct LineItem {
  Vector2 a, b;
  float width;
  Color color;
};
struct TextItem {
  std::string text;
  float size;
  Rect rect;
  Color color;
  bool outline;
};

// A game-scene frame: background, board backdrop and cells, 63 balls, a chain of 8 balls
// with its line segments, top and bottom panels, buttons and ten labels.
struct Scene {
  std::vector<SpriteItem> sprites;  // in draw order
  std::vector<LineItem> lines;      // drawn after the balls they join
  std::vector<TextItem> texts;      // drawn last
  size_t linesAfterSprite = 0;      // sprites[0, linesAfterSprite) come before the lines
};

Scene MakeScene(float pulse = 132) {
  Scene s;
  const Color white = Color::white();
  s.sprites.push_back({"Sprites/Background/game", {kW / 2.f, kH / 2.f}, {kW, kH}, 0, white});
  const int cols = 7, rows = 9;
  const float cell = 140, x0 = kW / 2.f - (cols - 1) * cell / 2, y0 = 380;
  s.sprites.push_back({"Sprites/Board/backdrop", {kW / 2.f, y0 + (rows - 1) * cell / 2},
                       {cols * cell + 40, rows * cell + 40}, 0, white});
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      s.sprites.push_back({"Sprites/Board/cell", {x0 + c * cell, y0 + r * cell}, {cell, cell}, 0, white});
  static const char* kBalls[] = {"red", "blue", "green", "yellow", "white"};
  // The chain: a staircase of eight red balls, drawn larger (the pulse of linked balls).
  std::vector<std::pair<int, int>> chain = {{1, 1}, {2, 2}, {2, 3}, {3, 4}, {4, 4}, {5, 5}, {5, 6}, {4, 7}};
  auto inChain = [&](int c, int r) {
    for (auto& p : chain)
      if (p.first == c && p.second == r) return true;
    return false;
  };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      bool linked = inChain(c, r);
      std::string name = linked ? "red" : kBalls[(r * 3 + c * 2) % 5];
      float size = linked ? pulse : 120.f;
      s.sprites.push_back({"Sprites/Ball/" + name, {x0 + c * cell, y0 + r * cell}, {size, size}, 0, white});
    }
  s.linesAfterSprite = s.sprites.size();
  for (size_t i = 0; i + 1 < chain.size(); ++i) {
    Vector2 a{x0 + chain[i].first * cell, y0 + chain[i].second * cell};
    Vector2 b{x0 + chain[i + 1].first * cell, y0 + chain[i + 1].second * cell};
    s.lines.push_back({a, b, 18, Color(1, 0.35f, 0.35f, 0.9f)});
  }
  // Top panel with targets and the move counter, bottom panel with four booster buttons.
  std::vector<SpriteItem> ui = {
      {"Sprites/UI/panel", {kW / 2.f, 1760}, {1040, 260}, 0, white},
      {"Sprites/Target/red", {330, 1740}, {110, 110}, 0, white},
      {"Sprites/Target/blue", {480, 1740}, {110, 110}, 0, white},
      {"Sprites/Target/ice", {630, 1740}, {110, 110}, 0, white},
      {"Sprites/UI/panel_dark", {kW / 2.f, 150}, {1040, 240}, 0, white},
      {"Sprites/UI/booster_single", {200, 150}, {150, 150}, 0, white},
      {"Sprites/UI/booster_bomb", {420, 150}, {150, 150}, 0, white},
      {"Sprites/UI/booster_rocket", {640, 150}, {150, 150}, 0, white},
      {"Sprites/UI/booster_swap", {860, 150}, {150, 150}, 0, white},
      {"Sprites/UI/pause", {980, 1860}, {90, 90}, 0, white},
  };
  s.sprites.insert(s.sprites.end(), ui.begin(), ui.end());
  const Color gold(1, 0.85f, 0.3f, 1);
  s.texts = {
      {"Level 25", 54, {60, 1800, 240, 80}, white, true},
      {"Moves", 36, {800, 1790, 200, 50}, white, false},
      {"17", 72, {800, 1700, 200, 90}, gold, true},
      {"12", 40, {280, 1660, 100, 50}, white, true},
      {"8", 40, {430, 1660, 100, 50}, white, true},
      {"5", 40, {580, 1660, 100, 50}, white, true},
      {"x3", 34, {220, 90, 80, 44}, white, true},
      {"x1", 34, {440, 90, 80, 44}, white, true},
      {"x2", 34, {660, 90, 80, 44}, white, true},
      {"x0", 34, {880, 90, 80, 44}, white, true},
  };
  return s;
}

DrawList MakeDrawList(const Scene& s) {
  DrawList l;
  l.width = kW;
  l.height = kH;
  for (size_t i = 0; i < s.sprites.size(); ++i) {
    if (i == s.linesAfterSprite)
      for (auto& ln : s.lines) l.AddLine(ln.a, ln.b, ln.width, ln.color);
    const auto& sp = s.sprites[i];
    l.AddQuad(TextureRegistry::Id(sp.path), sp.center, sp.size, sp.rotation, sp.color);
  }
  for (auto& t : s.texts) {
    DrawCommand c;
    c.text = t.text;
    c.fontSize = t.size;
    c.rect = t.rect;
    c.color = t.color;
    c.outline = t.outline;
    c.outlineColor = Color(0.25f, 0.1f, 0.4f, 1);
    c.outlineWidth = 3;
    c.align = TextAlign::MiddleCenter;
    l.AddText(c);
  }
  return l;
}

bool OpenOffscreen(SdlVideo& video, benchmark::State& state) {
  Log::SetLevel(LogLevel::Warning);
  VideoOptions o;
  o.offscreen = true;
  o.width = kW;
  o.height = kH;
  if (video.Open(o)) return true;
  state.SkipWithError("offscreen video did not open");
  return false;
}

// The linked balls pulse, so each frame differs from the last one from the first of them on,
// as it does on screen while a chain is held.
void BM_SoftwareFrame(benchmark::State& state) {
  SdlVideo video;
  if (!OpenOffscreen(video, state)) return;
  DrawList frames[2] = {MakeDrawList(MakeScene(132)), MakeDrawList(MakeScene(128))};
  size_t n = 0;
  for (int i = 0; i < 8; ++i) video.Render(frames[n++ % 2]);  // textures, labels, kept sizes
  for (auto _ : state) {
    video.Render(frames[n++ % 2]);
    benchmark::ClobberMemory();
  }
  state.counters["geometry_calls"] = video.lastGeometryCalls();
  state.counters["cached_commands"] = static_cast<double>(video.lastCachedCommands());
  state.counters["commands"] = static_cast<double>(frames[0].commands.size());
  state.counters["damaged_px"] = static_cast<double>(video.lastDamagedPixels());
}
BENCHMARK(BM_SoftwareFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same picture drawn as a careful plain-SDL2 program would: every sprite scaled once to
// the size it is drawn at (SDL_SoftStretchLinear), opaque sprites copied without blending,
// each label (outline and fill) composed once into one texture, the chain's segments through
// SDL_RenderGeometry. This is the honest baseline for the engine's software frame.
struct RawFrame {
  SDL_Surface* target = nullptr;
  SDL_Renderer* r = nullptr;
  struct Item {
    SDL_Texture* tex = nullptr;
    SDL_Rect dst{};
  };
  std::vector<Item> sprites, labels;
  std::vector<SDL_Vertex> lineVerts;
  size_t linesAfterSprite = 0;

  static SDL_Surface* LoadArgb(const std::string& path) {
    std::string file = Resources::FindFile(path, {".png"});
    SDL_Surface* img = file.empty() ? nullptr : IMG_Load(file.c_str());
    if (!img) return nullptr;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(img);
    return conv;
  }
  static bool Opaque(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x)
        if ((row[x] >> 24) != 0xFF) return false;
    }
    return true;
  }
  // Pixel rectangle of a quad centred at c (y up), rounded the way the engine rounds.
  static SDL_Rect PixelRect(Vector2 c, Vector2 size) {
    float cy = kH - c.y;
    int x0 = static_cast<int>(std::lround(c.x - size.x * .5f)), x1 = static_cast<int>(std::lround(c.x + size.x * .5f));
    int y0 = static_cast<int>(std::lround(cy - size.y * .5f)), y1 = static_cast<int>(std::lround(cy + size.y * .5f));
    return {x0, y0, x1 - x0, y1 - y0};
  }

  bool Open(const Scene& s) {
    target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    r = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (!r || TTF_Init() != 0) return false;
    linesAfterSprite = s.linesAfterSprite;
    for (auto& sp : s.sprites) {
      Item it;
      it.dst = PixelRect(sp.center, sp.size);
      if (SDL_Surface* src = LoadArgb(sp.path)) {
        SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, it.dst.w, it.dst.h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (scaled && (src->w == it.dst.w && src->h == it.dst.h ? SDL_BlitSurface(src, nullptr, scaled, nullptr)
                                                                  : SDL_SoftStretchLinear(src, nullptr, scaled, nullptr)) == 0) {
          it.tex = SDL_CreateTextureFromSurface(r, scaled);
          SDL_SetTextureBlendMode(it.tex, Opaque(src) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        }
        if (scaled) SDL_FreeSurface(scaled);
        SDL_FreeSurface(src);
      }
      sprites.push_back(it);
    }
    auto c8 = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255)); };
    std::string fontFile = TextRenderer(nullptr).FaceFor('A', "A").file;
    for (auto& t : s.texts) {
      TTF_Font* f = fontFile.empty() ? nullptr : TTF_OpenFont(fontFile.c_str(), static_cast<int>(t.size));
      if (!f) continue;
      SDL_Surface* fill = TTF_RenderUTF8_Blended(f, t.text.c_str(), {c8(t.color.r), c8(t.color.g), c8(t.color.b), 255});
      SDL_Surface* outline = nullptr;
      const int ow = t.outline ? 3 : 0;
      if (t.outline) {
        TTF_SetFontOutline(f, ow);
        outline = TTF_RenderUTF8_Blended(f, t.text.c_str(), {64, 26, 102, 255});
      }
      TTF_CloseFont(f);
      if (!fill) continue;
      int w = outline ? outline->w : fill->w, h = outline ? outline->h : fill->h;
      SDL_Surface* label = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
      SDL_FillRect(label, nullptr, 0);
      if (outline) {
        SDL_SetSurfaceBlendMode(outline, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(outline, nullptr, label, nullptr);
        SDL_FreeSurface(outline);
      }
      SDL_Rect at{ow, ow, fill->w, fill->h};
      SDL_BlitSurface(fill, nullptr, label, &at);
      SDL_FreeSurface(fill);
      Item it;
      it.tex = SDL_CreateTextureFromSurface(r, label);
      SDL_SetTextureBlendMode(it.tex, SDL_BLENDMODE_BLEND);
      int top = kH - static_cast<int>(t.rect.y + t.rect.h);
      it.dst = {static_cast<int>(t.rect.x + (t.rect.w - w) / 2), top + static_cast<int>((t.rect.h - h) / 2), w, h};
      SDL_FreeSurface(label);
      labels.push_back(it);
    }
    for (auto& ln : s.lines) {
      Vector2 d = ln.b - ln.a;
      float len = d.Length();
      Vector2 n{-d.y / len * ln.width * .5f, d.x / len * ln.width * .5f};
      Vector2 p[4] = {ln.a - n, ln.b - n, ln.b + n, ln.a + n};
      SDL_Color c{c8(ln.color.r), c8(ln.color.g), c8(ln.color.b), c8(ln.color.a)};
      int order[6] = {0, 1, 2, 0, 2, 3};
      for (int k : order) lineVerts.push_back({{p[k].x, kH - p[k].y}, c, {0, 0}});
    }
    return true;
  }

  void Draw() {
    // The background covers the frame, so no clear.
    for (size_t i = 0; i < sprites.size(); ++i) {
      if (i == linesAfterSprite) {
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(r, nullptr, lineVerts.data(), static_cast<int>(lineVerts.size()), nullptr, 0);
      }
      if (sprites[i].tex) SDL_RenderCopy(r, sprites[i].tex, nullptr, &sprites[i].dst);
    }
    for (auto& lb : labels) SDL_RenderCopy(r, lb.tex, nullptr, &lb.dst);
    SDL_RenderFlush(r);
  }

  ~RawFrame() {
    for (auto* v : {&sprites, &labels})
      for (auto& it : *v)
        if (it.tex) SDL_DestroyTexture(it.tex);
    if (r) SDL_DestroyRenderer(r);
    if (target) SDL_FreeSurface(target);
    TTF_Quit();
  }
};

// Mean absolute channel difference (0..255) between the engine's frame and the plain-SDL one,
// over the pixels outside every label's box (the two lay text out differently).
double MeanDifferenceOutsideText(const Scene& s, const std::vector<uint32_t>& engineFrame, const SDL_Surface* raw) {
  std::vector<bool> text(static_cast<size_t>(kW) * kH, false);
  for (auto& t : s.texts) {
    int x0 = std::max(0, static_cast<int>(t.rect.x) - 16), x1 = std::min(kW, static_cast<int>(t.rect.x + t.rect.w) + 16);
    int y0 = std::max(0, kH - static_cast<int>(t.rect.y + t.rect.h) - 16), y1 = std::min(kH, kH - static_cast<int>(t.rect.y) + 16);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) text[static_cast<size_t>(y) * kW + static_cast<size_t>(x)] = true;
  }
  double sum = 0;
  size_t n = 0;
  for (int y = 0; y < kH; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(raw->pixels) + y * raw->pitch);
    for (int x = 0; x < kW; ++x) {
      size_t i = static_cast<size_t>(y) * kW + static_cast<size_t>(x);
      if (text[i]) continue;
      uint32_t a = engineFrame[i], b = row[x];
      for (int sh = 0; sh < 24; sh += 8) sum += std::abs(static_cast<int>((a >> sh) & 0xFF) - static_cast<int>((b >> sh) & 0xFF));
      n += 3;
    }
  }
  return n ? sum / static_cast<double>(n) : 0;
}

void BM_RawSdlFrame(benchmark::State& state) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  Scene s = MakeScene();
  RawFrame raw;
  if (!raw.Open(s)) {
    state.SkipWithError("software renderer or SDL_ttf unavailable");
    return;
  }
  // Both must draw the same picture, or the comparison means nothing.
  {
    SdlVideo video;
    if (!OpenOffscreen(video, state)) return;
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    DrawList list = MakeDrawList(s);
    for (int i = 0; i < 4; ++i) video.Render(list);  // past the frames before sizes are kept scaled
    raw.Draw();
    if (!video.ReadPixels(px, w, h) || w != kW || h != kH) {
      state.SkipWithError("engine frame could not be read back");
      return;
    }
    double diff = MeanDifferenceOutsideText(s, px, raw.target);
    state.counters["mean_diff_255"] = diff;
    if (diff >= 1.0) {
      state.SkipWithError(("engine and plain-SDL pictures differ: mean " + std::to_string(diff) + "/255").c_str());
      return;
    }
  }
  for (auto _ : state) {
    raw.Draw();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RawSdlFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Floors for one 1080x1920 ARGB frame: copying it and filling it with one 32-bit value. No
// software frame can be cheaper than touching every pixel once.
void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<uint32_t> a(static_cast<size_t>(kW) * kH, 0xFF102030u), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(a.size() * 4));
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FillFrame(benchmark::State& state) {
  std::vector<uint32_t> a(static_cast<size_t>(kW) * kH);
  uint32_t v = 0xFF000000u;
  for (auto _ : state) {
    std::fill(a.begin(), a.end(), v++);
    benchmark::DoNotOptimize(a.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(a.size() * 4));
}
BENCHMARK(BM_FillFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);


// What handing an operation to the renderer's threads costs: arg 0 with the threads still
// looking for work (operations back to back, as in one frame), arg 1 with them asleep (the
// first operation of a frame). Each operation is 4 shares of 25 us a thread (16 at most); the
// time is the whole operation's, `first_helper_us` how long until another thread took a share
// and `helped_share` in how many operations one did.
void BM_RowPoolHandOver(benchmark::State& state) {
  RowPool& pool = RowPool::Shared();
  if (pool.threads() < 2) {
    state.SkipWithError("one thread draws here");
    return;
  }
  double helperUs = 0;
  int64_t helped = 0;
  for (auto _ : state) {
    if (state.range(0) == 1) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const auto t0 = std::chrono::steady_clock::now();
    std::atomic<int64_t> first{INT64_MAX};
    pool.Split(16, 16, [&](int, int, int thread) {
      const int64_t at = (std::chrono::steady_clock::now() - t0).count();
      for (int64_t was = first.load(); thread != 0 && at < was && !first.compare_exchange_weak(was, at);) {
      }
      const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(25);
      while (std::chrono::steady_clock::now() < until) {
      }
    });
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    if (first.load() != INT64_MAX) {
      helperUs += static_cast<double>(first.load()) / 1000;
      ++helped;
    }
  }
  state.counters["threads"] = pool.threads();
  state.counters["first_helper_us"] = helped ? helperUs / static_cast<double>(helped) : -1;
  state.counters["helped_share"] = static_cast<double>(helped) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RowPoolHandOver)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The settings card's largest stretch: the panel's sprite grown to 920 x 1280 over the screen,
// in one pass, arg 0 on one thread, arg 1 shared among the pool's; `ns_px` is per visible pixel.
void BM_StretchCard(benchmark::State& state) {
  SDL_Surface* card = RawFrame::LoadArgb("Sprites/UI/panel");
  if (!card) {
    state.SkipWithError("panel sprite missing");
    return;
  }
  std::vector<uint32_t> screen(static_cast<size_t>(kW) * kH, 0xFF203040u);
  blend::StretchScratch scratch;
  const SDL_Rect part{0, 0, card->w, card->h}, to{80, 320, 920, 1280}, clip{0, 0, kW, kH};
  RowPool* pool = state.range(0) ? &RowPool::Shared() : nullptr;
  for (auto _ : state) {
    blend::StretchBlend({static_cast<const uint32_t*>(card->pixels), card->pitch / 4}, part, {screen.data(), kW}, to,
                        clip, {}, scratch, pool);
    benchmark::ClobberMemory();
  }
  state.counters["ns_px"] = benchmark::Counter(static_cast<double>(state.iterations()) * to.w * to.h * 1e-9,
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  SDL_FreeSurface(card);
}
BENCHMARK(BM_StretchCard)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One screen of each of the row operations the renderer shares out, on one thread: what each
// costs a pixel (ns_px) sets what is worth sharing. Arg: 0 copy, 1 blend of a translucent
// sprite row, 2 opaque fill, 3 translucent fill (a backdrop's dim), 4 dimmed copy.
void BM_RowOperation(benchmark::State& state) {
  std::vector<uint32_t> a(static_cast<size_t>(kW) * kH), b(a.size());
  for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<uint32_t>(i * 2654435761u) | (i % 3 ? 0xFF000000u : 0);
  const int kind = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int y = 0; y < kH; ++y) {
      uint32_t* d = b.data() + static_cast<size_t>(y) * kW;
      const uint32_t* s = a.data() + static_cast<size_t>(y) * kW;
      switch (kind) {
        case 0: std::memcpy(d, s, kW * 4); break;
        case 1: blend::BlendRow(d, s, kW, {}); break;
        case 2: blend::FillRow(d, kW, 0xFF405060u); break;
        case 3: blend::FillRow(d, kW, 0xB8050014u); break;
        default: blend::CopyFilled(d, s, kW, 0xB8050014u); break;
      }
    }
    benchmark::ClobberMemory();
  }
  state.counters["ns_px"] = benchmark::Counter(static_cast<double>(state.iterations()) * kW * kH * 1e-9,
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RowOperation)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Writing one game frame as PNG: arg 0 through SDL_image at zlib's default level and adaptive
// filters, arg 1 the way screenshots are written (zlib level 1 on several threads, SUB filter).
void BM_ScreenshotEncode(benchmark::State& state) {
  SdlVideo video;
  if (!OpenOffscreen(video, state)) return;
  DrawList list = MakeDrawList(MakeScene());
  video.Render(list);
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  if (!video.ReadPixels(px, w, h)) {
    state.SkipWithError("frame could not be read back");
    return;
  }
  char dir[] = "/tmp/orblink-pngbench-XXXXXX";
  if (!mkdtemp(dir)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string file = std::string(dir) + "/frame.png";
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  for (auto _ : state) {
    std::string error;
    bool ok = state.range(0) == 0 ? IMG_SavePNG(s, file.c_str()) == 0 : WritePng(file, px.data(), w, h, w, error);
    if (!ok) {
      state.SkipWithError("PNG not written");
      break;
    }
  }
  std::error_code ec;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file, ec));
  SDL_FreeSurface(s);
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_ScreenshotEncode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
