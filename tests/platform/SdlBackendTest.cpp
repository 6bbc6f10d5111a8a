// The SDL backend, headless: frames drawn offscreen, saved as PNG and read back; the text
// cache across frames; input fed from SDL events; SDL_mixer under the dummy audio driver.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/AudioBackend.h"
#include "platform/Component.h"
#include "platform/DrawList.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/sdl/SdlAudioBackend.h"
#include "platform/sdl/SdlVideo.h"
#include "platform/sdl/TextRenderer.h"

using namespace engine;

namespace {

// Runs the SDL backend for real, without needing a screen or a loudspeaker, and checks what comes
// out of it. Video tests build a DrawList, render it, and compare pixels of the saved picture
// within a small tolerance, since blending may round differently. Input tests push SDL events,
// pump them and read Input, ending the input frame between steps. Audio tests ask the backend what
// is playing. The log sink, screen size, input, quit request and current audio backend are shared
// by the whole process, so tests that change them have to put them back.
struct Px {
  int r, g, b, a;
};

// Pixels of a surface converted to ARGB8888, addressed with y up like the draw list.
struct Image {
  // Stays null when the picture could not be loaded. The size is then 0 by 0, and no pixel may be
  // read, so tests assert on it first.
  SDL_Surface* s = nullptr;
  // Takes over the surface passed in and frees it once converted. A null one, as IMG_Load returns
  // on failure, is accepted.
  explicit Image(SDL_Surface* src) {
    if (src) {
      s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(src);
    }
  }
  ~Image() {
    if (s) SDL_FreeSurface(s);
  }
  // The destructor frees the surface, so a copy would free it a second time.
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  int w() const { return s ? s->w : 0; }
  int h() const { return s ? s->h : 0; }
  // Rows count from the top here. The pitch is in bytes and may be larger than the width times
  // four, so the row is found through a byte pointer before the pixels are read as 32-bit values.
  // Neither x nor row is checked against the size.
  Px AtRow(int x, int row) const {
    uint32_t p = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + row * s->pitch)[x];
    return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF), int(p >> 24)};
  }
  // Turns the row around: in a picture 960 high, y 0 is row 959 and y 959 is row 0.
  Px At(int x, int yUp) const { return AtRow(x, h() - 1 - yUp); }
  int CountInk(int minAlpha = 128) const {
    int n = 0;
    for (int y = 0; y < h(); ++y)
      for (int x = 0; x < w(); ++x) n += AtRow(x, y).a >= minAlpha;
    return n;
  }
};

