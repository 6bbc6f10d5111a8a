// A piece stretched and blended in one pass must give, to the bit, what SDL's linear scaler
// followed by the row blender gives: the kept copies of steady sizes come from SDL's scaler,
// and a pop-up that settles must not change by a level when it switches to them.
#include "platform/sdl/SoftBlend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Texels of every kind: clear runs, opaque runs and partly transparent ones, with colour in
// the clear texels too (which must not bleed).
SDL_Surface* Source(int w, int h, uint32_t seed) {
  // The caller owns the surface and must free it with SDL_FreeSurface, as the tests here do at
  // their end.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y) {
    // The pitch counts bytes and may exceed w * 4, so the row is found in bytes before the cast to
    // texels.
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) {
      // Bands are blocks 7 texels wide and 5 high, shifted by one kind per block: (0, 0) gives 0,
      // clear; (7, 0) gives 1, opaque; (7, 5) gives 2, random alpha.
      const uint32_t rgb = rng() & 0xFFFFFF, band = (x / 7 + y / 5) % 3;
      const uint32_t a = band == 0 ? 0 : band == 1 ? 255 : rng() & 0xFF;
      row[x] = a << 24 | rgb;
    }
  }
  return s;
}

// The seed is fixed, so calls with the same size return equal pixels. Alpha is random too, so the
// blenders are also compared over pixels that are not opaque.
std::vector<uint32_t> Background(int w, int h) {
  std::vector<uint32_t> px(size_t(w) * h);
  std::mt19937 rng(7);
  for (uint32_t& p : px) p = rng();
  return px;
}

struct Case {
  const char* name;
  SDL_Rect part;  // of a 40 x 30 source
  SDL_Rect to;    // on a 64 x 48 target
  SDL_Rect clip;
  blend::Mod mod;
};

// Each case is drawn twice over equal backgrounds: in one pass by StretchBlend, and by SDL's
// scaler into a temporary surface whose visible part goes through BlendRow.
TEST(SoftBlend, StretchedPieceIsSdlsScalerThenTheBlender) {
  constexpr int SW = 40, SH = 30, TW = 64, TH = 48;
  const blend::Mod plain{}, tint{255, 242, 230, 255}, faded{255, 255, 255, 140};
  const Case cases[] = {
      {"grown", {0, 0, SW, SH}, {3, 5, 57, 41}, {0, 0, TW, TH}, plain},
      {"shrunk", {0, 0, SW, SH}, {10, 9, 21, 13}, {0, 0, TW, TH}, plain},
      {"piece of the source, tinted", {6, 4, 17, 19}, {2, 1, 45, 29}, {0, 0, TW, TH}, tint},
      {"translucent", {6, 4, 17, 19}, {2, 1, 11, 37}, {0, 0, TW, TH}, faded},
      {"one texel wide and high", {12, 11, 1, 1}, {5, 5, 9, 6}, {0, 0, TW, TH}, plain},
      {"one texel wide", {12, 3, 1, 20}, {5, 5, 3, 30}, {0, 0, TW, TH}, tint},
      {"one texel high", {2, 9, 30, 1}, {1, 40, 50, 4}, {0, 0, TW, TH}, plain},
      {"to one pixel", {2, 2, 9, 9}, {30, 30, 1, 1}, {0, 0, TW, TH}, plain},
      {"over the left and top edges", {0, 0, SW, SH}, {-13, -7, 50, 33}, {0, 0, TW, TH}, plain},
      {"over the right and bottom edges", {0, 0, SW, SH}, {31, 29, 47, 35}, {0, 0, TW, TH}, faded},
      {"clipped inside", {0, 0, SW, SH}, {4, 4, 55, 39}, {17, 13, 9, 21}, tint},
      {"odd visible width", {0, 0, SW, SH}, {4, 4, 55, 39}, {0, 0, 7, TH}, plain},
  };
  SDL_Surface* src = Source(SW, SH, 3);
  // It also passes from large cases to small ones and between the vector widths, so anything
  // wrongly reused from an earlier draw shows up as differing pixels.
  blend::StretchScratch scratch;  // shared, as the renderer shares it between draws
  const bool was = blend::UseWideVectors(false);
  for (const Case& c : cases) for (bool wide : {false, true}) {
    blend::UseWideVectors(wide);
    // The label asks WideVectors() instead of printing the requested value, so a failure names the
    // form in effect.
    SCOPED_TRACE(std::string(c.name) + (blend::WideVectors() ? ", 256-bit" : ", 128-bit"));
    // Both pictures start equal and are later compared over the whole target, so a write outside
    // the clip fails as well.
    std::vector<uint32_t> fused = Background(TW, TH), reference = fused;
    // StretchBlend takes its strides in pixels, hence the pitch divided by 4 bytes.
    blend::StretchBlend({static_cast<const uint32_t*>(src->pixels), src->pitch / 4}, c.part, {fused.data(), TW}, c.to,
                        c.clip, c.mod, scratch);

    // The surface has the full destination size even when clipped, because scaling only the
    // visible part would change the sampling positions.
    SDL_Surface* stretched = SDL_CreateRGBSurfaceWithFormat(0, c.to.w, c.to.h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Rect from = c.part;
    ASSERT_EQ(SDL_SoftStretchLinear(src, &from, stretched, nullptr), 0) << SDL_GetError();
    SDL_Rect visible;
    ASSERT_TRUE(SDL_IntersectRect(&c.to, &c.clip, &visible));
    for (int y = visible.y; y < visible.y + visible.h; ++y) {
      // Skips what the clip cuts off. For the piece at (-13, -7), the visible part starts at (0,
      // 0), so reading starts at row 7, column 13 of the stretched surface.
      const auto* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(stretched->pixels) +
                                                        (y - c.to.y) * stretched->pitch) +
                      (visible.x - c.to.x);
      blend::BlendRow(reference.data() + size_t(y) * TW + visible.x, s, visible.w, c.mod);
    }
    SDL_FreeSurface(stretched);

    int wrong = 0;
    std::string first;
    for (int i = 0; i < TW * TH; ++i)
      if (fused[size_t(i)] != reference[size_t(i)] && wrong++ == 0)
        first = "first at (" + std::to_string(i % TW) + ", " + std::to_string(i / TW) + ")";
    EXPECT_EQ(wrong, 0) << first;
  }
  blend::UseWideVectors(was);
  SDL_FreeSurface(src);
}

