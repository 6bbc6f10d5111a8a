// The whole picture path: scene → draw list → offscreen renderer → PNG, as `--screenshot` runs it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <stdlib.h>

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

TEST(ScreenshotTest, MainSceneRendersStartButtonAndCoinLineWhereTheyBelong) {
  char dir[] = "/tmp/orblink-shot-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  auto file = std::filesystem::path(dir) / "main.png";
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
  std::filesystem::remove_all(dir);
  ASSERT_NE(s, nullptr) << IMG_GetError();
  EXPECT_EQ(s->w, 540);
  EXPECT_EQ(s->h, 960);
  // The start button stands 350 canvas units above the bottom, over the bar: green, not the
  // purple backdrop.
  Pixel button = At(s, 540 / 2 - 100, 960 - 350 / 2 + 10);
  EXPECT_GT(button.g, button.r + 40) << button.r << "," << button.g << "," << button.b;
  EXPECT_GT(button.g, button.b + 40);
  // The coin amount's white digits fill part of the coin line at the top right.
  int white = 0;
  for (int y = 25; y < 75; ++y)
    for (int x = 340; x < 470; ++x) {
      Pixel p = At(s, x, y);
      if (p.r > 230 && p.g > 230 && p.b > 230) ++white;
    }
  EXPECT_GT(white, 200);
  Pixel corner = At(s, 5, 950);
  EXPECT_LT(corner.g, 120);
  SDL_FreeSurface(s);
}
