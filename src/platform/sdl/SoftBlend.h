#pragma once
// Blending for the offscreen surface. SDL's software blitter handles partly transparent
// pixels one at a time; a board of translucent tiles and a dimmed backdrop spend most of a
// frame there, so the common cases (an unscaled sprite, optionally tinted, a filled rectangle
// and a piece stretched to a new size) are blended here several pixels at a time. All use
// SDL's formula:
//   rgb = src.rgb * a + dst.rgb * (1 - a),  alpha = a + dst.a * (1 - a)
#include <SDL_rect.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sdl/RowPool.h"

namespace engine::blend {

inline uint32_t Div255(uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// Modulation as SDL applies it: each channel times mod / 255.
struct Mod {
  uint32_t r = 255, g = 255, b = 255, a = 255;
  bool identity() const { return r == 255 && g == 255 && b == 255 && a == 255; }
};

inline uint32_t Modulate(uint32_t p, const Mod& m) {
  uint32_t a = Div255((p >> 24) * m.a), r = Div255(((p >> 16) & 0xFF) * m.r);
  uint32_t g = Div255(((p >> 8) & 0xFF) * m.g), b = Div255((p & 0xFF) * m.b);
  return a << 24 | r << 16 | g << 8 | b;
}

inline uint32_t Over(uint32_t s, uint32_t d) {
  uint32_t a = s >> 24;
  if (a == 255) return s;
  if (a == 0) return d;
  uint32_t ia = 255 - a;
  uint32_t r = Div255(((s >> 16) & 0xFF) * a + ((d >> 16) & 0xFF) * ia);
  uint32_t g = Div255(((s >> 8) & 0xFF) * a + ((d >> 8) & 0xFF) * ia);
  uint32_t b = Div255((s & 0xFF) * a + (d & 0xFF) * ia);
  uint32_t oa = a + Div255((d >> 24) * ia);
  return oa << 24 | r << 16 | g << 8 | b;
}

// The hot loops have 256-bit forms, used where the processor has AVX2; they give the same
// bits. Off, the 128-bit forms run everywhere (tests compare the two). Returns the setting
// it replaces.
bool UseWideVectors(bool on);
bool WideVectors();  // in use now

// n texels of `s`, modulated, over n pixels of `d`.
void BlendRow(uint32_t* d, const uint32_t* s, int n, const Mod& mod);
// One colour over n pixels of `d`.
void FillRow(uint32_t* d, int n, uint32_t color);
// FillRow's pixels for n pixels of `s`, written to `d` instead (the two apart): a dimmed
// picture put back from the undimmed one in one pass.
void CopyFilled(uint32_t* d, const uint32_t* s, int n, uint32_t color);

// Each row of a sprite split into runs of clear, opaque and partly transparent texels, worked
// out once per kept image. Drawing then skips the clear runs, copies the opaque ones and blends
// only the rest, instead of testing every group of texels as it goes.
struct AlphaRuns {
  enum Kind : uint8_t { Clear, Opaque, Partial };
  struct Run {
    uint16_t x0, x1;
    Kind kind;
  };
  std::vector<uint32_t> rowFirst;  // runs of row y: [rowFirst[y], rowFirst[y + 1])
  std::vector<Run> runs;

  // Runs shorter than this join a neighbouring blended run: switching costs more than it saves.
  static constexpr int kMinRun = 8;

  static AlphaRuns Of(const uint32_t* pixels, int pitch, int w, int h);  // pitch in texels
};

// An ARGB8888 image in memory; `pitch` counts texels.
struct Pixels {
  const uint32_t* px = nullptr;
  int pitch = 0;
};
struct Target {
  uint32_t* px = nullptr;
  int pitch = 0;
};

// Memory one stretch reuses from draw to draw, so a pop-up growing in allocates nothing.
struct StretchScratch {
  std::vector<int32_t> columns;   // per destination column: left source column
  std::vector<uint32_t> weights;  // per destination column: its two weights, 16 bits each
  // Per thread drawing (RowPool): one row filtered vertically, 16 bits per channel.
  std::array<std::vector<uint64_t>, RowPool::kMaxThreads> rows;
};

// `part` of `src` stretched to `to` and blended into `dst` as BlendRow blends, touching only
// what lies inside `clip` (both in `dst` coordinates). The texels are the ones
// SDL_SoftStretchLinear gives for the same sizes, to the bit: a size drawn once costs one
// pass, with no stretched copy written and read back, and matches the kept copies SDL makes
// for the sizes that stay. With a pool, a large one is drawn by its threads, rows apart.
void StretchBlend(Pixels src, const SDL_Rect& part, Target dst, const SDL_Rect& to, const SDL_Rect& clip,
                  const Mod& mod, StretchScratch& scratch, RowPool* pool = nullptr);

// The colour of each of the `h` rows of column `x` of `src`, rows [y, y + srcH), stretched to
// height h as SDL_SoftStretchLinear would (for pieces whose rows are each one colour).
void StretchColumn(Pixels src, int x, int y, int srcH, int h, uint32_t* out);

}  // namespace engine::blend
