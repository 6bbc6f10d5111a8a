// Images read by libpng straight into the renderer's format: the same pixels SDL_image gives,
// other kinds of PNG left to SDL_image, damaged files refused. And a frame whose images load
// side by side: each drawn, a damaged one drawn untextured and reported once.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/sdl/PngReader.h"
#include "platform/sdl/SdlVideo.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct TempDir {
  fs::path path = fs::temp_directory_path() / ("orblink-images-" + std::to_string(getpid()));
  TempDir() { fs::create_directories(path); }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// 9:16, so the viewport is the whole surface.
// `count` opaque images 0.png, 1.png, ... of one colour each: red steps by `redStep`.
bool WriteFilledImages(const fs::path& folder, int count, int w, int h, int redStep) {
  fs::create_directories(folder);
  for (int i = 0; i < count; ++i) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    SDL_FillRect(s, nullptr, 0xFF000000u | uint32_t(redStep * i) << 16 | 0x3070u);
    const bool saved = IMG_SavePNG(s, (folder / (std::to_string(i) + ".png")).c_str()) == 0;
    SDL_FreeSurface(s);
    if (!saved) return false;
  }
  return true;
}

VideoOptions Offscreen180x320() {
  VideoOptions o;
  o.offscreen = true;
  o.width = 180;
  o.height = 320;
  return o;
}

uint32_t At(const SDL_Surface* s, int x, int y) {
  return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
}

// A small picture with every kind of alpha, in `format`.
SDL_Surface* Picture(Uint32 format) {
  SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormat(0, 7, 5, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      uint32_t a = x == 0 ? 0 : x == 6 ? 255 : 40 * x;
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(argb->pixels) + y * argb->pitch)[x] =
          a << 24 | uint32_t(30 * x) << 16 | uint32_t(50 * y) << 8 | uint32_t(200 - 20 * x);
    }
  if (format == SDL_PIXELFORMAT_ARGB8888) return argb;
  SDL_Surface* out = SDL_ConvertSurfaceFormat(argb, format, 0);
  SDL_FreeSurface(argb);
  return out;
}