::testing::AssertionResult Near(Px got, Px want, int tol = 3) {
  // Alpha is left out of the comparison; the tests judge the colours that were drawn.
  if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want ("
                                       << want.r << "," << want.g << "," << want.b << ")";
}

// Collects log lines for the length of a test.
struct LogCapture {
  std::vector<std::pair<LogLevel, std::string>> lines;
  // Member initialisers run before the constructor's body, so this reads the level as it was
  // before SetLevel changes it.
  LogLevel before = Log::GetLevel();
  explicit LogCapture(LogLevel level = LogLevel::Info) {
    Log::SetLevel(level);
    // The sink keeps a pointer to this object, so the capture has to stay where it was made; the
    // destructor removes the sink before the lines are gone.
    Log::SetSink([this](LogLevel l, const std::string& m) { lines.push_back({l, m}); });
  }
  ~LogCapture() {
    Log::SetSink(nullptr);
    Log::SetLevel(before);
  }
  // Counts the lines that contain the text, so a line naming it twice still counts once.
  int Count(const std::string& needle) const {
    int n = 0;
    for (auto& [l, m] : lines) n += m.find(needle) != std::string::npos;
    return n;
  }
};

// Centred both ways, so a text that fits leaves its ink well inside the rectangle.
DrawCommand Label(const std::string& text, float size, Rect rect, Color color = Color::white()) {
  DrawCommand c;
  c.text = text;
  c.fontSize = size;
  c.rect = rect;
  c.color = color;
  c.align = TextAlign::MiddleCenter;
  return c;
}

// Gives each test its own video, opened offscreen at 540 by 960, and one picture file. A test that
// needs another size calls Open again on the same video.
class SdlVideoTest : public ::testing::Test {
 protected:
  static constexpr int W = 540, H = 960;
  SdlVideo video;
  std::string png;

  void SetUp() override {
    Input::Reset();
    // The process id in the name keeps test processes that run side by side from overwriting each
    // other's picture.
    png = (std::filesystem::temp_directory_path() /
           ("orblink-sdl-" + std::to_string(getpid()) + ".png")).string();
    // A fatal failure in SetUp keeps the test's body from running on a video that is not open.
    ASSERT_TRUE(Open(W, H));
  }
  void TearDown() override {
    video.Close();
    std::error_code ec;
    // With an error code given, remove does not throw when a test never saved a picture.
    std::filesystem::remove(png, ec);
    Input::Reset();
    AppEvents::ClearQuit();
    // Opening a video sets the screen to its viewport, so the usual size is put back for tests
    // that run later in the same process.
    Screen::SetSize(1080, 1920);
  }
  bool Open(int w, int h) {
    VideoOptions o;
    o.offscreen = true;
    o.width = w;
    o.height = h;
    return video.Open(o);
  }
  // Renders `frames` times, saves the PNG and loads it back.
  std::unique_ptr<Image> Shoot(const DrawList& list, int frames = 1) {
    // The frames share one video, so anything it keeps between frames is in use by the last one,
    // which is the one saved.
    for (int i = 0; i < frames; ++i) video.Render(list);
    // The ASSERT macros need a function returning void, so a failed save is only noted here and
    // the callers assert that a picture was loaded.
    EXPECT_TRUE(video.SaveScreenshot(png));
    return std::make_unique<Image>(IMG_Load(png.c_str()));
  }
};

TEST_F(SdlVideoTest, OffscreenFrameShowsSpritesFillsTextAndClips) {
  DrawList l;
  l.clearColor = Color::RGBA8(26, 26, 77);
  l.AddQuad(TextureRegistry::Id("Sprites/Ball/red"), {135, 700}, {120, 120}, 0, Color::white());
  l.AddRect({300, 100, 150, 100}, Color::RGBA8(0, 153, 0));
  l.AddRect({375, 100, 75, 100}, Color(1, 1, 1, 0.5f));  // half white over the green's right half
  l.AddText(Label("Orblink", 48, {40, 300, 460, 100}));
  // Nested clips intersect: only {350..400, 550..600} may be painted.
  l.PushClip({300, 500, 100, 100});
  l.PushClip({350, 550, 200, 200});
  l.AddRect({0, 0, W, H}, Color::RGBA8(255, 255, 0));
  l.PopClip();
  l.PopClip();
  // Disjoint clips hide everything.
  l.PushClip({0, 0, 50, 50});
  l.PushClip({100, 100, 50, 50});
  l.AddRect({0, 0, W, H}, Color::RGBA8(255, 0, 0));
  l.PopClip();
  l.PopClip();
  l.AddRect({10, 10, 20, 20}, Color::RGBA8(255, 0, 255));  // clip stack is empty again

  auto img = Shoot(l);
  ASSERT_TRUE(img->s);
  ASSERT_EQ(img->w(), W);
  ASSERT_EQ(img->h(), H);
  const Px clear{26, 26, 77, 255};

  Px ball = img->At(135, 690);
  // The sprite is shaded, so the test asks for clearly red instead of an exact colour.
  EXPECT_GT(ball.r, 150);
  EXPECT_GT(ball.r, ball.g + 80) << "ball centre should be red";
  // The ball spans x 75 to 195 and y 640 to 760, so this probe and the next lie just outside it.
  EXPECT_TRUE(Near(img->At(135, 780), clear)) << "above the ball";
  EXPECT_TRUE(Near(img->At(220, 700), clear)) << "right of the ball";

  EXPECT_TRUE(Near(img->At(320, 150), {0, 153, 0, 255}));
  // Half white over (0, 153, 0) gives 127.5 for red and blue and 76.5 + 127.5 = 204 for green.
  EXPECT_TRUE(Near(img->At(420, 150), {128, 204, 128, 255}));

  // The scan covers the full width and a band 20 px above and below the label's rectangle, so
  // glyphs that spill over or land too high or low are counted as outside.
  int inside = 0, outside = 0;
  for (int y = 280; y < 420; ++y)
    for (int x = 0; x < W; ++x) {
      Px p = img->At(x, y);
      bool white = p.r > 200 && p.g > 200 && p.b > 200;
      bool inRect = x >= 40 && x < 500 && y >= 300 && y < 400;
      (inRect ? inside : outside) += white;
    }
  EXPECT_GT(inside, 300) << "the label's glyphs";
  EXPECT_EQ(outside, 0) << "nothing white outside the label's rect";

  EXPECT_TRUE(Near(img->At(375, 575), {255, 255, 0, 255})) << "inside both clips";
  EXPECT_TRUE(Near(img->At(320, 520), clear)) << "inside the outer clip only";
  EXPECT_TRUE(Near(img->At(450, 650), clear)) << "inside the inner clip only";
  EXPECT_TRUE(Near(img->At(40, 40), clear)) << "disjoint clips";
  EXPECT_TRUE(Near(img->At(125, 125), clear)) << "disjoint clips";
  EXPECT_TRUE(Near(img->At(20, 20), {255, 0, 255, 255})) << "after the last pop";
  // A corner no command touches: a clip that failed to hold would have painted it.
  EXPECT_TRUE(Near(img->At(5, 950), clear));
}

// After a few frames sprites are drawn from kept scaled copies and blended by the backend
// itself; the picture must stay what SDL drew on the first frame.
TEST_F(SdlVideoTest, SteadyFramesMatchTheFirstFrame) {
  DrawList l;
  l.clearColor = Color::RGBA8(40, 40, 40);
  l.AddQuad(TextureRegistry::Id("Sprites/Ball/red"), {135, 700}, {120, 120}, 0, Color::white());
  l.AddQuad(TextureRegistry::Id("Sprites/Ball/white"), {300, 700}, {100, 100}, 0, Color(0, 1, 0, 0.5f));
  l.AddQuad(TextureRegistry::Id("Sprites/UI/panel"), {270, 300}, {256, 256}, 0, Color(1, 0.5f, 0.5f, 1));
  l.AddQuad(TextureRegistry::Id("Sprites/Board/cell"), {420, 300}, {140, 140}, 0, Color::white());
  l.AddRect({0, 0, W, 120}, Color(0, 0, 0, 0.6f));

  auto first = Shoot(l, 1);
  // The same video goes on, so these are its second to sixth frames and the picture read is the
  // sixth.
  auto steady = Shoot(l, 5);
  ASSERT_TRUE(first->s && steady->s);
  // The largest difference in any colour channel over the whole picture, so a single wrong pixel
  // is enough to fail.
  int worst = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      Px a = first->At(x, y), b = steady->At(x, y);
      worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
  EXPECT_LE(worst, 4);
  Px tinted = steady->At(300, 700);
  // The tint removes red altogether, so half of the grey remains: 40 * 0.5 = 20.
  EXPECT_LT(tinted.r, 60) << "green tint at half alpha over grey";
  EXPECT_GT(tinted.g, tinted.r + 40);
  // Black at 60% leaves 40 * 0.4 = 16.
  EXPECT_TRUE(Near(steady->At(270, 60), {16, 16, 16, 255})) << "60% black over grey 40";
}

TEST_F(SdlVideoTest, MissingTextureIsDrawnUntexturedAndReportedOnce) {
  LogCapture log;
  DrawList l;
  l.AddQuad(TextureRegistry::Id("Sprites/NoSuchSprite"), {270, 480}, {100, 100}, 0, Color(1, 0.5f, 0, 1));
  auto img = Shoot(l, 3);
  ASSERT_TRUE(img->s);
  // The tint is drawn as a plain fill; half of 255 rounds to 128.
  EXPECT_TRUE(Near(img->At(270, 480), {255, 128, 0, 255}));
  // Three frames ask for the texture, so a report for each would count three.
  EXPECT_EQ(log.Count("Sprites/NoSuchSprite"), 1);
}

TEST_F(SdlVideoTest, TextIsRasterisedOnceAndReusedAcrossFrames) {
  TextRenderer* text = video.text();
  ASSERT_TRUE(text);
  if (!text->ok()) GTEST_SKIP() << "no Latin font installed";
  DrawList l;
  l.AddText(Label("Score", 40, {0, 800, 540, 80}));
  l.AddText(Label("Moves 17", 40, {0, 700, 540, 80}, Color(1, 0.8f, 0.2f, 1)));
  DrawCommand outlined = Label("Level 3", 50, {0, 600, 540, 80});
  outlined.outline = true;
  outlined.outlineColor = Color(0.2f, 0, 0.4f, 1);
  outlined.outlineWidth = 3;
  l.AddText(outlined);

  video.Render(l);
  uint64_t after = text->rasterisations();
  // One for each label, the outline included in its label's one.
  EXPECT_EQ(after, 3u);
  video.Render(l);
  EXPECT_EQ(text->rasterisations(), after) << "a steady frame rasterises nothing";

  // Fades and colour changes of a plain label are applied when drawing.
  l.commands[0].color = Color(1, 0, 0, 0.3f);
  // Of the outlined label only the alpha changes, unlike the plain one above, which gets a new
  // colour too.
  l.commands[2].color.a = 0.5f;
  video.Render(l);
  EXPECT_EQ(text->rasterisations(), after);

  l.commands[1].text = "Moves 16";
  video.Render(l);
  // Changed words need a new picture; the other two labels must still come from the cache.
  EXPECT_EQ(text->rasterisations(), after + 1);

  text->SetCacheLimits(2, 64u << 20);
  // The new limit takes hold at once, without waiting for a frame.
  EXPECT_EQ(text->cachedTextures(), 2u);
  video.Render(l);
  // Three labels are drawn with room for two, and the cache must still be within its limit when
  // the frame is done.
  EXPECT_LE(text->cachedTextures(), 2u);
}

struct ViewportCase {
  int w, h;
  Rect viewport;  // bottom-left origin
};

TEST_F(SdlVideoTest, ViewportIsTheLargestCentredPortraitRect) {
  // The viewport keeps 9:16. In 1000 by 1000 the width is 1000 * 9 / 16 = 562.5, taken as 563, and
  // the left bar is half of the remaining 437, cut to 218. In 1080 by 2400 the height is 1920,
  // with 480 / 2 = 240 below.
  const ViewportCase cases[] = {
      {540, 960, {0, 0, 540, 960}},
      {1000, 1000, {218, 0, 563, 1000}},      // bars left and right
      {1080, 2400, {0, 240, 1080, 1920}},     // bars top and bottom
      {1280, 720, {437, 0, 405, 720}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    ASSERT_TRUE(Open(c.w, c.h));
    Rect v = video.Viewport();
    EXPECT_EQ(v, c.viewport);
    // The game sees the viewport as its screen, without the bars.
    EXPECT_EQ(Screen::width(), static_cast<int>(c.viewport.w));
    EXPECT_EQ(Screen::height(), static_cast<int>(c.viewport.h));
    DrawList l;
    l.clearColor = Color::RGBA8(200, 0, 0);
    // Drawing lands inside the viewport: a fill, a clipped fill and a plain triangle (which
    // SDL rasterises) at the viewport's bottom-left corner.
    l.AddRect({0, 0, 20, 20}, Color::RGBA8(0, 255, 0));
    l.PushClip({0, 0, 10, 10});
    l.AddRect({0, 0, 20, 20}, Color::RGBA8(0, 0, 255));
    l.PopClip();
    const Color white = Color::white();
    // The slanted side runs from (60, 0) to (30, 30). The probe at (35, 5) is inside it; the one
    // at (55, 25) is beyond, though still within the triangle's bounding box.
    DrawVertex tri[3] = {{{30, 0}, {}, white}, {{60, 0}, {}, white}, {{30, 30}, {}, white}};
    l.AddTriangles(kNoTexture, tri, 3);
    auto img = Shoot(l);
    ASSERT_TRUE(img->s);
    EXPECT_EQ(img->w(), c.w);
    EXPECT_TRUE(Near(img->At(c.w / 2, c.h / 2), {200, 0, 0, 255}));
    // The saved picture is the whole output with its bars, while the draw list counts from the
    // viewport's corner, so the probes need this offset.
    int vx = static_cast<int>(v.x), vy = static_cast<int>(v.y);
    EXPECT_TRUE(Near(img->At(vx + 5, vy + 5), {0, 0, 255, 255})) << "clipped fill";
    EXPECT_TRUE(Near(img->At(vx + 15, vy + 15), {0, 255, 0, 255})) << "fill";
    EXPECT_TRUE(Near(img->At(vx + 35, vy + 5), {255, 255, 255, 255})) << "triangle";
    EXPECT_TRUE(Near(img->At(vx + 55, vy + 25), {200, 0, 0, 255})) << "beside the triangle";
    if (v.x > 0) {
      // The clear colour fills the viewport alone; the bars stay black.
      EXPECT_TRUE(Near(img->At(static_cast<int>(v.x) / 2, c.h / 2), {0, 0, 0, 255})) << "side bar";
    }
    if (v.y > 0) {
      EXPECT_TRUE(Near(img->At(c.w / 2, static_cast<int>(v.y) / 2), {0, 0, 0, 255})) << "bottom bar";
    }
    // The viewport's top-left pixel corner is (0, height) in engine coordinates.
    int top = c.h - static_cast<int>(v.y + v.h);
    // Window y counts down from the top while the viewport's y counts up from the bottom. For 1080
    // by 2400 the top edge is 2400 - (240 + 1920) = 240.
    EXPECT_EQ(video.WindowToViewport(v.x, static_cast<float>(top)), (Vector2{0, v.h}));
  }
}

TEST_F(SdlVideoTest, OpenReportsFailure) {
  LogCapture log;
  SdlVideo other;
  VideoOptions o;
  o.offscreen = true;
  // More than a million pixels each way, a target far too large to be made, which forces the
  // failure.
  o.width = 1 << 20;
  o.height = 1 << 20;
  EXPECT_FALSE(other.Open(o));
  EXPECT_FALSE(other.isOpen());
  EXPECT_GE(log.Count("Video: cannot make an offscreen"), 1);
  DrawList l;
  other.Render(l);  // harmless when closed
  EXPECT_FALSE(other.SaveScreenshot(png));
}

// The dummy video driver has windows (drawn by the software renderer into a framebuffer
// nobody sees), which is enough to run the windowed path.
TEST_F(SdlVideoTest, WindowedScreenshotUnderDummyDriver) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  // The null check has to come first: a std::string cannot be made from a null pointer.
  if (!driver || std::string(driver) != "dummy") GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy";
  SdlVideo windowed;
  // Offscreen is not set here, which is what selects the windowed path.
  VideoOptions o;
  o.width = 360;
  o.height = 640;
  ASSERT_TRUE(windowed.Open(o));
  EXPECT_FALSE(windowed.offscreen());
  EXPECT_EQ(windowed.outputWidth(), 360);
  DrawList l;
  l.clearColor = Color::RGBA8(0, 0, 200);
  l.AddRect({100, 100, 50, 50}, Color::RGBA8(0, 255, 0));
  windowed.Render(l);
  ASSERT_TRUE(windowed.SaveScreenshot(png));
  Image img(IMG_Load(png.c_str()));
  ASSERT_TRUE(img.s);
  EXPECT_EQ(img.w(), 360);
  EXPECT_TRUE(Near(img.At(10, 10), {0, 0, 200, 255}));
  EXPECT_TRUE(Near(img.At(125, 125), {0, 255, 0, 255}));
}

// ---------------------------------------------------------------------------------------------
// Input

struct PauseProbe : Component {
  // Keeps the calls in order, so a repeated or missing notice shows up as a different list.
  std::vector<bool> seen;
  void OnApplicationPause(bool p) override { seen.push_back(p); }
};

// SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
// value on error. SDL copies the event, so a temporary will do.
void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
// Motion and button events use different members of the SDL_Event union, so only the one that
// belongs to the type is filled. Coordinates are window pixels with y down.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}
// SDL gives finger positions as fractions of the window, 0 to 1 with y down, not as pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
SDL_Event Key(SDL_Keycode k) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  return e;
}
SDL_Event Window(Uint8 ev) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = ev;
  return e;
}

