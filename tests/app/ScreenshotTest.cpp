// The whole picture path: scene → draw list → offscreen renderer → PNG, as `--screenshot` runs it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/common/App.h"
#include "platform/Log.h"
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

// Making the game scene's hidden panels ready to draw costs tens of MB at 1080x1920; a picture
// taken as the scene loads has no use for it, one taken after a script may open a panel.
TEST(ScreenshotTest, HiddenPanelsArePreparedOnlyForAScriptedPicture) {
  char dir[] = "/tmp/orblink-shot-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::filesystem::path folder(dir);
  std::ofstream(folder / "script.txt") << "wait 0.1\n";
  for (bool scripted : {false, true}) {
    SCOPED_TRACE(scripted ? "with a script" : "without a script");
    int prepared = 0;
    engine::LogLevel before = engine::Log::GetLevel();
    engine::Log::SetLevel(engine::LogLevel::Info);
    engine::Log::SetSink([&](engine::LogLevel, const std::string& m) {
      prepared += m.find("of hidden panels prepared") != std::string::npos;
    });
    engine::World::Get().Reset();
    app::AppOptions o;
    o.screenshot = (folder / "game.png").string();
    o.width = 270;
    o.height = 480;
    o.scene = 1;
    o.seed = 1;
    if (scripted) o.script = (folder / "script.txt").string();
    int rc = app::Run(o);
    engine::World::Get().Reset();
    engine::Log::SetSink(nullptr);
    engine::Log::SetLevel(before);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(prepared, scripted ? 1 : 0);
  }
  std::filesystem::remove_all(folder);
}