TEST(PngReaderTest, PlainImagesReadAsSdlImageReadsThemAndOtherKindsAreToldApart) {
  TempDir dir;
  struct Case {
    const char* name;
    Uint32 format;
    bool plain;
  };
  for (const Case& c : {Case{"rgba", SDL_PIXELFORMAT_ARGB8888, true}, Case{"rgb", SDL_PIXELFORMAT_RGB24, true},
                        Case{"palette", SDL_PIXELFORMAT_INDEX8, false}}) {
    SCOPED_TRACE(c.name);
    std::string file = (dir.path / (std::string(c.name) + ".png")).string();
    SDL_Surface* src = Picture(c.format);
    ASSERT_TRUE(src) << SDL_GetError();
    ASSERT_EQ(IMG_SavePNG(src, file.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(src);

    PngShape shape;
    std::string error;
    ASSERT_TRUE(ReadPngShape(file, shape, error)) << error;
    EXPECT_EQ(shape.w, 7);
    EXPECT_EQ(shape.h, 5);
    EXPECT_EQ(shape.plain, c.plain);
    if (!c.plain) continue;
    std::vector<uint32_t> px(7 * 5, 0xDEADBEEF);
    ASSERT_EQ(ReadPlainPng(file, shape, px.data(), 7 * 4, error), PngRead::Done) << error;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    SDL_Surface* want = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) EXPECT_EQ(px[size_t(y * 7 + x)], At(want, x, y)) << x << "," << y;
    SDL_FreeSurface(want);
  }

  // A file cut short reads as a failure, not as a picture; one that is no PNG at all is
  // refused at its header.
  std::string whole = (dir.path / "rgba.png").string(), cut = (dir.path / "cut.png").string();
  fs::copy_file(whole, cut);
  fs::resize_file(cut, fs::file_size(whole) / 2);
  PngShape shape;
  std::string error;
  ASSERT_TRUE(ReadPngShape(cut, shape, error));
  std::vector<uint32_t> px(7 * 5);
  EXPECT_EQ(ReadPlainPng(cut, shape, px.data(), 7 * 4, error), PngRead::Failed);
  EXPECT_FALSE(error.empty());
  std::ofstream((dir.path / "text.png").string()) << "not an image at all, but long enough";
  error.clear();
  EXPECT_FALSE(ReadPngShape((dir.path / "text.png").string(), shape, error));
  EXPECT_EQ(error, "not a PNG file");
  // A file that changed between the header and the decode is not read into rows of the old size.
  shape.w = 9;
  EXPECT_EQ(ReadPlainPng(whole, shape, px.data(), 9 * 4, error), PngRead::Failed);
}

TEST(ImageLoadTest, AFrameOfNewImagesDrawsEachAndReportsADamagedOneOnce) {
  TempDir dir;
  const std::string root = Resources::Root();
  fs::create_directories(dir.path / "Sprites/LoadTest");
  for (const char* name : {"a", "b", "c", "d"}) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, name[0] == 'a' ? 0xFFFF0000u : name[0] == 'b' ? 0xFF00FF00u : 0xFF0000FFu);
    if (name[0] == 'd') {  // a palette image: not one libpng reads here, it goes to SDL_image
      SDL_FreeSurface(s);
      s = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 8, SDL_PIXELFORMAT_INDEX8);
      ASSERT_TRUE(s);
      const SDL_Color blue{0, 0, 255, 255};
      SDL_SetPaletteColors(s->format->palette, &blue, 0, 1);
      SDL_FillRect(s, nullptr, 0);
    }
    ASSERT_EQ(IMG_SavePNG(s, (dir.path / "Sprites/LoadTest" / (std::string(name) + ".png")).c_str()), 0);
    SDL_FreeSurface(s);
  }
  fs::path damaged = dir.path / "Sprites/LoadTest/c.png";
  fs::resize_file(damaged, fs::file_size(damaged) - 20);
  Resources::SetRoot(dir.path.string());

  std::vector<std::string> warnings;
  Log::SetSink([&](LogLevel l, const std::string& m) {
    if (l == LogLevel::Warning) warnings.push_back(m);
  });
  SdlVideo video;
  ASSERT_TRUE(video.Open(Offscreen180x320()));
  DrawList l;
  l.clearColor = Color::RGBA8(0, 0, 0);
  const char* names[] = {"a", "b", "c", "d"};
  for (int i = 0; i < 4; ++i)
    l.AddQuad(TextureRegistry::Id(std::string("Sprites/LoadTest/") + names[i]), {22.f + 45 * i, 50}, {40, 40}, 0,
              i == 2 ? Color::RGBA8(255, 255, 0) : Color::white());
  for (int f = 0; f < 3; ++f) video.Render(l);
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(video.ReadPixels(px, w, h));
  video.Close();
  Log::SetSink(nullptr);
  Resources::SetRoot(root);

  auto pixel = [&](int i) { return px[size_t((h - 50) * w + 22 + 45 * i)] & 0xFFFFFFu; };
  EXPECT_EQ(pixel(0), 0xFF0000u);
  EXPECT_EQ(pixel(1), 0x00FF00u);
  EXPECT_EQ(pixel(2), 0xFFFF00u) << "the damaged image is drawn untextured in its tint";
  EXPECT_EQ(pixel(3), 0x0000FFu) << "the palette image, read by SDL_image";
  int reports = 0;
  for (const std::string& m : warnings) reports += m.find("Sprites/LoadTest/c") != std::string::npos;
  EXPECT_EQ(reports, 1);
}

