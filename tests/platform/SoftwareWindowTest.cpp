// A window drawn in software: which machines get it, and that what reaches the window's
// framebuffer is the picture an offscreen frame of the same size shows, after resizes too.
// The dummy video driver has windows with a framebuffer in memory, enough to check it all
// without a display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/sdl/SdlVideo.h"
#include "PixelDiff.h"

using namespace engine;

namespace {

TEST(WindowDrawingTest, SoftwareWhereGlCouldOnlyBeASoftwareRasteriser) {
  struct Case {
    const char* name;
    DrawingFacts facts;
    bool software;
  };
  auto facts = [](auto edit) {
    DrawingFacts f;
    f.videoDriver = "x11";
    f.xDirectRendering = 1;
    f.gpuDevice = true;
    edit(f);
    return f;
  };
  const Case cases[] = {
      {"a GPU behind a direct-rendering X server", facts([](DrawingFacts&) {}), false},
      {"Xvfb", facts([](DrawingFacts& f) { f.xDirectRendering = 0; }), true},
      {"X server not asked", facts([](DrawingFacts& f) { f.xDirectRendering = -1; }), false},
      {"no GPU device", facts([](DrawingFacts& f) { f.gpuDevice = false; }), true},
      {"wayland without a GPU", facts([](DrawingFacts& f) { f.videoDriver = "wayland"; f.gpuDevice = false; }), true},
      {"wayland with a GPU", facts([](DrawingFacts& f) { f.videoDriver = "wayland"; f.xDirectRendering = 0; }), false},
      {"dummy driver", facts([](DrawingFacts& f) { f.videoDriver = "dummy"; }), true},
      {"LIBGL_ALWAYS_SOFTWARE=1", facts([](DrawingFacts& f) { f.libglAlwaysSoftware = "1"; }), true},
      {"LIBGL_ALWAYS_SOFTWARE=true", facts([](DrawingFacts& f) { f.libglAlwaysSoftware = "TRUE"; }), true},
      {"LIBGL_ALWAYS_SOFTWARE=0", facts([](DrawingFacts& f) { f.libglAlwaysSoftware = "0"; }), false},
      {"GALLIUM_DRIVER=llvmpipe", facts([](DrawingFacts& f) { f.galliumDriver = "llvmpipe"; }), true},
      {"GALLIUM_DRIVER=zink", facts([](DrawingFacts& f) { f.galliumDriver = "zink"; }), false},
      // What the player names wins over what the machine looks like.
      {"SDL_RENDER_DRIVER=software", facts([](DrawingFacts& f) { f.renderDriverHint = "software"; }), true},
      {"SDL_RENDER_DRIVER=opengl on Xvfb",
       facts([](DrawingFacts& f) { f.renderDriverHint = "opengl"; f.xDirectRendering = 0; }), false},
      {"--renderer gpu without a GPU",
       facts([](DrawingFacts& f) { f.asked = WindowDrawing::Gpu; f.gpuDevice = false; f.libglAlwaysSoftware = "1"; }),
       false},
      {"--renderer software with a GPU", facts([](DrawingFacts& f) { f.asked = WindowDrawing::Software; }), true},
      {"--renderer software over SDL_RENDER_DRIVER=opengl",
       facts([](DrawingFacts& f) { f.asked = WindowDrawing::Software; f.renderDriverHint = "opengl"; }), true},
  };
  for (const Case& c : cases) {
    DrawingChoice got = ChooseWindowDrawing(c.facts);
    EXPECT_EQ(got.software, c.software) << c.name;
    EXPECT_FALSE(got.why.empty()) << c.name;
  }
  EXPECT_EQ(ParseWindowDrawing("software"), WindowDrawing::Software);
  EXPECT_EQ(ParseWindowDrawing("gpu"), WindowDrawing::Gpu);
  EXPECT_EQ(ParseWindowDrawing("auto"), WindowDrawing::Auto);
  EXPECT_FALSE(ParseWindowDrawing("opengl"));
}

// A frame with what the software path draws by hand and what it leaves to SDL: an opaque
// background, translucent fills, sprites scaled and turned, a clip and a label.
DrawList Frame(float turn) {
  DrawList l;
  l.clearColor = Color::RGBA8(10, 20, 30);
  l.AddQuad(TextureRegistry::Id("Sprites/Background/game"), {270, 480}, {540, 960}, 0, Color::white());
  l.AddRect({30, 150, 480, 620}, Color(0, 0, 0.2f, 0.5f));
  // Inside the narrowest viewport the tests use (270 wide): SDL's scaled blits sample a sprite
  // cut by the viewport's edge a little differently from the kept scaled copies.
  for (int i = 0; i < 5; ++i)
    l.AddQuad(TextureRegistry::Id(i % 2 ? "Sprites/Ball/red" : "Sprites/Ball/blue"), {35.f + i * 48, 400},
              {64, 64}, i == 3 ? turn : 0, Color::white());
  l.PushClip({0, 0, 540, 100});
  l.AddQuad(TextureRegistry::Id("Sprites/UI/panel_dark"), {270, 60}, {520, 160}, 0, Color::white());
  l.PopClip();
  DrawCommand label;
  label.text = "Moves 12";
  label.fontSize = 40;
  label.rect = {150, 820, 240, 80};
  label.color = Color::white();
  l.AddText(label);
  return l;
}

class SoftwareWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || std::string(driver) != "dummy") GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy";
    Input::Reset();
  }
  void TearDown() override {
    Input::Reset();
    Screen::SetSize(1080, 1920);
  }

  static VideoOptions Windowed(int w, int h, WindowDrawing drawing) {
    VideoOptions o;
    o.width = w;
    o.height = h;
    o.vsync = false;
    o.drawing = drawing;
    return o;
  }
  // What the window shows: its framebuffer as ARGB8888 with the alpha the window ignores set.
  static std::vector<uint32_t> Shown(const SdlVideo& v, int& w, int& h) {
    SDL_Surface* ws = SDL_GetWindowSurface(SDL_GetWindowFromID(v.windowId()));
    EXPECT_TRUE(ws);
    if (!ws) return {};
    SDL_Surface* c = SDL_ConvertSurfaceFormat(ws, SDL_PIXELFORMAT_ARGB8888, 0);
    w = c->w;
    h = c->h;
    std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(c->pixels) + y * c->pitch)[x] | 0xFF000000u;
    SDL_FreeSurface(c);
    return px;
  }
  // The same frames drawn offscreen at w x h, as a screenshot run draws them.
  static std::vector<uint32_t> Offscreen(const std::vector<DrawList>& frames, int w, int h) {
    SdlVideo off;
    VideoOptions o;
    o.offscreen = true;
    o.width = w;
    o.height = h;
    EXPECT_TRUE(off.Open(o));
    for (const DrawList& f : frames) off.Render(f);
    std::vector<uint32_t> px;
    int pw = 0, ph = 0;
    EXPECT_TRUE(off.ReadPixels(px, pw, ph));
    for (uint32_t& p : px) p |= 0xFF000000u;
    return px;
  }
};

