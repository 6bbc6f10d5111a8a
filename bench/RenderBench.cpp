// What one game frame costs on the software renderer (the offscreen and no-GPU path), drawn
// through the engine's draw list and SdlVideo, against the same picture drawn with plain SDL
// calls. The ratio is the backend's overhead; both share SDL's rasteriser.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/sdl/SdlVideo.h"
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

Scene MakeScene() {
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
      float size = linked ? 132.f : 120.f;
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

void BM_SoftwareFrame(benchmark::State& state) {
  Log::SetLevel(LogLevel::Warning);
  SdlVideo video;
  VideoOptions o;
  o.offscreen = true;
  o.width = kW;
  o.height = kH;
  if (!video.Open(o)) {
    state.SkipWithError("offscreen video did not open");
    return;
  }
  DrawList list = MakeDrawList(MakeScene());
  video.Render(list);  // textures and label rasters load on the first frame
  for (auto _ : state) {
    video.Render(list);
    benchmark::ClobberMemory();
  }
  state.counters["geometry_calls"] = video.lastGeometryCalls();
  state.counters["vertices"] = static_cast<double>(list.vertices.size());
}
BENCHMARK(BM_SoftwareFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same picture with plain SDL: RenderCopyEx per sprite, RenderGeometry per line segment,
// label textures made once.
void BM_RawSdlFrame(benchmark::State& state) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  if (!r || TTF_Init() != 0) {
    state.SkipWithError("software renderer or SDL_ttf unavailable");
    if (target) SDL_FreeSurface(target);
    return;
  }
  Scene s = MakeScene();
  std::vector<SDL_Texture*> tex;
  for (auto& sp : s.sprites) {
    SDL_Texture* t = nullptr;
    std::string file = Resources::FindFile(sp.path, {".png"});
    if (SDL_Surface* img = IMG_Load(file.c_str())) {
      SDL_Surface* conv = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(img);
      t = SDL_CreateTextureFromSurface(r, conv);
      SDL_FreeSurface(conv);
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    tex.push_back(t);
  }
  // Labels: the font the backend picks for Latin text, outline drawn behind.
  std::string fontFile = TextRenderer(nullptr).FaceFor('A', "A").file;
  struct Label {
    SDL_Texture* fill = nullptr;
    SDL_Texture* outline = nullptr;
    SDL_Rect dst{}, odst{};
  };
  std::vector<Label> labels;
  for (auto& t : s.texts) {
    Label lb;
    TTF_Font* f = fontFile.empty() ? nullptr : TTF_OpenFont(fontFile.c_str(), static_cast<int>(t.size));
    if (f) {
      auto c8 = [](float v) { return static_cast<Uint8>(std::lround(v * 255)); };
      SDL_Surface* fs = TTF_RenderUTF8_Blended(f, t.text.c_str(), {c8(t.color.r), c8(t.color.g), c8(t.color.b), 255});
      lb.fill = SDL_CreateTextureFromSurface(r, fs);
      int top = kH - static_cast<int>(t.rect.y + t.rect.h);
      lb.dst = {static_cast<int>(t.rect.x + (t.rect.w - fs->w) / 2), top + static_cast<int>((t.rect.h - fs->h) / 2), fs->w, fs->h};
      SDL_FreeSurface(fs);
      if (t.outline) {
        TTF_SetFontOutline(f, 3);
        SDL_Surface* os = TTF_RenderUTF8_Blended(f, t.text.c_str(), {64, 26, 102, 255});
        lb.outline = SDL_CreateTextureFromSurface(r, os);
        lb.odst = {lb.dst.x - 3, lb.dst.y - 3, os->w, os->h};
        SDL_FreeSurface(os);
      }
      TTF_CloseFont(f);
    }
    labels.push_back(lb);
  }
  std::vector<SDL_Vertex> lineVerts;
  for (auto& ln : s.lines) {
    Vector2 d = ln.b - ln.a;
    float len = d.Length();
    Vector2 n{-d.y / len * ln.width * .5f, d.x / len * ln.width * .5f};
    Vector2 p[4] = {ln.a - n, ln.b - n, ln.b + n, ln.a + n};
    SDL_Color c{static_cast<Uint8>(ln.color.r * 255), static_cast<Uint8>(ln.color.g * 255),
                static_cast<Uint8>(ln.color.b * 255), static_cast<Uint8>(ln.color.a * 255)};
    int order[6] = {0, 1, 2, 0, 2, 3};
    for (int k : order) lineVerts.push_back({{p[k].x, kH - p[k].y}, c, {0, 0}});
  }

  auto frame = [&] {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    for (size_t i = 0; i < s.sprites.size(); ++i) {
      if (i == s.linesAfterSprite)
        SDL_RenderGeometry(r, nullptr, lineVerts.data(), static_cast<int>(lineVerts.size()), nullptr, 0);
      const auto& sp = s.sprites[i];
      SDL_FRect dst{sp.center.x - sp.size.x / 2, kH - sp.center.y - sp.size.y / 2, sp.size.x, sp.size.y};
      SDL_RenderCopyExF(r, tex[i], nullptr, &dst, -sp.rotation, nullptr, SDL_FLIP_NONE);
    }
    for (auto& lb : labels) {
      if (lb.outline) SDL_RenderCopy(r, lb.outline, nullptr, &lb.odst);
      if (lb.fill) SDL_RenderCopy(r, lb.fill, nullptr, &lb.dst);
    }
  };
  frame();
  for (auto _ : state) {
    frame();
    benchmark::ClobberMemory();
  }
  for (auto& lb : labels) {
    if (lb.fill) SDL_DestroyTexture(lb.fill);
    if (lb.outline) SDL_DestroyTexture(lb.outline);
  }
  for (auto* t : tex)
    if (t) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
  TTF_Quit();
}
BENCHMARK(BM_RawSdlFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