// An image as large as the screen starts decoding when the scene asks for its sprite. Drawn,
// it is the picture a normal load gives; a damaged one is still reported once and drawn
// untextured; one never drawn is let go when the video closes.
TEST(ImageLoadTest, AScreenSizedImageDecodedAheadDrawsAsAnyOther) {
  TempDir dir;
  const std::string root = Resources::Root();
  fs::create_directories(dir.path / "Sprites/AheadTest");
  for (const char* name : {"good", "damaged", "unused"}) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 180, 320, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 320; ++y)
      for (int x = 0; x < 180; ++x)
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] =
            0xFF000000u | uint32_t(x) << 16 | uint32_t(y / 2) << 8 | 0x40u;
    ASSERT_EQ(IMG_SavePNG(s, (dir.path / "Sprites/AheadTest" / (std::string(name) + ".png")).c_str()), 0);
    SDL_FreeSurface(s);
  }
  fs::path damaged = dir.path / "Sprites/AheadTest/damaged.png";
  fs::resize_file(damaged, fs::file_size(damaged) / 2);
  Resources::SetRoot(dir.path.string());
  std::vector<std::string> warnings;
  Log::SetSink([&](LogLevel l, const std::string& m) {
    if (l == LogLevel::Warning) warnings.push_back(m);
  });

  std::vector<uint32_t> px;
  int w = 0, h = 0;
  for (const char* name : {"good", "damaged"}) {
    SCOPED_TRACE(name);
    SdlVideo video;
    ASSERT_TRUE(video.Open(Offscreen180x320()));
    Sprite sprite = Resources::LoadSprite(std::string("Sprites/AheadTest/") + name);
    ASSERT_TRUE(sprite);
    if (std::string(name) == "good") {
      ASSERT_TRUE(Resources::LoadSprite("Sprites/AheadTest/unused"));
    }
    DrawList l;
    l.clearColor = Color::RGBA8(0, 0, 0);
    l.AddQuad(sprite.texture, {90, 160}, {180, 320}, 0, Color::RGBA8(255, 0, 255));
    video.Render(l);
    ASSERT_TRUE(video.ReadPixels(px, w, h));
    if (std::string(name) == "good") {
      // Tinted magenta: red and blue kept, green dropped.
      EXPECT_EQ(px[size_t(10 * w + 100)] & 0xFFFFFFu, 100u << 16 | 0x40u);
      EXPECT_EQ(px[size_t(300 * w + 7)] & 0xFFFFFFu, 7u << 16 | 0x40u);
    } else {
      EXPECT_EQ(px[size_t(10 * w + 100)] & 0xFFFFFFu, 0xFF00FFu) << "drawn untextured in its tint";
    }
  }
  Log::SetSink(nullptr);
  Resources::SetRoot(root);
  int reports = 0;
  for (const std::string& m : warnings) reports += m.find("Sprites/AheadTest/damaged") != std::string::npos;
  EXPECT_EQ(reports, 1);
}