TEST_F(SoftwareWindowTest, TheWindowShowsTheOffscreenPictureAndItsScreenshot) {
  SdlVideo v;
  ASSERT_TRUE(v.Open(Windowed(540, 960, WindowDrawing::Auto)));  // the dummy driver has no GL
  EXPECT_TRUE(v.softwareWindow());
  EXPECT_FALSE(v.offscreen());
  std::vector<DrawList> frames;
  for (int i = 0; i < 5; ++i) frames.push_back(Frame(i < 3 ? 0 : 30));
  for (const DrawList& f : frames) v.Render(f);
  EXPECT_GT(v.lastCachedCommands(), 0u);  // the kept layer serves windows as well
  int w = 0, h = 0;
  std::vector<uint32_t> shown = Shown(v, w, h);
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
  EXPECT_EQ(WorstChannelDifference(shown, Offscreen(frames, 540, 960)), 0);

  // A screenshot of the window is what it shows, not a frame drawn again.
  std::vector<uint32_t> read;
  int rw = 0, rh = 0;
  ASSERT_TRUE(v.ReadPixels(read, rw, rh));
  for (uint32_t& p : read) p |= 0xFF000000u;
  EXPECT_EQ(WorstChannelDifference(read, shown), 0);
}

TEST_F(SoftwareWindowTest, AResizedWindowIsLetterboxedAndItsPointerMapped) {
  SdlVideo v;
  ASSERT_TRUE(v.Open(Windowed(540, 960, WindowDrawing::Software)));
  v.Render(Frame(0));
  SDL_Window* win = SDL_GetWindowFromID(v.windowId());
  ASSERT_TRUE(win);
  SDL_SetWindowSize(win, 800, 600);
  v.PumpEvents();
  ASSERT_EQ(v.outputWidth(), 800);
  ASSERT_EQ(v.outputHeight(), 600);
  // 600 px high at 9:16 is 338 wide, centred: bars of 231 px on the left, 231 on the right.
  Rect vp = v.Viewport();
  EXPECT_EQ(vp.x, 231);
  EXPECT_EQ(vp.w, 338);
  EXPECT_EQ(Screen::width(), 338);
  EXPECT_EQ(Screen::height(), 600);

  std::vector<DrawList> frames = {Frame(0), Frame(0), Frame(0)};
  for (const DrawList& f : frames) v.Render(f);
  int w = 0, h = 0;
  std::vector<uint32_t> shown = Shown(v, w, h);
  ASSERT_EQ(w, 800);
  ASSERT_EQ(h, 600);
  // Sprites drawn before the resize are scaled from kept copies, which a fresh offscreen video
  // makes in its third frame; until then SDL scales them, and the two filters differ by a few
  // levels at edges. A frame at the wrong place or size differs by far more.
  constexpr int kFilters = 4;
  EXPECT_LE(WorstChannelDifference(shown, Offscreen(frames, 800, 600)), kFilters);
  EXPECT_EQ(shown[300 * 800 + 10], 0xFF000000u);   // left bar
  EXPECT_EQ(shown[300 * 800 + 790], 0xFF000000u);  // right bar

  // A click at the window's centre is the viewport's centre, y up.
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 400;
  e.button.y = 150;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  v.PumpEvents();
  EXPECT_TRUE(Input::GetMouseButtonDown());
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 400 - 231);
  EXPECT_FLOAT_EQ(Input::mousePosition().y, 450);

  // Fullscreen is the desktop's size (the dummy driver's display), drawn the same way.
  v.ToggleFullscreen();
  ASSERT_TRUE(v.fullscreen());
  SDL_DisplayMode desktop;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  v.PumpEvents();
  for (const DrawList& f : frames) v.Render(f);
  shown = Shown(v, w, h);
  EXPECT_EQ(w, desktop.w);
  EXPECT_EQ(h, desktop.h);
  EXPECT_EQ(v.outputWidth(), desktop.w);
  EXPECT_LE(WorstChannelDifference(shown, Offscreen(frames, desktop.w, desktop.h)), kFilters);
  v.ToggleFullscreen();
  EXPECT_FALSE(v.fullscreen());

  // Smaller again: the frame shrinks with the window.
  SDL_SetWindowSize(win, 270, 480);
  v.PumpEvents();
  for (const DrawList& f : frames) v.Render(f);
  shown = Shown(v, w, h);
  EXPECT_EQ(w, 270);
  EXPECT_EQ(h, 480);
  EXPECT_LE(WorstChannelDifference(shown, Offscreen(frames, 270, 480)), kFilters);
}

TEST_F(SoftwareWindowTest, AskedForTheGpuWhereThereIsNoneItDrawsInSoftwareAndSaysWhy) {
  std::vector<std::string> lines;
  LogLevel before = Log::GetLevel();
  Log::SetLevel(LogLevel::Info);
  Log::SetSink([&](LogLevel, const std::string& m) { lines.push_back(m); });
  SdlVideo v;
  bool opened = v.Open(Windowed(360, 640, WindowDrawing::Gpu));
  Log::SetSink(nullptr);
  Log::SetLevel(before);
  ASSERT_TRUE(opened);
  EXPECT_TRUE(v.softwareWindow());
  bool said = false;
  for (const std::string& l : lines) said |= l.find("window drawn in software (no accelerated renderer") != std::string::npos;
  EXPECT_TRUE(said);
  v.Render(Frame(0));
  int w = 0, h = 0;
  std::vector<uint32_t> shown = Shown(v, w, h);
  EXPECT_EQ(WorstChannelDifference(shown, Offscreen({Frame(0)}, 360, 640)), 0);
}

}  // namespace