// Column 3, rows 2 to 22 of the source, is stretched to heights below and above its 21 texels.
// With one texel across, only the vertical filter matters.
TEST(SoftBlend, RowColoursAreTheScalersColumn) {
  SDL_Surface* src = Source(8, 25, 11);
  for (int h : {1, 7, 25, 61}) {
    SCOPED_TRACE("height " + std::to_string(h));
    SDL_Surface* column = SDL_CreateRGBSurfaceWithFormat(0, 1, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Rect from{3, 2, 1, 21};
    ASSERT_EQ(SDL_SoftStretchLinear(src, &from, column, nullptr), 0);
    std::vector<uint32_t> rows(static_cast<size_t>(h));
    blend::StretchColumn({static_cast<const uint32_t*>(src->pixels), src->pitch / 4}, 3, 2, 21, h, rows.data());
    for (int y = 0; y < h; ++y)
      EXPECT_EQ(rows[size_t(y)], *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(column->pixels) +
                                                                   y * column->pitch))
          << "row " << y;
    SDL_FreeSurface(column);
  }
  SDL_FreeSurface(src);
}

}  // namespace

namespace {

// 37 pixels are four groups of eight plus five, or nine groups of four plus one, so both vector
// widths leave a remainder to be filled.
TEST(SoftBlend, FilledRowIsOverAtEveryPixel) {
  const std::vector<uint32_t> under = Background(37, 1);
  const bool was = blend::UseWideVectors(false);
  // The alphas include both ends, 0x00 and 0xFF, and their neighbours 0x01 and 0xFE, where
  // rounding or a shortcut would go wrong first.
  for (uint32_t colour : {0xB8050014u, 0x01FFFFFFu, 0xFE808080u, 0x00123456u, 0xFF00FF00u}) for (bool wide : {false, true}) {
    blend::UseWideVectors(wide);
    SCOPED_TRACE(std::to_string(colour) + (blend::WideVectors() ? ", 256-bit" : ", 128-bit"));
    std::vector<uint32_t> row = under;
    blend::FillRow(row.data(), int(row.size()), colour);
    for (size_t i = 0; i < row.size(); ++i) EXPECT_EQ(row[i], blend::Over(colour, under[i])) << "pixel " << i;
    // Filled on the way from another picture: the same pixels, for the thin columns beside a
    // pop-up as for whole rows, and nothing written past the end.
    for (int n : {1, 3, 4, 5, 8, 11, 13, 16, 31}) {
      // The longest run, 31, fills indices 1 to 31, leaving index 32 as the guard checked below.
      std::vector<uint32_t> copy(40, 0x5A5A5A5Au);
      // The differing offsets start source and destination at different places within their
      // buffers, so equal alignment cannot be relied on.
      blend::CopyFilled(copy.data() + 1, under.data() + 2, n, colour);
      for (int i = 0; i < n; ++i) ASSERT_EQ(copy[size_t(i) + 1], blend::Over(colour, under[size_t(i) + 2])) << n << " pixels, pixel " << i;
      EXPECT_EQ(copy[0], 0x5A5A5A5Au);
      EXPECT_EQ(copy[size_t(n) + 1], 0x5A5A5A5Au) << n << " pixels";
    }
  }
  blend::UseWideVectors(was);
}

}  // namespace

namespace {

// Sprites, labels and kept copies: every texel over its pixel, modulated, whatever the form.
TEST(SoftBlend, BlendedRowIsOverAtEveryPixel) {
  // With 3 rows the bands depend on x alone: 3 texels are all clear, 8 are seven clear and one
  // opaque, and 21 hold one band of each kind.
  SDL_Surface* src = Source(45, 3, 5);
  const std::vector<uint32_t> under = Background(45, 3);
  const bool was = blend::UseWideVectors(false);
  for (const blend::Mod& mod : {blend::Mod{}, blend::Mod{255, 242, 230, 255}, blend::Mod{200, 255, 255, 140}})
    for (int n : {3, 8, 21, 45})
      for (bool wide : {false, true}) {
        blend::UseWideVectors(wide);
        SCOPED_TRACE(std::to_string(n) + " texels, alpha " + std::to_string(mod.a) +
                     (blend::WideVectors() ? ", 256-bit" : ", 128-bit"));
        for (int y = 0; y < 3; ++y) {
          const auto* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) + y * src->pitch);
          // The row is cut to exactly n pixels from row y of the background, and the expected
          // value reads the untouched original at y * 45 + i.
          std::vector<uint32_t> row(under.begin() + y * 45, under.begin() + y * 45 + n);
          blend::BlendRow(row.data(), s, n, mod);
          for (int i = 0; i < n; ++i)
            ASSERT_EQ(row[size_t(i)], blend::Over(mod.identity() ? s[i] : blend::Modulate(s[i], mod), under[size_t(y * 45 + i)]))
                << "row " << y << " texel " << i;
        }
      }
  // The setting outlives the test, so the earlier value is put back for whatever runs next.
  blend::UseWideVectors(was);
  SDL_FreeSurface(src);
}

}  // namespace