// A scene may ask for many more screen-sized images than its first frame shows (the main
// scene builds the skin shop): those the frame does not take are let go after it, and one
// drawn later is decoded then, the same picture.
TEST(ImageLoadTest, ScreenSizedImagesTheFirstFrameDoesNotDrawAreLetGoAndDrawLater) {
  TempDir dir;
  const std::string root = Resources::Root();
  constexpr int kImages = 8;
  ASSERT_TRUE(WriteFilledImages(dir.path / "Sprites/AheadMany", kImages, 180, 320, 20));
  Resources::SetRoot(dir.path.string());
  SdlVideo video;
  ASSERT_TRUE(video.Open(Offscreen180x320()));
  std::vector<Sprite> sprites;
  for (int i = 0; i < kImages; ++i) sprites.push_back(Resources::LoadSprite("Sprites/AheadMany/" + std::to_string(i)));
  EXPECT_EQ(video.imagesAhead(), size_t(kImages));

  auto drawn = [&](int i) {
    DrawList l;
    l.clearColor = Color::RGBA8(0, 0, 0);
    l.AddQuad(sprites[size_t(i)].texture, {90, 160}, {180, 320}, 0, Color::white());
    video.Render(l);
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(video.ReadPixels(px, w, h));
    return px.empty() ? 0u : px[size_t(100 * w + 50)] & 0xFFFFFFu;
  };
  EXPECT_EQ(drawn(0), 0x003070u);
  // One still being decoded is let go at a later frame.
  for (int f = 0; f < 400 && video.imagesAhead() > 0; ++f) {
    drawn(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(video.imagesAhead(), 0u) << "images no frame took are not kept";
  EXPECT_EQ(drawn(kImages - 1), uint32_t(20 * (kImages - 1)) << 16 | 0x3070u);
  video.Close();
  Resources::SetRoot(root);
}

// The threads decoding ahead do not run away from the frames: however many images a scene
// asks for, what they hold decoded and not yet drawn stays under the bound, and an image
// queued behind it still draws right.
TEST(ImageLoadTest, ImagesDecodedAheadAndNotDrawnStayUnderTheirBound) {
  TempDir dir;
  const std::string root = Resources::Root();
  constexpr int kSide = 1024;
  const size_t each = size_t(kSide) * kSide * 4;
  const int images = int(SdlVideo::imagesAheadHeldMost() / each) + 4;
  ASSERT_TRUE(WriteFilledImages(dir.path / "Sprites/AheadBound", images, kSide, kSide, 10));
  Resources::SetRoot(dir.path.string());
  SdlVideo video;
  ASSERT_TRUE(video.Open(Offscreen180x320()));
  std::vector<Sprite> sprites;
  for (int i = 0; i < images; ++i) sprites.push_back(Resources::LoadSprite("Sprites/AheadBound/" + std::to_string(i)));
  ASSERT_EQ(video.imagesAhead(), size_t(images));
  // Long enough for unbounded threads to have decoded every one of them.
  size_t most = 0;
  for (int k = 0; k < 60; ++k) {
    most = std::max(most, video.imagesAheadHeldBytes());
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GE(most, each) << "the threads decoded nothing ahead";
  EXPECT_LE(most, SdlVideo::imagesAheadHeldMost());

  DrawList l;
  l.clearColor = Color::RGBA8(0, 0, 0);
  l.AddQuad(sprites.back().texture, {90, 160}, {180, 320}, 0, Color::white());
  video.Render(l);
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(video.ReadPixels(px, w, h));
  EXPECT_EQ(px[size_t(100 * w + 50)] & 0xFFFFFFu, uint32_t(10 * (images - 1)) << 16 | 0x3070u);
  for (int f = 0; f < 400 && video.imagesAhead() > 0; ++f) {
    video.Render(l);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(video.imagesAhead(), 0u);
  EXPECT_EQ(video.imagesAheadHeldBytes(), 0u);
  video.Close();
  Resources::SetRoot(root);
}

// A page beside the one shown (a scroll view's) draws nothing, so its images wait until the
// frame is out; one across the edge draws its visible part, and the page drawn in view later
// looks as it would have.
TEST(ImageLoadTest, ImagesWhollyOffViewLoadAfterTheFrameAndDrawWhenTheyComeIn) {
  TempDir dir;
  const std::string root = Resources::Root();
  ASSERT_TRUE(WriteFilledImages(dir.path / "Sprites/OffView", 3, 40, 40, 100));
  Resources::SetRoot(dir.path.string());
  auto id = [](int i) { return TextureRegistry::Id("Sprites/OffView/" + std::to_string(i)); };
  auto colour = [](int i) { return uint32_t(100 * i) << 16 | 0x3070u; };
  auto frame = [&](SdlVideo& video, bool page, Vector2 pageAt) {
    DrawList l;
    l.clearColor = Color::RGBA8(0, 0, 0);
    l.AddQuad(id(0), {50, 50}, {40, 40}, 0, Color::white());
    l.AddQuad(id(2), {175, 100}, {40, 40}, 0, Color::white());  // half of it in view
    if (page) l.AddQuad(id(1), pageAt, {40, 40}, 0, Color::white());
    video.Render(l);
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(video.ReadPixels(px, w, h));
    return px;
  };
  SdlVideo video, without;
  ASSERT_TRUE(video.Open(Offscreen180x320()));
  ASSERT_TRUE(without.Open(Offscreen180x320()));
  const std::vector<uint32_t> px = frame(video, true, {300, 50});
  EXPECT_EQ(video.lastOffViewLoaded(), 1u);
  EXPECT_EQ(px, frame(without, false, {}));
  ASSERT_EQ(px.size(), size_t(180 * 320));
  EXPECT_EQ(px[size_t((320 - 50) * 180 + 50)] & 0xFFFFFFu, colour(0));
  EXPECT_EQ(px[size_t((320 - 100) * 180 + 170)] & 0xFFFFFFu, colour(2));

  const std::vector<uint32_t> in = frame(video, true, {120, 200});
  EXPECT_EQ(video.lastOffViewLoaded(), 0u);
  ASSERT_EQ(in.size(), size_t(180 * 320));
  EXPECT_EQ(in[size_t((320 - 200) * 180 + 120)] & 0xFFFFFFu, colour(1));
  video.Close();
  without.Close();
  Resources::SetRoot(root);
}

}  // namespace
