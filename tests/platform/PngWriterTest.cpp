// Screenshots written as PNG from strips compressed side by side: whatever the size and the
// number of strips, another decoder reads back every pixel as it was, in RGB when the picture
// is opaque and RGBA when it is not; a file that cannot be made is reported, not claimed.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../app/GameProcess.h"
#include "platform/sdl/PngWriter.h"

namespace fs = std::filesystem;
using gameprocess::TempDir;

namespace {

TEST(PngWriterTest, EveryPixelReadsBackAtAnySizeInRgbWhenOpaque) {
  TempDir dir;
  struct Case {
    int w, h, stride;
    bool opaque;
  };
  // 1 row (one strip); rows not a multiple of the strips (the last one shorter); a stride wider
  // than the rows; a screen-sized frame; translucent pictures of several strips.
  const Case cases[] = {{1, 1, 1, true},         {7, 5, 7, false},     {300, 257, 300, true},
                        {33, 1000, 40, false},   {1080, 1920, 1080, true}, {64, 129, 64, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.opaque ? " opaque" : " translucent"));
    std::vector<uint32_t> px(size_t(c.stride) * size_t(c.h));
    uint32_t seed = 12345;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.stride; ++x) {
        seed = seed * 1664525u + 1013904223u;
        // Noise in half the rows (every byte's SUB difference wraps), flat runs in the rest.
        uint32_t v = (y & 1) ? seed : 0x00406080u + uint32_t(x / 50);
        if (c.opaque) v |= 0xff000000u;
        else if (x % 3 == 0) v &= 0x7fffffffu;  // some alpha below 255 on every row
        px[size_t(y) * size_t(c.stride) + size_t(x)] = v;
      }
    const std::string file = dir / "shot.png";
    std::string error;
    ASSERT_TRUE(engine::WritePng(file, px.data(), c.w, c.h, c.stride, error)) << error;

    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_TRUE(loaded) << IMG_GetError();
    EXPECT_EQ(loaded->format->BytesPerPixel, c.opaque ? 3 : 4);
    SDL_Surface* got = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_TRUE(got);
    ASSERT_EQ(got->w, c.w);
    ASSERT_EQ(got->h, c.h);
    int wrong = 0;
    for (int y = 0; y < c.h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(got->pixels) + y * got->pitch);
      for (int x = 0; x < c.w; ++x) wrong += row[x] != px[size_t(y) * size_t(c.stride) + size_t(x)];
    }
    EXPECT_EQ(wrong, 0);
    SDL_FreeSurface(got);
  }
}

TEST(PngWriterTest, AFileThatCannotBeMadeIsAnErrorAndNoPixelsNone) {
  TempDir dir;
  const uint32_t px[4] = {0xff000000u, 0xffffffffu, 0xff102030u, 0xff405060u};
  std::string error;
  EXPECT_FALSE(engine::WritePng(dir / "missing/shot.png", px, 2, 2, 2, error));
  EXPECT_EQ(error, "cannot open the file for writing");
  error.clear();
  EXPECT_FALSE(engine::WritePng(dir / "none.png", nullptr, 2, 2, 2, error));
  EXPECT_EQ(error, "no pixels to write");
  EXPECT_FALSE(fs::exists(dir / "none.png"));
  // A full disk: the write itself fails, and the run must not say the picture was written.
  if (fs::exists("/dev/full")) {
    error.clear();
    EXPECT_FALSE(engine::WritePng("/dev/full", px, 2, 2, 2, error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