TEST_F(SdlVideoTest, EventsDriveThePointerKeysPauseAndQuit) {
  ASSERT_TRUE(Open(1000, 1000));  // viewport x 218..781, full height
  // Opening may leave events of its own in the queue; they are dropped so that the test sees just
  // what it pushes.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

  Push(Mouse(SDL_MOUSEBUTTONDOWN, 228, 980));
  Push(Mouse(SDL_MOUSEMOTION, 500, 500, SDL_TOUCH_MOUSEID));  // a touch's mouse echo
  video.PumpEvents();
  EXPECT_TRUE(Input::GetMouseButtonDown());
  // The viewport starts at x 218, so 228 becomes 10, and y 980 from the top becomes 20 from the
  // bottom. Had the touch's echo been taken, the position would have moved on from there.
  EXPECT_EQ(Input::mousePosition(), (Vector2{10, 20}));
  // Closes the input frame, so the next check of a press or release cannot be met by this one.
  Input::EndFrame();
  Push(Mouse(SDL_MOUSEMOTION, 318, 500));
  Push(Mouse(SDL_MOUSEBUTTONUP, 318, 500));
  video.PumpEvents();
  EXPECT_TRUE(Input::GetMouseButtonUp());
  EXPECT_FALSE(Input::GetMouseButton());
  EXPECT_EQ(Input::mousePosition(), (Vector2{100, 500}));
  Input::EndFrame();

  // The first finger is the pointer; a second one is ignored until the first lifts.
  Push(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
  Push(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.1f));
  Push(Finger(SDL_FINGERMOTION, 8, 0.8f, 0.1f));
  video.PumpEvents();
  EXPECT_TRUE(Input::GetMouseButtonDown());
  // Half of 1000 is 500, less the bar of 218 is 282. The second finger, down at 0.9, must not have
  // moved it.
  EXPECT_EQ(Input::mousePosition(), (Vector2{282, 500}));
  Input::EndFrame();
  Push(Finger(SDL_FINGERUP, 8, 0.8f, 0.1f));
  video.PumpEvents();
  EXPECT_TRUE(Input::GetMouseButton()) << "the second finger's lift is not the pointer's";
  Push(Finger(SDL_FINGERMOTION, 7, 0.6f, 0.25f));
  Push(Finger(SDL_FINGERUP, 7, 0.6f, 0.25f));
  video.PumpEvents();
  EXPECT_TRUE(Input::GetMouseButtonUp());
  // 0.6 * 1000 - 218 = 382, and a quarter from the top is 1000 - 250 = 750 from the bottom.
  EXPECT_EQ(Input::mousePosition(), (Vector2{382, 750}));
  Input::EndFrame();

  const std::pair<SDL_Keycode, KeyCode> keys[] = {{SDLK_ESCAPE, KeyCode::Escape},
                                                 {SDLK_AC_BACK, KeyCode::Back},
                                                 {SDLK_SPACE, KeyCode::Space},
                                                 {SDLK_RETURN, KeyCode::Return},
                                                 {SDLK_F11, KeyCode::F11}};
  for (auto [sdl, key] : keys) {
    Push(Key(sdl));
    video.PumpEvents();
    EXPECT_TRUE(Input::GetKeyDown(key)) << SDL_GetKeyName(sdl);
    Input::EndFrame();
  }

  // The world outlives single tests, so it is emptied before the probe goes in and again
  // afterwards.
  World::Get().Reset();
  auto* probe = GameObject::Create("probe")->AddComponent<PauseProbe>();
  Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));  // repeated: delivered once
  Push(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  video.PumpEvents();
  EXPECT_EQ(probe->seen, (std::vector<bool>{true, false}));
  World::Get().Reset();

  EXPECT_FALSE(AppEvents::QuitRequested());
  Push(Window(SDL_WINDOWEVENT_CLOSE));
  video.PumpEvents();
  EXPECT_TRUE(AppEvents::QuitRequested());
  // Without clearing the request, the SDL_QUIT check below would pass on the one left by the
  // closed window.
  AppEvents::ClearQuit();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  video.PumpEvents();
  EXPECT_TRUE(AppEvents::QuitRequested());
}

