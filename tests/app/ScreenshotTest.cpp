// The whole picture path: scene → draw list → offscreen renderer → PNG, as `--screenshot` runs it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "app/common/App.h"
#include "platform/World.h"

namespace {
struct Pixel { int r, g, b; };
Pixel At(SDL_Surface* s, int x, int y) {
  Uint32 v = 0;
  auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
  std::memcpy(&v, p, s->format->BytesPerPixel);
  Uint8 r, g, b;
  SDL_GetRGB(v, s->format, &r, &g, &b);
  return {r, g, b};
}
}  // namespace

TEST(ScreenshotTest, MainSceneRendersTitleAndPlayButtonWhereTheyBelong) {
  auto file = std::filesystem::temp_directory_path() / "orblink-main-shot.png";
  std::filesystem::remove(file);
  engine::World::Get().Reset();
  app::AppOptions o;
  o.screenshot = file.string();
  o.width = 540;
  o.height = 960;
  o.frames = 3;
  o.seed = 1;
  ASSERT_EQ(app::Run(o), 0);
  engine::World::Get().Reset();

  SDL_Surface* s = IMG_Load(file.string().c_str());
  ASSERT_NE(s, nullptr) << IMG_GetError();
  EXPECT_EQ(s->w, 540);
  EXPECT_EQ(s->h, 960);
  // The play button sits 80 canvas units below the centre: green, not the purple backdrop.
  Pixel button = At(s, 540 / 2 - 100, 960 / 2 + 40 / 2 + 10);
  EXPECT_GT(button.g, button.r + 40) << button.r << "," << button.g << "," << button.b;
  EXPECT_GT(button.g, button.b + 40);
  // The title's white letters fill part of its box; the corner of the screen is backdrop.
  int white = 0;
  for (int y = 960 / 4 - 40; y < 960 / 4 + 40; ++y)
    for (int x = 100; x < 440; ++x) {
      Pixel p = At(s, x, y);
      if (p.r > 230 && p.g > 230 && p.b > 230) ++white;
    }
  EXPECT_GT(white, 1500);
  Pixel corner = At(s, 5, 950);
  EXPECT_LT(corner.g, 120);
  SDL_FreeSurface(s);
}