// ---------------------------------------------------------------------------------------------
// Audio

class SdlAudioTest : public ::testing::Test {
 protected:
  SdlAudioBackend audio;
  void SetUp() override {
    // The last argument 0 keeps a driver that is already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // never a real device unless asked for
    if (!audio.Open()) {
      // No device is a supported outcome: the backend must then be inert.
      audio.Play(1, "Audio/tap_button", 1, false);
      EXPECT_FALSE(audio.IsPlaying(1));
      // Skipping in SetUp also skips the test's body, so the tests below can rely on an open
      // device.
      GTEST_SKIP() << "no audio device could be opened";
    }
  }
};

TEST_F(SdlAudioTest, EffectsPlayOnChannelsAndStop) {
  EXPECT_TRUE(audio.ClipExists("Audio/tap_button"));
  EXPECT_FALSE(audio.IsMusicClip("Audio/tap_button"));
  RecordingAudioBackend recorder;
  // The recording backend works without a device, and its length for the clip serves as the
  // reference for the real one.
  float expected = recorder.ClipLength("Audio/tap_button");
  ASSERT_GT(expected, 0.f);
  EXPECT_NEAR(audio.ClipLength("Audio/tap_button"), expected, 0.01f);

  audio.Play(1, "Audio/tap_button", 0.8f, false);
  EXPECT_TRUE(audio.IsPlaying(1));
  audio.SetVolume(1, 0);  // silenced, still playing
  EXPECT_TRUE(audio.IsPlaying(1));
  audio.Stop(1);
  EXPECT_FALSE(audio.IsPlaying(1));

  // More looping voices than the mixer starts with: channels are added, none is stolen.
  for (int v = 10; v < 40; ++v) audio.Play(v, "Audio/game_ball_link", 0.2f, true);
  for (int v = 10; v < 40; ++v) EXPECT_TRUE(audio.IsPlaying(v)) << v;
  // Thirty voices sound at the same time, so there must be at least as many channels.
  EXPECT_GE(audio.channelCount(), 30);
  for (int v = 10; v < 40; ++v) audio.Stop(v);

  // A one-shot ends by itself (the dummy driver consumes sound in real time).
  audio.Play(2, "Audio/tap_button", 1, false);
  // The clip's own length plus two seconds: a sound that never ends makes the test fail instead of
  // hanging it.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(expected * 1000) + 2000);
  while (audio.IsPlaying(2) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(audio.IsPlaying(2));
}

TEST_F(SdlAudioTest, MusicStreamsOneTrackAtATime) {
  EXPECT_TRUE(audio.IsMusicClip("Audio/game_bgm"));
  EXPECT_GT(audio.ClipLength("Audio/game_bgm"), 10.f);
  audio.Play(5, "Audio/game_bgm", 0.5f, true);
  EXPECT_TRUE(audio.IsPlaying(5));
  // Effects have channels of their own, so this must leave the music alone.
  audio.Play(6, "Audio/tap_button", 1, false);  // effects play alongside
  EXPECT_TRUE(audio.IsPlaying(5));
  // SDL_mixer has a single music stream, so even the same track under another voice has to take it
  // from the first.
  audio.Play(7, "Audio/game_bgm", 0.5f, true);
  EXPECT_FALSE(audio.IsPlaying(5)) << "the second music voice takes over the stream";
  EXPECT_TRUE(audio.IsPlaying(7));
  audio.Stop(7);
  EXPECT_FALSE(audio.IsPlaying(7));
}

// The device opening beside the start: what the game asked for meanwhile sounds once the
// device is there, as it was last asked for.
TEST(SdlAudioOpeningTest, RequestsMadeWhileTheDeviceOpensPlayWhenItIsThere) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  SdlAudioBackend audio;
  // Makes this the backend the game would get, so that the test can see whether it is kept or
  // replaced. It is a local object, so it must be unset again before it goes.
  AudioBackend::Set(&audio);
  // As the window does it: requests held from the start, the opening begun after the first frame.
  audio.HoldRequests();
  // Holding requests already counts as opening, before the background work has begun.
  ASSERT_TRUE(audio.opening());
  audio.Play(1, "Audio/game_bgm", 0.5f, true);
  audio.Play(3, "Audio/game_ball_link", 1, true);
  audio.OpenInBackground();
  audio.SetVolume(1, 0.25f);
  audio.Play(2, "Audio/game_victory", 1, false);  // a few seconds long: still due when the device opens
  audio.Stop(3);
  // The answer has to follow what was asked for, whether or not the device is there yet.
  EXPECT_TRUE(audio.IsPlaying(1));
  EXPECT_FALSE(audio.IsPlaying(3));
  if (!audio.WaitForDevice()) {
    // The variable is set for certain here, since setenv above fills it in when it is missing.
    // With a driver chosen from outside, a failure to open leads to a skip.
    ASSERT_NE(std::string(std::getenv("SDL_AUDIODRIVER")), "dummy")
        << "the dummy driver always opens: SDL_mixer is missing or cannot be used";
    EXPECT_NE(&AudioBackend::Get(), &audio) << "without a device the recorder takes over";
    GTEST_SKIP() << "no audio device could be opened";
  }
  EXPECT_FALSE(audio.opening());
  EXPECT_TRUE(audio.IsPlaying(1));
  EXPECT_TRUE(Mix_PlayingMusic());
  // Passing -1 asks for the volume without changing it. SDL_mixer's full volume is 128, so 0.25
  // gives 32, while the 0.5 first asked for would give 64.
  EXPECT_EQ(Mix_VolumeMusic(-1), 32) << "the volume set while the device opened";
  EXPECT_TRUE(audio.IsPlaying(2));
  EXPECT_FALSE(audio.IsPlaying(3)) << "stopped before the device was there";
  EXPECT_EQ(&AudioBackend::Get(), &audio);
  AudioBackend::Set(nullptr);
}

TEST(SdlAudioOpeningTest, WithoutADeviceTheRecorderTakesOverAndSaysWhy) {
  const char* was = std::getenv("SDL_AUDIODRIVER");
  // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
  std::string before = was ? was : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  LogCapture log(LogLevel::Info);
  {
    SdlAudioBackend audio;
    AudioBackend::Set(&audio);
    audio.OpenInBackground();
    audio.Play(1, "Audio/game_bgm", 1, true);
    // As in the game: the frames go on and one of them takes the outcome over.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The outcome is taken over in Update, so the loop has to keep calling it; the deadline ends
    // the wait if no outcome ever comes.
    while (audio.opening() && std::chrono::steady_clock::now() < deadline) {
      audio.Update(1.f / 60.f);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(audio.opening());
    EXPECT_FALSE(audio.isOpen());
    EXPECT_FALSE(audio.IsPlaying(1));
    // The backend has stepped aside by itself, so the current one is no longer this object when it
    // is destroyed at the end of the block.
    EXPECT_NE(&AudioBackend::Get(), &audio);
    EXPECT_EQ(log.Count("sound is recorded only"), 1);
  }
  AudioBackend::Set(nullptr);
  // The made-up driver must not stay behind: the other audio tests keep a driver they find set and
  // would then have no device. If the variable was unset before, it is unset again.
  if (was) setenv("SDL_AUDIODRIVER", before.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");
}

TEST_F(SdlAudioTest, MissingClipsAndHaptics) {
  EXPECT_FALSE(audio.ClipExists("Audio/no_such_clip"));
  // An unknown clip has length zero, and playing it below leaves the voice silent instead of
  // failing.
  EXPECT_EQ(audio.ClipLength("Audio/no_such_clip"), 0.f);
  audio.Play(9, "Audio/no_such_clip", 1, false);
  EXPECT_FALSE(audio.IsPlaying(9));
  // A name that leads out of the audio folder is treated like a missing clip.
  audio.Play(9, "../etc/passwd", 1, false);
  EXPECT_FALSE(audio.IsPlaying(9));

  // The log line is what the test can see of a haptic, so the capture listens down to Debug.
  LogCapture log(LogLevel::Debug);
  audio.Haptic(HapticKind::Selection);
  EXPECT_EQ(log.Count("Haptic: Selection"), 1);
}

}  // namespace
