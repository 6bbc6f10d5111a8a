#include "platform/sdl/SdlVideo.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <dlfcn.h>
#include <unistd.h>
#endif

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/RenderHooks.h"
#include "platform/Resources.h"
#include "platform/TextLanguage.h"
#include "platform/LazyLibrary.h"
#include "platform/sdl/PngReader.h"
#include "platform/sdl/PngWriter.h"
#include "platform/sdl/ChangedBands.h"
#include "platform/sdl/Damage.h"
#include "platform/sdl/RowPool.h"
#include "platform/sdl/SoftBlend.h"
#include "platform/sdl/TextRenderer.h"

namespace engine {

namespace {
Uint8 To8(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.f)); }

// A surface's texels as the blenders take them.
blend::Pixels PixelsOf(const SDL_Surface* s) { return {static_cast<const uint32_t*>(s->pixels), s->pitch / 4}; }
blend::AlphaRuns RunsOf(const SDL_Surface* s) {
  return blend::AlphaRuns::Of(static_cast<const uint32_t*>(s->pixels), s->pitch / 4, s->w, s->h);
}

constexpr auto& SameVertex = SameDrawVertex;

// What a pixel of each kind of drawing costs one thread, about, in picoseconds: it decides
// what is worth sharing out among the pool's threads (RowPool::Rows). Measured a screen at a
// time (bench/RenderBench.cpp, BM_RowOperation, BM_StretchCard): a copy 0.30 ns, a blended row
// 0.50, an opaque fill 0.12, a translucent one 0.19, a stretch about 1; in a panel's frames,
// the pieces small and their memory cold, about twice that.
constexpr int64_t kCopyPsPerPixel = 600, kBlendPsPerPixel = 1000, kFillPsPerPixel = 240, kDimPsPerPixel = 400,
                  kStretchPsPerPixel = 2000;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

#if defined(__linux__)
// Whether the X server can hand a client direct rendering. Without it (Xvfb, Xvnc, a display
// forwarded over ssh) Mesa's GL is its software rasteriser whatever GPU the machine has.
// Asked on a connection of our own, so the window can still be made with the right flags.
int XServerOffersDirectRendering() {
  // SDL's X11 driver has loaded libX11 already; RTLD_NOLOAD hands back that copy and never
  // loads one for a driver that does not use it.
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!x11) return -1;
  using OpenFn = void* (*)(const char*);
  using QueryFn = int (*)(void*, const char*, int*, int*, int*);
  using CloseFn = int (*)(void*);
  auto open = reinterpret_cast<OpenFn>(dlsym(x11, "XOpenDisplay"));
  auto query = reinterpret_cast<QueryFn>(dlsym(x11, "XQueryExtension"));
  auto close = reinterpret_cast<CloseFn>(dlsym(x11, "XCloseDisplay"));
  int offers = -1;
  if (open && query && close) {
    if (void* display = open(nullptr)) {
      offers = 0;
      int opcode = 0, event = 0, error = 0;
      for (const char* ext : {"DRI3", "DRI2", "NV-GLX"})
        if (query(display, ext, &opcode, &event, &error)) {
          offers = 1;
          break;
        }
      close(display);
    }
  }
  dlclose(x11);
  return offers;
}

// A DRM node or NVIDIA's control device this user may open: without one, GL can only be a
// software rasteriser. Asked with access(), not by opening: opening a sleeping GPU's node (the
// second GPU of a laptop) would wake it.
bool HaveGpuDevice() {
  auto opens = [](const std::string& path) { return ::access(path.c_str(), R_OK | W_OK) == 0; };
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
    std::string name = e.path().filename().string();
    if ((name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) && opens(e.path().string())) return true;
  }
  return opens("/dev/nvidiactl");
}
#endif
}  // namespace

namespace {
// Every shipped image is read by PngReader; SDL_image is there for the other kinds of PNG
// only, and opened the first time one is met (LazyLibrary.h).
struct SdlImage {
  LazyLibrary lib{{"libSDL2_image-2.0.so.0"}, "SDL_image"};
  SDL_Surface* (*Load)(const char*) = nullptr;
  static const SdlImage& Get() {
    static const SdlImage image = [] {
      SdlImage i;
      i.lib.Bind(i.Load, "IMG_Load");
      return i;
    }();
    return image;
  }
};
}  // namespace

std::optional<WindowDrawing> ParseWindowDrawing(const std::string& name) {
  if (name == "auto") return WindowDrawing::Auto;
  if (name == "gpu") return WindowDrawing::Gpu;
  if (name == "software") return WindowDrawing::Software;
  return std::nullopt;
}

DrawingChoice ChooseWindowDrawing(const DrawingFacts& f) {
  if (f.asked == WindowDrawing::Gpu) return {false, "asked for the GPU"};
  if (f.asked == WindowDrawing::Software) return {true, "asked for software"};
  // A player who names SDL's renderer gets it; SDL's own "software" is the slow form of ours.
  if (!f.renderDriverHint.empty()) {
    const bool soft = Lower(f.renderDriverHint) == "software";
    return {soft, "SDL_RENDER_DRIVER=" + f.renderDriverHint};
  }
  // Mesa reads these two as it does: a boolean, and the name of its gallium driver.
  const std::string always = Lower(f.libglAlwaysSoftware);
  if (always == "1" || always == "true" || always == "yes" || always == "y")
    return {true, "LIBGL_ALWAYS_SOFTWARE=" + f.libglAlwaysSoftware};
  const std::string gallium = Lower(f.galliumDriver);
  if (gallium == "llvmpipe" || gallium == "softpipe" || gallium == "swr")
    return {true, "GALLIUM_DRIVER=" + f.galliumDriver};
  if (f.videoDriver == "dummy" || f.videoDriver == "offscreen")
    return {true, "the " + f.videoDriver + " video driver has no display"};
  if (f.videoDriver == "x11" && f.xDirectRendering == 0)
    return {true, "the X server offers no direct rendering"};
  if (!f.gpuDevice) return {true, "no GPU device"};
  return {false, "a GPU device is present"};
}

DrawingFacts GatherDrawingFacts(WindowDrawing asked) {
  DrawingFacts f;
  f.asked = asked;
  auto text = [](const char* v) { return std::string(v ? v : ""); };
  f.renderDriverHint = text(SDL_GetHint(SDL_HINT_RENDER_DRIVER));  // hints fall back to the environment
  f.libglAlwaysSoftware = text(SDL_getenv("LIBGL_ALWAYS_SOFTWARE"));
  f.galliumDriver = text(SDL_getenv("GALLIUM_DRIVER"));
  f.videoDriver = text(SDL_GetCurrentVideoDriver());
#if defined(__linux__)
  // The probes cost a connection to the X server and a look in /dev: only when they decide.
  if (asked == WindowDrawing::Auto && f.renderDriverHint.empty()) {
    if (f.videoDriver == "x11") f.xDirectRendering = XServerOffersDirectRendering();
    f.gpuDevice = HaveGpuDevice();
  }
#endif
  return f;
}

struct SdlVideo::Impl {
  VideoOptions options;
  bool open = false;
  Uint32 initFlags = 0;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  // What frames are drawn into: offscreen, the picture itself; a window drawn in software
  // copies it to the window's framebuffer at each present.
  SDL_Surface* surface = nullptr;
  bool softWindow = false;
  std::chrono::steady_clock::time_point nextPresent{};
  std::chrono::nanoseconds refreshPeriod{std::chrono::nanoseconds(1000000000 / 60)};
  std::unique_ptr<TextRenderer> text;
  bool fullscreen = false;
  bool paused = false;

  int outW = 0, outH = 0;  // drawable pixels
  SDL_Rect viewport{0, 0, 0, 0};  // SDL convention: top-left origin

  // Textures by TextureId. Missing files are remembered so they are reported once.
  struct TextureSlot {
    // With the software renderer made only when a draw needs SDL (a turned sprite, geometry):
    // SDL's software texture is a second full copy of `pixels`.
    SDL_Texture* texture = nullptr;
    SDL_Surface* pixels = nullptr;  // software renderer only: what blits and scaled copies read
    std::unique_ptr<uint8_t[]> storage;  // the rows of `pixels` when that surface does not own them
    int w = 0, h = 0;
    bool opaque = false;  // every texel opaque: drawn without blending when untinted
    blend::AlphaRuns runs;  // of `pixels`, made on its first direct blit
    enum : uint8_t { Unloaded, Loaded, Missing } state = Unloaded;
  };
  std::vector<TextureSlot> textures;
  bool software = false;  // SDL's software renderer: quads become blits (see DrawSoftware)

  // The software renderer scales with a linear filter on every blit. A sprite drawn at the
  // same size frame after frame (the board, the panels) is scaled once and kept here; sizes
  // that change every frame (a pulse) never stay long enough to be kept. A piece of a texture
  // counts as well: a nine-sliced panel stretches its edges and middle, and SDL would scale and
  // blend those again on every frame the panel is drawn.
  struct Scaled {
    SDL_Surface* pixels = nullptr;   // drawn straight into the offscreen surface
    blend::AlphaRuns runs;           // of `pixels`
    SDL_Texture* texture = nullptr;  // or through the renderer when there is no such surface
    bool failed = false;  // SDL could not scale it: drawn through SDL each time
    bool ahead = false;   // made before it was drawn: kept while unused, until the budget needs it
    uint64_t lastFrame = 0;
    int frames = 0;  // frames in a row this size was drawn in
    size_t bytes = 0;
  };
  struct ScaledKey {
    TextureId id;
    SDL_Rect src;
    int w, h;
    bool operator==(const ScaledKey& o) const {
      return id == o.id && src.x == o.src.x && src.y == o.src.y && src.w == o.src.w && src.h == o.src.h &&
             w == o.w && h == o.h;
    }
  };
  struct ScaledKeyHash {
    size_t operator()(const ScaledKey& k) const {
      uint64_t h = static_cast<uint32_t>(k.id);
      for (int v : {k.src.x, k.src.y, k.src.w, k.src.h, k.w, k.h})
        h = (h ^ static_cast<uint32_t>(v)) * 0x100000001B3ull;
      return static_cast<size_t>(h ^ (h >> 29));
    }
  };
  std::unordered_map<ScaledKey, Scaled, ScaledKeyHash> scaled;

  // What a piece of a texture is made of, looked at once. A panel's middle is one colour, and
  // its middle and top and bottom edges are a vertical gradient, each row one colour; stretched
  // to any size they stay so, which lets them be drawn as fills at any size without scaling
  // a pixel or keeping one: a panel that grows in draws them as cheaply as a still one.
  struct Piece {
    enum Kind : uint8_t { Pixels, OneColour, RowColours } kind = Pixels;
    bool opaque = false;  // every texel opaque: stretched, it copies without blending
    uint32_t colour = 0;  // OneColour
  };
  std::unordered_map<ScaledKey, Piece, ScaledKeyHash> pieces;  // w and h 0
  std::vector<uint32_t> rowColours;                            // scratch of RowColours pieces
  size_t scaledBytes = 0;
  std::array<blend::StretchScratch, RowPool::kMaxThreads> stretchScratch;  // per thread drawing, see StretchOnce
  // The threads large pixel operations are shared by (rows apart, so the same pixels).
  RowPool& pool = RowPool::Shared();
  static constexpr size_t kScaledBudget = 48u << 20;
  static constexpr int kFramesBeforeScaling = 3;
  uint64_t frame = 0;
  bool sdlPending = false;  // SDL draw calls issued since the last flush

  // Per-frame buffers, kept between frames so a steady frame allocates nothing.
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  std::vector<SDL_Rect> clips;
  int geometryCalls = 0;

  // The last frame: windowed, a presented back buffer cannot be read back, so a screenshot
  // draws it again; offscreen, it tells which leading commands the next frame shares.
  DrawList lastFrame;
  bool haveLastFrame = false;
  // The first label the last frame drew stretched from another size (SIZE_MAX: none): no
  // kept layer may hold it, so no later frame shows it in place of the label's own size.
  size_t firstStandIn = SIZE_MAX;

  // The offscreen surface as it stood after the first `commands` commands of a frame, all of
  // which the frames since have repeated unchanged.
  struct Layer {
    std::vector<uint8_t> pixels;  // surface rows, pitch included
    size_t commands = 0;          // 0: no layer
    int w = 0, h = 0;
    // Just over a panel's backdrop, the layer is the one under it (`base`) seen through the
    // backdrop's colour `dim`. Per band of rows (ChangedBands::kRows), only the tiles of
    // `tileW` columns marked in `owned` have pixels of their own; the others are base's, dimmed
    // into the layer when first put back. So the layer moves on over a backdrop without
    // writing a screen's worth of pixels, and a pop-up growing in dims each part it uncovers
    // once; putting back is a copy after that.
    std::vector<uint64_t> owned;  // empty: all of it
    uint64_t allTiles = 0;
    int tileW = 64;
    size_t borrowedBands = 0;     // bands not owned across the whole width
    uint32_t dim = 0;
    int ownNext = 0;              // see OwnWhileTimeAllows
    void Own() {
      owned.clear();
      borrowedBands = 0;
    }
    bool Borrows(size_t band) const { return borrowedBands && owned[band] != allTiles; }
  } layer;
  size_t cachedCommands = 0;
  // Where the surface may differ from the kept layer's pixels (surface coordinates): every
  // draw adds what it may touch, so starting a frame from the layer, or moving the layer on,
  // copies that much instead of the whole 8 MB surface. A still panel over a still board
  // then costs nearly nothing to draw again.
  ChangedBands changed;
  // The layer as it stood before it moved on over a panel's backdrop, and where the surface may
  // differ from it: the frame that closes the panel starts from it instead of drawing the whole
  // picture again. One more surface's worth of memory while a panel is up.
  Layer base;
  ChangedBands changedBase;
  // A frame that starts from the layer with a panel's backdrop has the layer's next step
  // nearly drawn: the dimmed picture is on the surface everywhere but where it drew after the
  // backdrop (`changedDim`). The next frame, if it keeps the backdrop, takes it from there.
  struct Dimmed {
    size_t commands = 0;  // the layer it dimmed; 0: none
    uint32_t colour = 0;
  } dimmed;
  ChangedBands changedDim;
  // How many leading commands each of the last kSettled frames shared with the one before it
  // (see Draw).
  static constexpr int kSettled = 120;
  size_t sharedLately[kSettled] = {};
  int sharedAt = 0;
  // What this frame changed since the last one: a frame that keeps the layer as it is puts back
  // only that and draws there only, one pass over the commands per damaged box (DamageServes).
  FrameDamage damage;
  size_t damagePass = SIZE_MAX;  // the box being drawn; SIZE_MAX: the frame is drawn whole
  // The damaged boxes' passes end at this command; the frame is then drawn whole from there
  // (see CatchesUpInPainted). SIZE_MAX: the passes run to the last command.
  size_t passesEnd = SIZE_MAX;
  int64_t damagedPixels = 0;
  Preparation prepared;  // the last Prepare's figures
  std::chrono::steady_clock::time_point frameDone;  // see lastFrameDone

  SDL_FingerID primaryFinger = 0;
  bool fingerDown = false;

  ~Impl() { Close(); }

  // The video told of sprites as they load (one at a time: the last opened).
  static inline Impl* listening = nullptr;

  void Close() {
    if (listening == this) {
      Resources::SetSpriteListener(nullptr);
      listening = nullptr;
    }
    DropAhead();
    text.reset();
    for (auto& t : textures) {
      if (t.texture) SDL_DestroyTexture(t.texture);
      if (t.pixels) SDL_FreeSurface(t.pixels);
    }
    textures.clear();
    for (auto& [k, sc] : scaled) FreeScaled(sc);
    scaled.clear();
    scaledBytes = 0;
    if (renderer) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    if (surface) SDL_FreeSurface(surface);
    surface = nullptr;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    softWindow = false;
    // SDL_image is not shut: it does not count its users, and another video may still load.
    if (initFlags) SDL_QuitSubSystem(initFlags);
    initFlags = 0;
    open = false;
    haveLastFrame = false;
    layer = {};
    base = {};
  }

  // A software renderer on a fresh w x h surface of our own. SDL's textures belong to the
  // renderer that made them, so they are let go with it and made again, from the pixels every
  // slot keeps in software, when a draw needs them.
  bool MakeTarget(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
    if (!r) {
      Log::Error(std::string("Video: cannot make a ") + std::to_string(w) + "x" + std::to_string(h) +
                 " software renderer: " + SDL_GetError());
      if (s) SDL_FreeSurface(s);
      return false;
    }
    if (text) text->SetRenderer(r);
    for (auto& t : textures) {
      assert(!t.texture || t.pixels || t.state != TextureSlot::Loaded);
      if (t.texture) SDL_DestroyTexture(t.texture);
      t.texture = nullptr;
    }
    for (auto& [k, sc] : scaled) {
      if (sc.texture) SDL_DestroyTexture(sc.texture);
      sc.texture = nullptr;
    }
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    surface = s;
    for (ChangedBands* c : {&changed, &changedBase, &changedDim}) c->Reset(w, h);
    renderer = r;
    software = true;
    sdlPending = false;
    layer = {};
    base = {};
    haveLastFrame = false;
    return true;
  }

  // Our surface at the size of the window's framebuffer, which SDL makes anew after a resize.
  void FitWindowTarget() {
    SDL_Surface* ws = SDL_GetWindowSurface(window);
    if (!ws) {
      Log::Warning(std::string("Video: no window framebuffer: ") + SDL_GetError());
      return;
    }
    if (!surface || surface->w != ws->w || surface->h != ws->h) MakeTarget(ws->w, ws->h);
    SDL_DisplayMode mode;
    int hz = SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window)), &mode) == 0 ? mode.refresh_rate : 0;
    refreshPeriod = std::chrono::nanoseconds(1000000000 / (hz >= 24 && hz <= 500 ? hz : 60));
  }

  // The frame onto the window: our rows into its framebuffer, converted by SDL only when the
  // window is not 32-bit RGB; then, with vsync asked, a wait for the next refresh, which
  // the copy cannot wait for itself.
  void PresentSoftware() {
    SDL_Surface* ws = SDL_GetWindowSurface(window);
    if (!ws || !surface) return;
    const int w = std::min(ws->w, surface->w), h = std::min(ws->h, surface->h);
    const SDL_PixelFormat* f = ws->format;
    if (f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 && f->Bmask == 0xFF &&
        !SDL_MUSTLOCK(ws)) {
      for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(ws->pixels) + y * ws->pitch,
                    static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch, static_cast<size_t>(w) * 4);
    } else {
      SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
      SDL_Rect r{0, 0, w, h};
      SDL_BlitSurface(surface, &r, ws, &r);
    }
    if (SDL_UpdateWindowSurface(window) != 0)
      Log::Warning(std::string("Video: the window cannot be updated: ") + SDL_GetError());
    if (!options.vsync) return;
    auto now = std::chrono::steady_clock::now();
    if (nextPresent > now) {
      std::this_thread::sleep_until(nextPresent);
      nextPresent += refreshPeriod;
    } else {
      nextPresent = now + refreshPeriod;
    }
  }

  void UpdateViewport() {
    if (softWindow) FitWindowTarget();
    if (window && !softWindow) {
      if (SDL_GetRendererOutputSize(renderer, &outW, &outH) != 0) SDL_GetWindowSize(window, &outW, &outH);
    } else if (surface) {
      outW = surface->w;
      outH = surface->h;
    }
    outW = std::max(outW, 1);
    outH = std::max(outH, 1);
    // Largest 9:16 rectangle that fits, centred.
    int w, h;
    if (static_cast<int64_t>(outW) * 16 > static_cast<int64_t>(outH) * 9) {
      h = outH;
      w = std::max(1, static_cast<int>(std::lround(outH * 9.0 / 16.0)));
    } else {
      w = outW;
      h = std::max(1, static_cast<int>(std::lround(outW * 16.0 / 9.0)));
    }
    w = std::min(w, outW);
    h = std::min(h, outH);
    viewport = {(outW - w) / 2, (outH - h) / 2, w, h};
    Screen::SetSize(w, h);
  }

  Vector2 ToViewport(float px, float py) const {  // drawable pixels, top-left origin
    return {px - static_cast<float>(viewport.x),
            static_cast<float>(viewport.h) - (py - static_cast<float>(viewport.y))};
  }

  Vector2 WindowToViewport(float x, float y) const {
    float sx = 1, sy = 1;
    if (window) {
      int ww = 0, wh = 0;
      SDL_GetWindowSize(window, &ww, &wh);
      if (ww > 0 && wh > 0) {
        sx = static_cast<float>(outW) / static_cast<float>(ww);
        sy = static_cast<float>(outH) / static_cast<float>(wh);
      }
    }
    return ToViewport(x * sx, y * sy);
  }

  TextureSlot& Slot(TextureId id) {
    assert(id >= 0);
    if (static_cast<size_t>(id) >= textures.size()) {
      RunDeferred();  // deferred blits read the slots' runs, which move
      textures.resize(static_cast<size_t>(id) + 1);
    }
    return textures[static_cast<size_t>(id)];
  }

  static SDL_Surface* NewArgb(int w, int h) {
    // The software renderer blends fastest between surfaces of its own format.
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  }

  static bool AllOpaque(const void* pixels, int pitch, int w, int h) {
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) + y * pitch);
      if (std::any_of(row, row + w, [](uint32_t p) { return (p >> 24) != 0xFF; })) return false;
    }
    return true;
  }
  static bool AllOpaque(const SDL_Surface* s) { return AllOpaque(s->pixels, s->pitch, s->w, s->h); }

  // An image file as a new ARGB8888 surface; null with `error` saying why.
  static SDL_Surface* LoadImage(const std::string& file, std::string& error) {
    PngShape shape;
    if (ReadPngShape(file, shape, error) && shape.plain) {
      SDL_Surface* s = NewArgb(shape.w, shape.h);
      if (!s) {
        error = SDL_GetError();
        return nullptr;
      }
      PngRead read = ReadPlainPng(file, shape, s->pixels, s->pitch, error);
      if (read == PngRead::Done) return s;
      SDL_FreeSurface(s);
      if (read == PngRead::Failed) return nullptr;
    }
    const SdlImage& sdlImage = SdlImage::Get();
    if (!sdlImage.lib.ok()) {
      error = sdlImage.lib.missing();
      return nullptr;
    }
    SDL_Surface* img = sdlImage.Load(file.c_str());
    SDL_Surface* conv = img ? SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (img) SDL_FreeSurface(img);
    if (!conv) error = SDL_GetError();
    return conv;
  }

  // The slot of `id` made from its decoded image (taken over), or marked missing and reported
  // once when there is none or the renderer cannot take it.
  // `storage`, when given, holds the rows of `image`, which does not own them.
  TextureSlot* Settle(TextureId id, SDL_Surface* image, bool opaque, const std::string& file, std::string error,
                      std::unique_ptr<uint8_t[]> storage = nullptr) {
    TextureSlot& slot = Slot(id);
    if (image && !software) {
      slot.texture = SDL_CreateTextureFromSurface(renderer, image);
      SDL_FreeSurface(image);
      image = nullptr;
      storage.reset();
      if (slot.texture) SDL_SetTextureBlendMode(slot.texture, SDL_BLENDMODE_BLEND);
      else error = SDL_GetError();
    }
    if (!image && !slot.texture) {
      slot.state = TextureSlot::Missing;
      Log::Warning("Video: texture \"" + TextureRegistry::Path(id) + "\" " +
                   (file.empty() ? std::string("not found") : "cannot be loaded: " + error) + "; drawn untextured");
      return nullptr;
    }
    if (image) {
      slot.pixels = image;
      slot.storage = std::move(storage);
      slot.w = image->w;
      slot.h = image->h;
    } else {
      SDL_QueryTexture(slot.texture, nullptr, nullptr, &slot.w, &slot.h);
    }
    slot.opaque = opaque;
    slot.state = TextureSlot::Loaded;
    return &slot;
  }

  TextureSlot* Texture(TextureId id) {
    if (id < 0) return nullptr;
    TextureSlot& slot = Slot(id);
    if (slot.state == TextureSlot::Loaded) return &slot;
    if (slot.state == TextureSlot::Missing) return nullptr;
    if (TakeAhead(id)) return &slot;
    std::string file = Resources::FindFile(TextureRegistry::Path(id), {".png"}), error;
    SDL_Surface* image = file.empty() ? nullptr : LoadImage(file, error);
    return Settle(id, image, image && AllOpaque(image), file, error);
  }

  // The images a frame draws that are not loaded yet, decoded side by side: a scene's first
  // frame needs dozens, one full-screen background alone takes tens of milliseconds, and the
  // player waits for all of them. The largest start first. What cannot be read here (other
  // kinds of file, damaged ones) is left to Texture(), one at a time, which reports it.
  // One image decoded off the main thread, into rows of its own rather than an SDL surface:
  // SDL is called on the main thread only, and a fresh surface would be zeroed page by page
  // before a single row is decoded.
  struct DecodeJob {
    TextureId id = kNoTexture;
    std::string file;
    PngShape shape;
    std::unique_ptr<uint8_t[]> rows;
    PngRead read = PngRead::Failed;
    bool opaque = false;
    std::string error;

    void Decode() {
      const int pitch = shape.w * 4;
      rows.reset(new (std::nothrow) uint8_t[static_cast<size_t>(pitch) * static_cast<size_t>(shape.h)]);
      if (!rows) return;
      read = ReadPlainPng(file, shape, rows.get(), pitch, error);
      if (read == PngRead::Done) opaque = AllOpaque(rows.get(), pitch, shape.w, shape.h);
    }
  };

  // The decoded rows of `j` as its slot, on the main thread; false when they did not decode.
  bool SettleJob(DecodeJob& j) {
    if (j.read != PngRead::Done) return false;
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(j.rows.get(), j.shape.w, j.shape.h, 32, j.shape.w * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
    return image && Settle(j.id, image, j.opaque, j.file, "", std::move(j.rows));
  }

  // Images as large as the screen (a scene's background, the longest to decode) start
  // decoding the moment the scene being built asks for their sprite (Resources' listener), so
  // the decoding overlaps the rest of the building instead of holding up the first frame.
  // A scene can ask for many more than it shows (the main scene builds the skin shop, with
  // every skin's background, about two dozen): a few threads take them in the order asked,
  // and those the next frame (and the hidden panels' preparation after it) does not take are
  // let go then, to be decoded when first drawn like any image. A thread for each kept every
  // one of them in memory and crowded the first frame's own work. Nor may the threads run far
  // ahead of the frames: a slow build gave them time to decode all two dozen before the first
  // frame let them go, and the peak held every one of them. What they hold decoded and not
  // taken yet stays under kAheadHeldMost (one image alone may be larger).
  static constexpr size_t kAheadHeldMost = size_t(20) << 20;
  struct Ahead {
    DecodeJob job;
    enum class State { Queued, Running, Done } state = State::Queued;  // under aheadMutex
    uint64_t askedAt = 0;  // `frame` when asked for
    size_t bytes() const { return size_t(job.shape.w) * size_t(job.shape.h) * 4; }
  };
  std::unordered_map<TextureId, std::unique_ptr<Ahead>> ahead;
  bool offViewUnloaded = false;  // the frame left out images lying off view not loaded yet
  size_t offViewLoaded = 0;      // of those, loaded once the frame was out
  std::deque<Ahead*> aheadQueue;
  std::mutex aheadMutex;
  std::condition_variable aheadChanged;  // a job queued, a job done, or the threads to stop
  std::vector<std::thread> aheadThreads;
  bool aheadStop = false;
  size_t aheadHeld = 0;  // bytes of the jobs running or done and not taken; under aheadMutex

  void AheadThread() {
    std::unique_lock lock(aheadMutex);
    while (true) {
      aheadChanged.wait(lock, [&] {
        return aheadStop ||
               (!aheadQueue.empty() && (aheadHeld == 0 || aheadHeld + aheadQueue.front()->bytes() <= kAheadHeldMost));
      });
      if (aheadStop) return;
      Ahead* a = aheadQueue.front();
      aheadQueue.pop_front();
      a->state = Ahead::State::Running;
      aheadHeld += a->bytes();
      lock.unlock();
      a->job.Decode();
      lock.lock();
      a->state = Ahead::State::Done;
      aheadChanged.notify_all();
    }
  }

  void DecodeAhead(const Sprite& sprite, const std::string& file) {
    const TextureId id = sprite.texture;
    if (id < 0 || int64_t(sprite.width) * sprite.height < int64_t(viewport.w) * viewport.h || ahead.count(id) ||
        (static_cast<size_t>(id) < textures.size() && textures[static_cast<size_t>(id)].state != TextureSlot::Unloaded))
      return;
    auto a = std::make_unique<Ahead>();
    a->job.id = id;
    a->job.file = file;
    a->askedAt = frame;
    if (!ReadPngShape(file, a->job.shape, a->job.error) || !a->job.shape.plain) return;
    const size_t most = std::clamp<size_t>(std::thread::hardware_concurrency() / 4, 1, 3);
    if (aheadThreads.size() < most) {
      try {
        aheadThreads.emplace_back([this] { AheadThread(); });
      } catch (const std::system_error&) {
        if (aheadThreads.empty()) return;  // decoded when first drawn, as any image
      }
    }
    {
      std::lock_guard lock(aheadMutex);
      aheadQueue.push_back(a.get());
    }
    aheadChanged.notify_one();
    ahead.emplace(id, std::move(a));
  }

  // The image decoded ahead for `id` (here, if no thread has started on it), waited for and
  // made its slot; false when there is none or it did not decode (then it is loaded as any
  // image, which reports what is wrong).
  bool TakeAhead(TextureId id) {
    auto it = ahead.find(id);
    if (it == ahead.end()) return false;
    Ahead& a = *it->second;
    {
      std::unique_lock lock(aheadMutex);
      if (a.state == Ahead::State::Queued) {
        aheadQueue.erase(std::find(aheadQueue.begin(), aheadQueue.end(), &a));
        a.state = Ahead::State::Running;
        aheadHeld += a.bytes();
        lock.unlock();
        a.job.Decode();
        lock.lock();
        a.state = Ahead::State::Done;
      }
      aheadChanged.wait(lock, [&] { return a.state == Ahead::State::Done; });
      assert(aheadHeld >= a.bytes());
      aheadHeld -= a.bytes();
    }
    aheadChanged.notify_all();  // room for the next one
    bool settled = SettleJob(a.job);
    ahead.erase(it);
    return settled;
  }

  // After a frame: what was asked for before it and not taken is let go (one being decoded
  // still, at a later frame).
  void ForgetAheadNotTaken() {
    {
      std::lock_guard lock(aheadMutex);
      for (auto it = ahead.begin(); it != ahead.end();) {
        Ahead& a = *it->second;
        if (a.askedAt >= frame || a.state == Ahead::State::Running) {
          ++it;
          continue;
        }
        if (a.state == Ahead::State::Queued) {
          aheadQueue.erase(std::find(aheadQueue.begin(), aheadQueue.end(), &a));
        } else {
          assert(aheadHeld >= a.bytes());
          aheadHeld -= a.bytes();
        }
        it = ahead.erase(it);
      }
    }
    aheadChanged.notify_all();
  }

  void DropAhead() {
    {
      std::lock_guard lock(aheadMutex);
      aheadQueue.clear();
      aheadStop = true;
    }
    aheadChanged.notify_all();
    for (std::thread& t : aheadThreads) t.join();
    aheadThreads.clear();
    aheadStop = false;
    ahead.clear();
    aheadHeld = 0;
  }

  // A command wholly outside the viewport draws nothing: a scroll view's pages beside the one
  // shown (the main scene's shop and skins, with dozens of labels and a screen-sized image
  // per skin). Drawn in software, it is not drawn at all, so nothing is loaded, scaled or
  // laid out for it. A label's box gets a margin of its own size, for text running past it.
  bool OffView(const DrawList& list, const DrawCommand& c) const {
    float x0, y0, x1, y1;
    if (c.kind == DrawCommand::Kind::Text) {
      const float mx = c.rect.w, my = c.rect.h + c.fontSize;
      x0 = c.rect.x - mx, x1 = c.rect.x + c.rect.w + mx, y0 = c.rect.y - my, y1 = c.rect.y + c.rect.h + my;
    } else if (c.kind == DrawCommand::Kind::Triangles && c.vertexCount > 0 &&
               size_t(c.firstVertex) + c.vertexCount <= list.vertices.size()) {
      const DrawVertex* v = list.vertices.data() + c.firstVertex;
      x0 = x1 = v[0].pos.x, y0 = y1 = v[0].pos.y;
      for (uint32_t i = 1; i < c.vertexCount; ++i) {
        x0 = std::min(x0, v[i].pos.x), x1 = std::max(x1, v[i].pos.x);
        y0 = std::min(y0, v[i].pos.y), y1 = std::max(y1, v[i].pos.y);
      }
    } else {
      return false;
    }
    return x1 < 0 || y1 < 0 || x0 > float(viewport.w) || y0 > float(viewport.h);
  }

  // The images a frame draws that are not loaded yet, decoded side by side: a scene's first
  // frame needs dozens, one full-screen background alone takes tens of milliseconds, and the
  // player waits for all of them. The largest start first. What cannot be read here (other
  // kinds of file, damaged ones) is left to Texture(), one at a time, which reports it.
  // Drawn in software, what lies off view is left out (`offViewUnloaded`: images were); with
  // `offViewToo` that is what is loaded, and its labels laid out, for when it scrolls in.
  void LoadTexturesOf(const DrawList& list, bool offViewToo = false) {
    std::vector<DecodeJob> jobs;
    std::vector<TextureId> decodedAhead;
    const bool cull = software && surface;
    offViewUnloaded = false;
    for (const DrawCommand& c : list.commands) {
      if (c.kind != DrawCommand::Kind::Triangles || c.texture < 0) continue;
      const bool unloaded = static_cast<size_t>(c.texture) >= textures.size() ||
                            textures[static_cast<size_t>(c.texture)].state == TextureSlot::Unloaded;
      if (cull) {
        const bool off = OffView(list, c);
        if (off != offViewToo) {
          offViewUnloaded = offViewUnloaded || (off && unloaded);
          continue;
        }
      }
      if (!unloaded) continue;
      if (ahead.count(c.texture)) {
        if (std::find(decodedAhead.begin(), decodedAhead.end(), c.texture) == decodedAhead.end())
          decodedAhead.push_back(c.texture);
      } else if (std::none_of(jobs.begin(), jobs.end(), [&](const DecodeJob& j) { return j.id == c.texture; })) {
        jobs.emplace_back();
        jobs.back().id = c.texture;
      }
    }
    std::vector<DecodeJob*> work;
    for (DecodeJob& j : jobs) {
      j.file = Resources::FindFile(TextureRegistry::Path(j.id), {".png"});
      if (!j.file.empty() && ReadPngShape(j.file, j.shape, j.error) && j.shape.plain) work.push_back(&j);
    }
    std::sort(work.begin(), work.end(), [](const DecodeJob* a, const DecodeJob* b) {
      return int64_t(a->shape.w) * a->shape.h > int64_t(b->shape.w) * b->shape.h;
    });
    std::atomic<size_t> next{0};
    auto decode = [&] {
      for (size_t k; (k = next.fetch_add(1)) < work.size();) work[k]->Decode();
    };
    const size_t helpers =
        work.size() < 2 ? 0 : std::min<size_t>(work.size(), std::clamp(std::thread::hardware_concurrency(), 1u, 8u)) - 1;
    std::vector<std::thread> threads;
    try {
      for (size_t i = 0; i < helpers; ++i) threads.emplace_back(decode);
    } catch (const std::system_error&) {  // no more threads: fewer helpers
    }
    if (work.size() >= 2 || !decodedAhead.empty()) decode();
    // While the largest images are still being decoded, this thread lays out and rasterises
    // the frame's labels, which the drawing would otherwise do after the wait.
    if (text && surface && software && (!threads.empty() || !decodedAhead.empty() || offViewToo)) {
      SDL_Rect at;
      uint8_t m[4];
      for (const DrawCommand& c : list.commands)
        if (c.kind == DrawCommand::Kind::Text && (!cull || OffView(list, c) == offViewToo)) text->Place(c, viewport.h, at, m);
    }
    for (std::thread& t : threads) t.join();
    for (DecodeJob* j : work)
      if (j->read == PngRead::Done) SettleJob(*j);
    for (TextureId id : decodedAhead) TakeAhead(id);
    if (offViewToo) offViewLoaded = jobs.size() + decodedAhead.size();
  }

  // The slot's SDL texture, made on first use from its pixels; null when SDL cannot make it.
  SDL_Texture* SdlTexture(TextureSlot& slot) {
    if (!slot.texture && slot.pixels) {
      slot.texture = SDL_CreateTextureFromSurface(renderer, slot.pixels);
      if (!slot.texture) {
        Log::Warning(std::string("Video: a texture cannot be made: ") + SDL_GetError());
        return nullptr;
      }
      SDL_SetTextureBlendMode(slot.texture, SDL_BLENDMODE_BLEND);
    }
    return slot.texture;
  }

  void FreeScaled(Scaled& sc) {
    if (sc.texture) SDL_DestroyTexture(sc.texture);
    if (sc.pixels) SDL_FreeSurface(sc.pixels);
    sc.texture = nullptr;
    sc.pixels = nullptr;
    scaledBytes -= sc.bytes;
    sc.bytes = 0;
  }

  // A copy of the texture's piece `src` at w x h, once that size has been drawn in a few frames.
  // With `ahead`, made at once for a picture not drawn yet (see Prepare).
  const Scaled* ScaledCopy(TextureId id, TextureSlot& t, const SDL_Rect& src, int w, int h, bool ahead = false) {
    if (!t.pixels || w <= 0 || h <= 0 || w > 4096 || h > 4096) return nullptr;
    if (src.w <= 0 || src.h <= 0 || src.x < 0 || src.y < 0 || src.x + src.w > t.w || src.y + src.h > t.h)
      return nullptr;
    Scaled& sc = scaled[ScaledKey{id, src, w, h}];
    // Only a size drawn frame after frame is worth a copy; one an animation passes through
    // again later (a panel growing in each time it opens) is not.
    if (ahead) {
      sc.ahead = true;
      sc.frames = std::max(sc.frames, kFramesBeforeScaling);
    } else if (sc.lastFrame != frame) {
      sc.frames = sc.lastFrame + 1 == frame ? sc.frames + 1 : 1;
      sc.lastFrame = frame;
    }
    if (sc.pixels) return &sc;
    if (sc.frames < kFramesBeforeScaling || sc.failed) return nullptr;
    size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    if (bytes > kScaledBudget / 4) return nullptr;
    while (scaledBytes + bytes > kScaledBudget && EvictOldestScaled()) {
    }
    SDL_Surface* px = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!px) return nullptr;
    SDL_Rect from = src;
    if (SDL_SoftStretchLinear(t.pixels, &from, px, nullptr) != 0) {
      SDL_FreeSurface(px);
      sc.failed = true;  // do not try this size again
      return nullptr;
    }
    if (!surface) {
      sc.texture = SDL_CreateTextureFromSurface(renderer, px);
      if (!sc.texture) {
        SDL_FreeSurface(px);
        return nullptr;
      }
      SDL_SetTextureBlendMode(sc.texture, SDL_BLENDMODE_BLEND);
    }
    sc.pixels = px;
    sc.runs = RunsOf(px);
    sc.bytes = bytes;
    scaledBytes += bytes;
    return &sc;
  }

  // `src` of the texture stretched to the viewport rectangle `dst` and blended in one pass: a
  // size drawn only once (a panel growing in, a pulse) is sampled as SDL's scaler samples a
  // kept copy, and only its visible part is.
  void StretchOnce(const SDL_Surface* pixels, const SDL_Rect& src, const SDL_Rect& dst, const blend::Mod& mod) {
    SDL_Rect to{dst.x + viewport.x, dst.y + viewport.y, dst.w, dst.h}, bounds = DirectBounds(), r;
    if (!SDL_IntersectRect(&to, &bounds, &r)) return;
    Touch(r);
    if (Deferred* d = Defer(Deferred::Stretch, r, kStretchPsPerPixel)) {
      d->src = pixels;
      d->part = src;
      d->dst = to;
      d->mod = mod;
      return;
    }
    blend::StretchBlend(PixelsOf(pixels), src, SurfaceTarget(), to, r, mod, stretchScratch[0], &pool);
  }

  // The piece `r` of the texture (inside it), looked at on its first draw.
  const Piece& PieceOf(TextureId id, const TextureSlot& t, const SDL_Rect& r) {
    auto [it, fresh] = pieces.try_emplace(ScaledKey{id, r, 0, 0});
    Piece& p = it->second;
    if (!fresh) return p;
    const auto* base = static_cast<const uint8_t*>(t.pixels->pixels);
    auto row = [&](int y) { return reinterpret_cast<const uint32_t*>(base + y * t.pixels->pitch) + r.x; };
    bool rows = true, one = true, opaque = true;
    const uint32_t first = row(r.y)[0];
    for (int y = r.y; y < r.y + r.h; ++y) {
      const uint32_t* px = row(y);
      rows = rows && std::all_of(px, px + r.w, [&](uint32_t c) { return c == px[0]; });
      one = one && rows && px[0] == first;
      opaque = opaque && std::all_of(px, px + r.w, [](uint32_t c) { return c >> 24 == 0xFF; });
    }
    p.kind = one ? Piece::OneColour : rows ? Piece::RowColours : Piece::Pixels;
    p.colour = first;
    p.opaque = opaque;
    return p;
  }

  // The colour of each of the h rows of a RowColours piece stretched to height h, as the
  // scaler would give them: its left column stretched alone (every column is the same).
  void StretchRows(const TextureSlot& t, const SDL_Rect& src, int h) {
    rowColours.resize(static_cast<size_t>(h));
    blend::StretchColumn(PixelsOf(t.pixels), src.x, src.y, src.h, h, rowColours.data());
  }

  bool EvictOldestScaled() {
    auto oldest = scaled.end();
    for (auto it = scaled.begin(); it != scaled.end(); ++it)
      if (it->second.pixels && it->second.lastFrame != frame &&
          (oldest == scaled.end() || it->second.lastFrame < oldest->second.lastFrame))
        oldest = it;
    if (oldest == scaled.end()) return false;
    FreeScaled(oldest->second);
    scaled.erase(oldest);
    return true;
  }

  // Sizes seen once and never again (animations) would pile up as counters.
  void ForgetStaleScaled() {
    if (frame % 600 != 0) return;
    for (auto it = scaled.begin(); it != scaled.end();) {
      if (frame - it->second.lastFrame > 300 && !it->second.ahead) {
        FreeScaled(it->second);
        it = scaled.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Drawing straight into the offscreen surface must not overtake draws SDL still holds.
  // And the surface then holds every draw issued so far, ours deferred too (see Defer).
  void SyncSdl() {
    FlushSdl();
    RunDeferred();
  }
  void FlushSdl() {
    if (sdlPending) SDL_RenderFlush(renderer);
    sdlPending = false;
  }

  // Where direct drawing may touch: the viewport, narrowed by the innermost clip.
  SDL_Rect DirectBounds() const {
    SDL_Rect b = viewport;
    if (!clips.empty()) {
      SDL_Rect c = clips.back();
      c.x += viewport.x;
      c.y += viewport.y;
      SDL_Rect out;
      if (!SDL_IntersectRect(&b, &c, &out)) out = {0, 0, 0, 0};
      b = out;
    }
    return b;
  }

  // Adds a rectangle of the surface to `changed`.
  void Touch(const SDL_Rect& r) {
    if (!surface || r.w <= 0 || r.h <= 0) return;
    for (ChangedBands* c : {&changed, &changedBase, &changedDim}) c->Add(r);
  }
  void TouchAll() {
    if (surface)
      for (ChangedBands* c : {&changed, &changedBase, &changedDim}) c->All();
  }
  // An area in viewport coordinates (SDL's draws), widened by what filtering may bleed.
  void TouchViewport(float x0, float y0, float x1, float y1) {
    const int m = 2;
    Touch({static_cast<int>(std::floor(x0)) - m + viewport.x, static_cast<int>(std::floor(y0)) - m + viewport.y,
           static_cast<int>(std::ceil(x1 - x0)) + 2 * m + 1, static_cast<int>(std::ceil(y1 - y0)) + 2 * m + 1});
  }

  // Copies a rectangle of the surface between it and the layer's picture (same size).
  void CopyRect(const SDL_Rect& r, bool toSurface) { layer.borrowedBands -= CopyRectUncounted(r, toSurface); }
  // CopyRect, which leaves counting off the borrowed bands it gave pixels of their own (the
  // number it returns) to the caller, so that rectangles in bands apart may be copied side by side.
  size_t CopyRectUncounted(const SDL_Rect& r, bool toSurface) {
    const size_t pitch = static_cast<size_t>(surface->pitch), off = static_cast<size_t>(r.x) * 4;
    const size_t n = static_cast<size_t>(r.w) * 4;
    auto* s = static_cast<uint8_t*>(surface->pixels);
    uint8_t* l = layer.pixels.data();
    assert(r.x >= 0 && r.y >= 0 && r.x + r.w <= surface->w && r.y + r.h <= surface->h);
    assert(layer.pixels.size() >= pitch * static_cast<size_t>(surface->h));
    constexpr int kRows = ChangedBands::kRows;
    size_t whole = 0;
    for (int y0 = r.y; y0 < r.y + r.h;) {
      const int band = y0 / kRows, y1 = std::min(r.y + r.h, (band + 1) * kRows);
      const bool borrowed = layer.Borrows(static_cast<size_t>(band));
      if (toSurface) {
        if (borrowed) whole += OwnColumns(static_cast<size_t>(band), r.x, r.x + r.w);
        for (int y = y0; y < y1; ++y) {
          const size_t at = static_cast<size_t>(y) * pitch + off;
          std::memcpy(s + at, l + at, n);
        }
      } else if (borrowed) {
        // The band gets pixels of its own: all its rows, which are the borrowed picture on the
        // surface wherever they did not change.
        const size_t top = static_cast<size_t>(band) * kRows;
        const size_t rows = std::min<size_t>(static_cast<size_t>(surface->h), top + kRows) - top;
        std::memcpy(l + top * pitch, s + top * pitch, rows * pitch);
        layer.owned[static_cast<size_t>(band)] = layer.allTiles;
        ++whole;
      } else {
        for (int y = y0; y < y1; ++y) {
          const size_t at = static_cast<size_t>(y) * pitch + off;
          std::memcpy(l + at, s + at, n);
        }
      }
      y0 = y1;
    }
    return whole;
  }
  // Each of `rects` copied as CopyRect copies it, cut at the bands of rows: a band's parts are
  // copied in order on one thread (a borrowed band's tiles are its own), bands apart side by
  // side, shared out by their pixels.
  struct BandPart {
    SDL_Rect r;
    int band;
    int64_t before;  // the pixels of the parts before it
  };
  std::vector<SDL_Rect> copies;
  std::vector<BandPart> parts;
  void CopyRects(const std::vector<SDL_Rect>& rects, bool toSurface) {
    assert(deferred.empty());
    constexpr int kRows = ChangedBands::kRows;
    parts.clear();
    for (const SDL_Rect& r : rects)
      for (int y = r.y; y < r.y + r.h;) {
        const int band = y / kRows, y1 = std::min(r.y + r.h, (band + 1) * kRows);
        parts.push_back({{r.x, y, r.w, y1 - y}, band, 0});
        y = y1;
      }
    // ChangedBands hands its boxes out in order; the damage's boxes may lie side by side.
    auto byBand = [](const BandPart& a, const BandPart& b) { return a.band < b.band; };
    if (!std::is_sorted(parts.begin(), parts.end(), byBand)) std::stable_sort(parts.begin(), parts.end(), byBand);
    int64_t pixels = 0;
    for (BandPart& p : parts) {
      p.before = pixels;
      pixels += int64_t(p.r.w) * p.r.h;
    }
    // The shares are ranges of 256 pixels, and a band goes with the share its first one falls in.
    constexpr int64_t kUnit = 256;
    std::array<size_t, RowPool::kMaxThreads> whole{};
    const int units = static_cast<int>(pixels / kUnit) + 1;
    pool.Rows(units, kUnit * kCopyPsPerPixel / 1000, [&](int first, int last, int thread) {
      for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0 && parts[i - 1].band == parts[i].band) continue;
        const int64_t at = parts[i].before / kUnit;
        if (at < first) continue;
        if (at >= last) break;
        for (size_t k = i; k < parts.size() && parts[k].band == parts[i].band; ++k)
          whole[static_cast<size_t>(thread)] += CopyRectUncounted(parts[k].r, toSurface);
      }
    });
    for (size_t w : whole) layer.borrowedBands -= w;
  }
  // The tiles of a borrowed band that columns [x0, x1) reach given pixels of their own:
  // base's, dimmed. True when that leaves none of the band borrowed (the caller counts it off).
  bool OwnColumns(size_t band, int x0, int x1) {
    assert(base.pixels.size() == layer.pixels.size() && band < layer.owned.size() && x0 < x1);
    const size_t pitch = static_cast<size_t>(surface->pitch);
    const size_t top = band * ChangedBands::kRows;
    const size_t bottom = std::min<size_t>(static_cast<size_t>(surface->h), top + ChangedBands::kRows);
    uint64_t& owned = layer.owned[band];
    const int last = (x1 - 1) / layer.tileW;
    for (int t = x0 / layer.tileW; t <= last; ++t) {
      if (owned >> t & 1) continue;
      int end = t;  // a run of tiles not owned, dimmed in one go
      while (end + 1 <= last && !(owned >> (end + 1) & 1)) ++end;
      const int a = t * layer.tileW, b = std::min(surface->w, (end + 1) * layer.tileW);
      for (size_t y = top; y < bottom; ++y) {
        const size_t at = y * pitch + static_cast<size_t>(a) * 4;
        blend::CopyFilled(reinterpret_cast<uint32_t*>(layer.pixels.data() + at),
                          reinterpret_cast<const uint32_t*>(base.pixels.data() + at), b - a, layer.dim);
      }
      for (int k = t; k <= end; ++k) owned |= uint64_t(1) << k;
      t = end;
      if (owned == layer.allTiles) return true;
    }
    return false;
  }
  // A frame that took under kSpare gives a borrowing layer pixels of its own, up to
  // kBandsAFrame whole bands from the middle of the screen outwards, where pop-ups open and
  // grow: the early frames of a grow are cheap, and the dearest ones, as it nears full size,
  // then find what they put back dimmed already. Which frame does it changes no pixel.
  void OwnWhileTimeAllows(std::chrono::steady_clock::time_point began) {
    constexpr auto kSpare = std::chrono::microseconds(1200);
    constexpr int kBandsAFrame = 48;
    const int bands = static_cast<int>(layer.owned.size()), middle = bands / 2;
    for (int done = 0; layer.borrowedBands && layer.ownNext < 2 * bands + 1 && done < kBandsAFrame;) {
      if (std::chrono::steady_clock::now() - began > kSpare) return;
      const int k = layer.ownNext++;
      const int band = middle + (k % 2 ? -(k + 1) / 2 : k / 2);
      if (band >= 0 && band < bands && layer.Borrows(static_cast<size_t>(band))) {
        layer.borrowedBands -= OwnColumns(static_cast<size_t>(band), 0, surface->w);
        ++done;
      }
    }
  }
  // The whole layer given pixels of its own.
  void OwnBorrowed() {
    for (size_t band = 0; layer.borrowedBands && band < layer.owned.size(); ++band)
      if (layer.Borrows(band)) layer.borrowedBands -= OwnColumns(band, 0, surface->w);
    layer.Own();
  }
  // Copies the `changed` part between the surface and the layer's pixels.
  void CopyChanged(bool toSurface) {
    copies.clear();
    changed.CopyAll([&](const SDL_Rect& r) { copies.push_back(r); });
    CopyRects(copies, toSurface);
  }

  // `src` (a part of an ARGB8888 surface) unscaled at viewport position (x, y). Without runs
  // every texel is blended.
  void DirectBlit(const SDL_Surface* src, const blend::AlphaRuns* runs, const SDL_Rect& part, int x, int y,
                  const blend::Mod& mod, bool opaque) {
    SDL_Rect dst{x + viewport.x, y + viewport.y, part.w, part.h}, bounds = DirectBounds(), r;
    if (!SDL_IntersectRect(&dst, &bounds, &r)) return;
    Touch(r);
    const int64_t ps = opaque && mod.identity() ? kCopyPsPerPixel : kBlendPsPerPixel;
    if (Deferred* d = Defer(Deferred::Blit, r, ps)) {
      d->src = src;
      d->runs = runs;
      d->part = part;
      d->dst = dst;
      d->mod = mod;
      d->opaque = opaque;
      return;
    }
    pool.Rows(r.h, r.w * ps / 1000, [&](int first, int last, int) {
      BlitRows(src, runs, part, dst, r, mod, opaque, r.y + first, r.y + last);
    });
  }
  // Rows [y0, y1) of the surface (inside `r`, the visible part of `dst`) of DirectBlit's draw.
  void BlitRows(const SDL_Surface* src, const blend::AlphaRuns* runs, const SDL_Rect& part, const SDL_Rect& dst,
                const SDL_Rect& r, const blend::Mod& mod, bool opaque, int y0, int y1) const {
    const bool plain = mod.identity();
    const int sx0 = part.x + (r.x - dst.x), sx1 = sx0 + r.w;
    for (int row = y0; row < y1; ++row) {
      const int sy = part.y + row - dst.y;
      auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + row * surface->pitch) + r.x - sx0;
      const auto* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) + sy * src->pitch);
      if (opaque && plain) {
        std::copy(s + sx0, s + sx1, d + sx0);
        continue;
      }
      if (!runs) {
        blend::BlendRow(d + sx0, s + sx0, sx1 - sx0, mod);
        continue;
      }
      // A blended run is widened to whole groups of four where the row allows (blending a clear
      // or opaque texel is still right), so the vector loop does it all; `done` keeps the next
      // run from touching those texels twice.
      int done = sx0;
      for (uint32_t i = runs->rowFirst[static_cast<size_t>(sy)]; i < runs->rowFirst[static_cast<size_t>(sy) + 1]; ++i) {
        const blend::AlphaRuns::Run& run = runs->runs[i];
        int a = std::max<int>({run.x0, sx0, done}), b = std::min<int>(run.x1, sx1);
        if (a >= b || run.kind == blend::AlphaRuns::Clear) continue;
        if (run.kind == blend::AlphaRuns::Opaque && plain) {
          std::copy(s + a, s + b, d + a);
        } else {
          b = std::min(sx1, a + ((b - a + 3) & ~3));
          blend::BlendRow(d + a, s + a, b - a, mod);
        }
        done = b;
      }
    }
  }

  void DirectFill(const SDL_Rect& rect, SDL_Color c) {
    const uint32_t color = static_cast<uint32_t>(c.a) << 24 | static_cast<uint32_t>(c.r) << 16 |
                           static_cast<uint32_t>(c.g) << 8 | c.b;
    DirectFillRows(rect, &color, 0, {});
  }
  // Each row of `rect` (viewport coordinates) filled with its colour, modulated: row k with
  // rows[k * step] (ARGB), so a gradient piece is one call however tall it is.
  void DirectFillRows(const SDL_Rect& rect, const uint32_t* rows, int step, const blend::Mod& mod) {
    SDL_Rect dst{rect.x + viewport.x, rect.y + viewport.y, rect.w, rect.h}, bounds = DirectBounds(), r;
    if (!SDL_IntersectRect(&dst, &bounds, &r)) return;
    Touch(r);
    // About, for the cost: a gradient's first row stands for all.
    const bool opaque = (mod.identity() ? rows[0] : blend::Modulate(rows[0], mod)) >> 24 == 255;
    const int64_t ps = opaque ? kFillPsPerPixel : kDimPsPerPixel;
    if (Deferred* d = Defer(Deferred::Fill, r, ps)) {
      // The colours of the visible rows, kept: `rows` is the caller's scratch.
      d->rowsAt = deferredRows.size();
      d->step = step ? 1 : 0;
      d->mod = mod;
      for (int k = 0; k < (step ? r.h : 1); ++k)
        deferredRows.push_back(rows[static_cast<ptrdiff_t>(r.y - dst.y + k) * step]);
      return;
    }
    pool.Rows(r.h, r.w * ps / 1000, [&](int first, int last, int) {
      FillRows(r, rows + static_cast<ptrdiff_t>(r.y - dst.y) * step, step, mod, r.y + first, r.y + last);
    });
  }
  // Rows [y0, y1) of the surface (inside `r`) of DirectFillRows' fill; row r.y + k has colour
  // rows[k * step].
  void FillRows(const SDL_Rect& r, const uint32_t* rows, int step, const blend::Mod& mod, int y0, int y1) const {
    const bool plain = mod.identity();
    for (int row = y0; row < y1; ++row) {
      const uint32_t p = rows[static_cast<ptrdiff_t>(row - r.y) * step];
      blend::FillRow(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + row * surface->pitch) + r.x,
                     r.w, plain ? p : blend::Modulate(p, mod));
    }
  }

  // Drawing deferred: the direct draws of a run of commands are kept, in order, and drawn
  // together when something needs the surface (SyncSdl): by rows, each thread of the pool all
  // of them across its rows, so the many small pieces of a panel are shared out as well as a
  // large one. Each pixel sees the same draws in the same order, so the picture is the one they
  // give drawn one by one. What a kept draw reads must outlive it: textures and kept sizes do
  // until the frame ends (a slot added to `textures` runs them first, see Slot), labels only
  // until the next one is made, so labels are drawn at once.
  struct Deferred {
    enum Kind : uint8_t { Blit, Fill, Stretch } kind = Blit;
    SDL_Rect r{};  // what it touches (surface coordinates)
    const SDL_Surface* src = nullptr;
    const blend::AlphaRuns* runs = nullptr;
    SDL_Rect part{}, dst{};
    blend::Mod mod;
    bool opaque = false;
    size_t rowsAt = 0;  // Fill: its first row's colour in deferredRows
    int step = 0;
    int64_t ps = 0;  // a pixel's cost, about
  };
  std::vector<Deferred> deferred;
  std::vector<uint32_t> deferredRows;
  std::vector<int64_t> deferredCost;  // per row from the first they touch: what they cost before it
  bool deferring = false;             // the command being drawn may defer its direct draws
  uint64_t sharedByLastFrame = 0;     // the pool's sharedOut() when the last frame began
  // A new deferred draw touching `r`, to be filled in; null when it is to be drawn now (after
  // what was deferred before it).
  Deferred* Defer(Deferred::Kind kind, const SDL_Rect& r, int64_t ps) {
    FlushSdl();
    if (!deferring || pool.threads() < 2 || !pool.enabled()) {
      RunDeferred();
      return nullptr;
    }
    Deferred& d = deferred.emplace_back();
    d.kind = kind;
    d.r = r;
    d.ps = ps;
    return &d;
  }
  void RunDeferred() {
    if (deferred.empty()) return;
    // Shares of equal cost: a pop-up's rows cost more than the screen's edges. Rows [top, h)
    // hold every deferred draw.
    int top = surface->h, h = 0;
    for (const Deferred& d : deferred) top = std::min(top, d.r.y), h = std::max(h, d.r.y + d.r.h);
    deferredCost.assign(static_cast<size_t>(h - top) + 1, 0);
    for (const Deferred& d : deferred) {
      const int64_t row = int64_t(d.r.w) * d.ps;
      deferredCost[static_cast<size_t>(d.r.y - top)] += row;
      deferredCost[static_cast<size_t>(d.r.y + d.r.h - top)] -= row;
    }
    int64_t perRow = 0, total = 0;
    for (int64_t& c : deferredCost) {
      perRow += c;
      c = total;  // before the row
      total += perRow;
    }
    constexpr int64_t kUnitPs = 1'000'000;  // a microsecond
    const int units = static_cast<int>(std::min<int64_t>(total / kUnitPs + 1, 1 << 20));
    pool.Rows(units, kUnitPs / 1000, [&](int first, int last, int thread) {
      // The rows whose cost starts within [first, last) units.
      auto rowAt = [&](int unit) {
        const auto at = std::lower_bound(deferredCost.begin(), deferredCost.end() - 1, int64_t(unit) * kUnitPs);
        return static_cast<int>(at - deferredCost.begin());
      };
      const int y0 = top + (first == 0 ? 0 : rowAt(first)), y1 = last >= units ? h : top + rowAt(last);
      if (y0 >= y1) return;
      for (const Deferred& d : deferred) {
        const int a = std::max(d.r.y, y0), b = std::min(d.r.y + d.r.h, y1);
        if (a >= b) continue;
        switch (d.kind) {
          case Deferred::Blit: BlitRows(d.src, d.runs, d.part, d.dst, d.r, d.mod, d.opaque, a, b); break;
          case Deferred::Fill: {
            const uint32_t* rows = deferredRows.data() + d.rowsAt;
            FillRows(d.r, rows, d.step, d.mod, a, b);
            break;
          }
          case Deferred::Stretch: {
            blend::StretchBlend(PixelsOf(d.src), d.part, SurfaceTarget(), d.dst, {d.r.x, a, d.r.w, b - a}, d.mod,
                                stretchScratch[static_cast<size_t>(thread)], nullptr);
            break;
          }
        }
      }
    });
    deferred.clear();
    deferredRows.clear();
  }
  blend::Target SurfaceTarget() const { return {static_cast<uint32_t*>(surface->pixels), surface->pitch / 4}; }

  void ApplyClip() {
    if (clips.empty()) SDL_RenderSetClipRect(renderer, nullptr);
    else SDL_RenderSetClipRect(renderer, &clips.back());
  }

  void PushClip(const Rect& r) {
    int x0 = static_cast<int>(std::floor(r.x));
    int y0 = static_cast<int>(std::floor(static_cast<float>(viewport.h) - (r.y + r.h)));
    int x1 = static_cast<int>(std::ceil(r.x + r.w));
    int y1 = static_cast<int>(std::ceil(static_cast<float>(viewport.h) - r.y));
    SDL_Rect c{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (!clips.empty()) {
      SDL_Rect out;
      if (!SDL_IntersectRect(&clips.back(), &c, &out)) out = {0, 0, 0, 0};
      c = out;
    }
    clips.push_back(c);
    ApplyClip();
  }

  void PopClip() {
    if (clips.size() > (damagePass == SIZE_MAX ? 0u : 1u)) clips.pop_back();  // never the damaged box
    ApplyClip();
  }

  // Appends the indices of one triangle command. A quad as DrawList writes it (bl, br, tr,
  // bl, tr, tl) is indexed over its four distinct corners.
  void IndexCommand(const DrawList& list, const DrawCommand& c) {
    uint32_t first = c.firstVertex, count = c.vertexCount - c.vertexCount % 3;
    const DrawVertex* v = list.vertices.data();
    uint32_t i = 0;
    for (; i + 6 <= count; i += 6) {
      uint32_t b = first + i;
      if (SameVertex(v[b], v[b + 3]) && SameVertex(v[b + 2], v[b + 4])) {
        int ib = static_cast<int>(b);
        indices.insert(indices.end(), {ib, ib + 1, ib + 2, ib, ib + 2, ib + 5});
      } else {
        for (uint32_t k = 0; k < 6; ++k) indices.push_back(static_cast<int>(b + k));
      }
    }
    for (; i < count; ++i) indices.push_back(static_cast<int>(first + i));
  }

  void FlushGeometry(TextureSlot* tex) {
    if (indices.empty()) return;
    RunDeferred();  // SDL draws after them
    SDL_Texture* t = tex ? SdlTexture(*tex) : nullptr;
    if (t) {
      // A blit may have left its tint or its no-blend shortcut on the texture.
      SDL_SetTextureColorMod(t, 255, 255, 255);
      SDL_SetTextureAlphaMod(t, 255);
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    if (surface) {
      float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
      for (int i : indices) {
        const SDL_FPoint& p = vertices[static_cast<size_t>(i)].position;
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
      }
      if (x0 <= x1 && std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1) &&
          std::fabs(x0) < 1e6f && std::fabs(x1) < 1e6f && std::fabs(y0) < 1e6f && std::fabs(y1) < 1e6f)
        TouchViewport(x0, y0, x1, y1);
      else
        TouchAll();
    }
    SDL_RenderGeometry(renderer, t, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
    ++geometryCalls;
    sdlPending = true;
    indices.clear();
  }

  // A quad that is a rectangle (possibly rotated or mirrored) of one colour showing an
  // unskewed piece of its texture: drawable as a blit.
  struct Blit {
    float cx, cy, w, h;  // centre and size, SDL coordinates
    double angle;        // degrees clockwise
    int flip;            // SDL_RendererFlip bits
    float u0, v0, u1, v1;
    SDL_Color color;
    bool empty;          // zero area: draws nothing
  };

  static bool AsBlit(const SDL_Vertex* q, Blit& b) {
    const SDL_Vertex &bl = q[0], &br = q[1], &tr = q[2], &tl = q[5];
    auto sameColor = [](SDL_Color a, SDL_Color c) {
      return a.r == c.r && a.g == c.g && a.b == c.b && a.a == c.a;
    };
    if (!sameColor(bl.color, br.color) || !sameColor(bl.color, tr.color) || !sameColor(bl.color, tl.color))
      return false;
    if (bl.tex_coord.x != tl.tex_coord.x || br.tex_coord.x != tr.tex_coord.x ||
        bl.tex_coord.y != br.tex_coord.y || tl.tex_coord.y != tr.tex_coord.y)
      return false;
    float ex = br.position.x - bl.position.x, ey = br.position.y - bl.position.y;
    float fx = tl.position.x - bl.position.x, fy = tl.position.y - bl.position.y;
    if (std::fabs(bl.position.x + ex + fx - tr.position.x) > 0.01f ||
        std::fabs(bl.position.y + ey + fy - tr.position.y) > 0.01f)
      return false;
    float lw = std::hypot(ex, ey), lh = std::hypot(fx, fy);
    b.color = bl.color;
    b.empty = lw < 1e-3f || lh < 1e-3f || bl.color.a == 0;
    if (b.empty) return true;
    if (std::fabs(ex * fx + ey * fy) > 1e-3f * lw * lh) return false;  // skewed
    // Unmirrored, the quad's up edge is its right edge turned a quarter counter-clockwise
    // on screen, which in y-down coordinates gives a negative cross product.
    bool mirrored = ex * fy - ey * fx > 0;
    double angle = std::atan2(ey, ex) * 180.0 / M_PI;
    int flip = 0;
    if (bl.tex_coord.x > br.tex_coord.x) flip ^= SDL_FLIP_HORIZONTAL;
    if (tl.tex_coord.y > bl.tex_coord.y) flip ^= SDL_FLIP_VERTICAL;
    if (mirrored) flip ^= SDL_FLIP_VERTICAL;
    // A half turn is both flips, which blit without rotating.
    if (std::fabs(std::fabs(angle) - 180.0) < 1e-3) {
      angle = 0;
      flip ^= SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL;
    }
    if (std::fabs(angle) < 1e-3) angle = 0;
    b.cx = (bl.position.x + tr.position.x) * .5f;
    b.cy = (bl.position.y + tr.position.y) * .5f;
    b.w = lw;
    b.h = lh;
    b.angle = angle;
    b.flip = flip;
    b.u0 = std::min(bl.tex_coord.x, br.tex_coord.x);
    b.u1 = std::max(bl.tex_coord.x, br.tex_coord.x);
    b.v0 = std::min(tl.tex_coord.y, bl.tex_coord.y);
    b.v1 = std::max(tl.tex_coord.y, bl.tex_coord.y);
    // Texture coordinates outside the image (tiling) only mean something to the rasteriser.
    return b.u0 >= 0 && b.v0 >= 0 && b.u1 <= 1 && b.v1 <= 1;
  }

  // Where a blit lands (viewport pixels, y down) and the texels of `tex` it shows.
  static SDL_Rect BlitTarget(const Blit& b) {
    int x0 = static_cast<int>(std::lround(b.cx - b.w * .5f));
    int y0 = static_cast<int>(std::lround(b.cy - b.h * .5f));
    int x1 = static_cast<int>(std::lround(b.cx + b.w * .5f));
    int y1 = static_cast<int>(std::lround(b.cy + b.h * .5f));
    return {x0, y0, x1 - x0, y1 - y0};
  }
  static SDL_Rect BlitSource(const Blit& b, const TextureSlot& tex) {
    SDL_Rect src{static_cast<int>(std::lround(b.u0 * tex.w)), static_cast<int>(std::lround(b.v0 * tex.h)), 0, 0};
    src.w = static_cast<int>(std::lround(b.u1 * tex.w)) - src.x;
    src.h = static_cast<int>(std::lround(b.v1 * tex.h)) - src.y;
    return src;
  }
  static bool Inside(const SDL_Rect& src, const TextureSlot& tex) {
    return src.w > 0 && src.h > 0 && src.x >= 0 && src.y >= 0 && src.x + src.w <= tex.w && src.y + src.h <= tex.h;
  }

  // SDL's software renderer rasterises textured triangles about twenty times slower than it
  // blits, and nearly every quad in a frame is a sprite, a panel or a filled rectangle. Those
  // become blits and fills here; whatever is left (lines, gradients, skewed quads) still goes
  // through SDL_RenderGeometry, in order.
  void DrawSoftware(const DrawList& list, const DrawCommand& c) {
    if (c.texture >= 0 && surface && OffView(list, c)) return;
    TextureSlot* tex = Texture(c.texture);
    deferring = surface != nullptr;
    uint32_t first = c.firstVertex, count = c.vertexCount - c.vertexCount % 3;
    const DrawVertex* dv = list.vertices.data();
    uint32_t i = 0;
    for (; i + 6 <= count; i += 6) {
      uint32_t b = first + i;
      Blit blit{};
      if (!SameVertex(dv[b], dv[b + 3]) || !SameVertex(dv[b + 2], dv[b + 4]) ||
          !AsBlit(&vertices[b], blit) || (!tex && blit.angle != 0)) {
        for (uint32_t k = 0; k < 6; ++k) indices.push_back(static_cast<int>(b + k));
        continue;
      }
      if (blit.empty) continue;
      FlushGeometry(tex);
      SDL_Rect dst = BlitTarget(blit);
      const SDL_Color& col = blit.color;
      if (!tex) {
        if (dst.w <= 0 || dst.h <= 0) continue;
        if (surface) {
          DirectFill(dst, col);
          continue;
        }
        SDL_SetRenderDrawBlendMode(renderer, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, col.r, col.g, col.b, col.a);
        SDL_RenderFillRect(renderer, &dst);
        sdlPending = true;
        continue;
      }
      bool whole = blit.u0 <= 0 && blit.v0 <= 0 && blit.u1 >= 1 && blit.v1 >= 1;
      const SDL_Rect src = BlitSource(blit, *tex);
      bool straight = blit.angle == 0 && blit.flip == 0;
      const bool resized = dst.w != src.w || dst.h != src.h;
      const bool inside = Inside(src, *tex);
      const blend::Mod mod{col.r, col.g, col.b, col.a};
      if (surface && straight && resized && inside && tex->pixels) {
        if (dst.w <= 0 || dst.h <= 0) continue;
        const Piece& piece = PieceOf(c.texture, *tex, src);
        if (piece.kind == Piece::OneColour) {
          DirectFillRows(dst, &piece.colour, 0, mod);
          continue;
        }
        if (piece.kind == Piece::RowColours && dst.h <= 4096) {
          StretchRows(*tex, src, dst.h);
          DirectFillRows(dst, rowColours.data(), 1, mod);
          continue;
        }
        if (const Scaled* pre = ScaledCopy(c.texture, *tex, src, dst.w, dst.h)) {
          DirectBlit(pre->pixels, &pre->runs, {0, 0, dst.w, dst.h}, dst.x, dst.y, mod, piece.opaque);
          continue;
        }
        if (dst.w <= 4096 && dst.h <= 4096) {
          StretchOnce(tex->pixels, src, dst, mod);
          continue;
        }
      }
      if (surface && straight && !resized && tex->pixels) {
        if (tex->runs.rowFirst.empty()) tex->runs = RunsOf(tex->pixels);
        DirectBlit(tex->pixels, &tex->runs, src, dst.x, dst.y, mod, tex->opaque);
        continue;
      }
      // A window's software renderer: kept copies as SDL textures.
      const Scaled* pre = !surface && straight && resized ? ScaledCopy(c.texture, *tex, src, dst.w, dst.h) : nullptr;
      SDL_Texture* t = pre && pre->texture ? pre->texture : SdlTexture(*tex);
      if (!t) continue;
      SDL_SetTextureColorMod(t, col.r, col.g, col.b);
      SDL_SetTextureAlphaMod(t, col.a);
      SDL_SetTextureBlendMode(t, tex->opaque && col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      const SDL_Rect* srcp = (whole || t != tex->texture) ? nullptr : &src;
      RunDeferred();
      if (straight) {
        TouchViewport(float(dst.x), float(dst.y), float(dst.x + dst.w), float(dst.y + dst.h));
        if (dst.w > 0 && dst.h > 0) SDL_RenderCopy(renderer, t, srcp, &dst);
      } else {
        SDL_FRect fd{blit.cx - blit.w * .5f, blit.cy - blit.h * .5f, blit.w, blit.h};
        const float reach = std::hypot(blit.w, blit.h) * .5f;
        TouchViewport(blit.cx - reach, blit.cy - reach, blit.cx + reach, blit.cy + reach);
        SDL_RenderCopyExF(renderer, t, srcp, &fd, blit.angle, nullptr, static_cast<SDL_RendererFlip>(blit.flip));
      }
      sdlPending = true;
    }
    for (; i < count; ++i) indices.push_back(static_cast<int>(first + i));
    FlushGeometry(tex);
    deferring = false;
  }

  // How many leading commands `list` shares with the last frame, ending where no clip is open.
  size_t SharedPrefix(const DrawList& list) const {
    const DrawList& prev = lastFrame;
    if (!haveLastFrame || prev.width != list.width || prev.height != list.height ||
        !(prev.clearColor == list.clearColor))
      return 0;
    size_t n = std::min({prev.commands.size(), list.commands.size(), firstStandIn}), shared = 0;
    int depth = 0;
    for (size_t i = 0; i < n; ++i) {
      const DrawCommand& a = list.commands[i];
      if (!SameDrawCommand(list, a, prev, prev.commands[i])) break;
      if (a.kind == DrawCommand::Kind::PushClip) ++depth;
      if (a.kind == DrawCommand::Kind::PopClip) --depth;
      if (depth == 0) shared = i + 1;
    }
    return shared;
  }

  // The largest rectangles (surface coordinates) that commands [from, until) cover with opaque
  // pixels outside any clip: a pop-up's middle, and a banner far from it.
  struct Covers {
    static constexpr int kMost = 4;
    SDL_Rect r[kMost] = {};
    int n = 0;
    static int64_t Area(const SDL_Rect& x) { return int64_t(x.w) * x.h; }
    void Offer(const SDL_Rect& c) {
      if (n == kMost) {
        if (Area(c) <= Area(r[kMost - 1])) return;
        --n;
      }
      int at = n++;
      for (; at > 0 && Area(r[at - 1]) < Area(c); --at) r[at] = r[at - 1];
      r[at] = c;
    }
    // The one that covers most of `box`; empty when none meets it.
    SDL_Rect Most(const SDL_Rect& box) const {
      SDL_Rect best{0, 0, 0, 0}, in;
      int64_t most = 0;
      for (int i = 0; i < n; ++i)
        if (SDL_IntersectRect(&r[i], &box, &in) && int64_t(in.w) * in.h > most) {
          most = int64_t(in.w) * in.h;
          best = r[i];
        }
      return best;
    }
  };
  Covers OpaqueCover(const DrawList& list, size_t from, size_t until) {
    Covers covers;
    ForEachOpaque(list, from, until, [&](size_t, const SDL_Rect& r) { covers.Offer(r); });
    return covers;
  }
  // The last command from `from` on that paints the whole surface opaque outside any clip (a
  // page or an ad over all of it); SIZE_MAX: none. Nothing drawn before it shows.
  size_t LastFullCover(const DrawList& list, size_t from) {
    size_t last = SIZE_MAX;
    int depth = 0;
    const float w = static_cast<float>(viewport.w), h = static_cast<float>(viewport.h);
    for (size_t ci = from; ci < list.commands.size(); ++ci) {
      const DrawCommand& c = list.commands[ci];
      if (c.kind == DrawCommand::Kind::PushClip) ++depth;
      if (c.kind == DrawCommand::Kind::PopClip) --depth;
      // Such a page is one quad: its corners are looked at before anything dearer.
      if (depth > 0 || c.kind != DrawCommand::Kind::Triangles || c.vertexCount != 6 ||
          size_t(c.firstVertex) + 6 > list.vertices.size())
        continue;
      float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
      for (uint32_t v = c.firstVertex; v < c.firstVertex + 6; ++v) {
        const Vector2& p = list.vertices[v].pos;
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
      }
      if (x0 > 0 || y0 > 0 || x1 < w || y1 < h) continue;
      ForEachOpaque(list, ci, ci + 1, [&](size_t, const SDL_Rect& r) {
        if (r.x == 0 && r.y == 0 && r.w == surface->w && r.h == surface->h) last = ci;
      });
    }
    return last;
  }
  // f(command, rectangle in surface coordinates) for each quad of commands [from, until) that
  // paints the rectangle opaque, outside any clip.
  template <class F>
  void ForEachOpaque(const DrawList& list, size_t from, size_t until, F&& f) {
    int depth = 0;
    const DrawVertex* dv = list.vertices.data();
    const SDL_Rect view{0, 0, viewport.w, viewport.h};
    for (size_t ci = from; ci < until && ci < list.commands.size(); ++ci) {
      const DrawCommand& c = list.commands[ci];
      if (c.kind == DrawCommand::Kind::PushClip) ++depth;
      if (c.kind == DrawCommand::Kind::PopClip) --depth;
      if (c.kind != DrawCommand::Kind::Triangles || depth > 0 ||
          size_t(c.firstVertex) + c.vertexCount > list.vertices.size())
        continue;
      if (OffView(list, c)) continue;
      TextureSlot* tex = c.texture == kNoTexture ? nullptr : Texture(c.texture);
      if (c.texture != kNoTexture && (!tex || !tex->pixels)) continue;
      for (uint32_t b = c.firstVertex; b + 6 <= c.firstVertex + c.vertexCount; b += 6) {
        Blit blit{};
        if (!SameVertex(dv[b], dv[b + 3]) || !SameVertex(dv[b + 2], dv[b + 4]) || !AsBlit(&vertices[b], blit) ||
            blit.empty || blit.angle != 0 || blit.flip != 0 || blit.color.a != 255)
          continue;
        if (tex) {
          const SDL_Rect src = BlitSource(blit, *tex);
          if (!Inside(src, *tex) || !PieceOf(c.texture, *tex, src).opaque) continue;
        }
        SDL_Rect dst = BlitTarget(blit), r;
        if (!SDL_IntersectRect(&dst, &view, &r)) continue;
        f(ci, SDL_Rect{r.x + viewport.x, r.y + viewport.y, r.w, r.h});
      }
    }
  }

  // Every frame drawn into the surface is compared, so the next one knows this one's boxes.
  void CompareDamage(const DrawList& list, size_t shared) {
    damage.Compare(
        list, haveLastFrame ? &lastFrame : nullptr, viewport, surface->w, surface->h, TextLanguage::Generation(),
        [this](const DrawCommand& c, SDL_Rect& at) {
          uint8_t m[4];
          const SDL_Surface* px = text ? text->Place(c, viewport.h, at, m) : nullptr;
          return px && px->w == at.w && px->h == at.h;
        },
        shared);
  }
  // The frame can start from the last one and draw only its damage: the surface holds the last
  // frame whole, which the layer is under, and the command after the layer is no backdrop
  // (whose frame the layer moves on with, see `dimmed`).
  bool DamageServes(const DrawList& list) {
    uint32_t dim = 0;
    return haveLastFrame && damage.Worthwhile() &&
           !(layer.commands < list.commands.size() && Dims(list, layer.commands, dim));
  }
  // What `covers` holds is painted opaque by the commands drawn over the damage before the
  // layer is saved again, so it is not put back: a grown panel's middle.
  void PutBackDamage(const Covers& covers) {
    SyncSdl();
    copies.clear();
    for (const SDL_Rect& box : damage.boxes()) {
      const SDL_Rect hole = covers.Most(box);
      SDL_Rect in;
      if (SDL_IntersectRect(&box, &hole, &in)) PartsOutside(box, in, [&](const SDL_Rect& p) { copies.push_back(p); });
      else copies.push_back(box);
    }
    CopyRects(copies, true);
    // Now the layer's pixels, which the layers under panels need not hold.
    for (const SDL_Rect& r : damage.boxes()) Touch(r);
    damagePass = 0;
  }
  // The commands are drawn next clipped to damaged box `pass`; false when there is none.
  bool BeginDamagePass(size_t pass) {
    damagePass = pass;
    if (pass >= damage.boxes().size()) return false;
    const SDL_Rect& b = damage.boxes()[pass];
    clips.assign(1, SDL_Rect{b.x - viewport.x, b.y - viewport.y, b.w, b.h});
    ApplyClip();
    return true;
  }
  // After the last command: the commands from `start` again for the next damaged box, and
  // after the last box the rest of the frame, whole, if the passes ended early.
  bool NextDamagePass(size_t& ci, size_t start) {
    if (damagePass == SIZE_MAX) return false;
    if (BeginDamagePass(damagePass + 1)) {
      ci = start;
      return true;
    }
    if (passesEnd == SIZE_MAX) return false;
    damagePass = SIZE_MAX;
    clips.clear();
    ApplyClip();
    ci = std::exchange(passesEnd, SIZE_MAX);
    return true;
  }

  // Puts `changed` back from the layer except, box by box, the part inside the cover that
  // covers most of it, which stays changed (the frame paints it over).
  void PutBackAround(const Covers& covers) {
    copies.clear();
    changed.CopyAllBut([&](const SDL_Rect& box) { return covers.Most(box); },
                       [&](const SDL_Rect& r) { copies.push_back(r); });
    CopyRects(copies, true);
  }

  // Command `k` is a translucent rectangle of one colour over the whole picture, a panel's
  // backdrop, and the viewport is the whole surface; `colour` is its colour as ARGB.
  bool Dims(const DrawList& list, size_t k, uint32_t& colour) {
    const DrawCommand& c = list.commands[k];
    if (viewport.x != 0 || viewport.y != 0 || viewport.w != surface->w || viewport.h != surface->h) return false;
    if (c.kind != DrawCommand::Kind::Triangles || c.texture != kNoTexture || c.vertexCount != 6 ||
        size_t(c.firstVertex) + 6 > list.vertices.size())
      return false;
    const DrawVertex* v = &list.vertices[c.firstVertex];
    Blit b{};
    if (!SameVertex(v[0], v[3]) || !SameVertex(v[2], v[4]) || !AsBlit(&vertices[c.firstVertex], b) || b.empty ||
        b.angle != 0)
      return false;
    const SDL_Rect r = BlitTarget(b);
    if (r.x > 0 || r.y > 0 || r.x + r.w < viewport.w || r.y + r.h < viewport.h) return false;
    colour = uint32_t(b.color.a) << 24 | uint32_t(b.color.r) << 16 | uint32_t(b.color.g) << 8 | b.color.b;
    return true;
  }

  // The layer moves on over such a backdrop (the frame after a panel opened): the layer it
  // moves on from is kept as `base`, and the new one borrows all of it, dimmed.
  void BorrowDimmed(uint32_t colour) {
    SyncSdl();
    OwnBorrowed();  // a panel over a panel: the layer under the new backdrop becomes base
    const size_t bytes = static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h);
    base.pixels.swap(layer.pixels);
    base.commands = layer.commands;
    base.w = layer.w;
    base.h = layer.h;
    if (layer.pixels.size() != bytes) layer.pixels.resize(bytes);
    const size_t bands = static_cast<size_t>((surface->h + ChangedBands::kRows - 1) / ChangedBands::kRows);
    layer.tileW = std::max(64, (surface->w + 63) / 64);
    const int tiles = (surface->w + layer.tileW - 1) / layer.tileW;
    layer.allTiles = tiles >= 64 ? ~uint64_t(0) : (uint64_t(1) << tiles) - 1;
    layer.owned.assign(bands, 0);
    layer.borrowedBands = bands;
    layer.dim = colour;
    layer.ownNext = 0;
    changedBase.All();
  }
  // The surface still shows the old layer: all of it is put back, dimmed.
  void DimFromLayer(uint32_t colour) {
    BorrowDimmed(colour);
    changed.All();
  }
  // The last frame drew the backdrop first over the layer (see `dimmed`): the surface shows
  // the new layer already except where that frame drew after the backdrop.
  void DimFromSurface(uint32_t colour) {
    BorrowDimmed(colour);
    changed = changedDim;
  }

  void SaveLayer(size_t commands) {
    SyncSdl();
    dimmed = {};
    size_t bytes = static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h);
    if (layer.pixels.size() != bytes || layer.w != surface->w || layer.h != surface->h) {
      layer.pixels.resize(bytes);
      layer.Own();
      TouchAll();
    }
    CopyChanged(false);
    layer.commands = commands;
    layer.w = surface->w;
    layer.h = surface->h;
  }

  // The layer's pixels made the surface's, the last frame's picture, all of them its own.
  void LayerFromSurface() {
    SyncSdl();
    const size_t bytes = static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h);
    if (layer.pixels.size() != bytes || layer.w != surface->w || layer.h != surface->h || layer.borrowedBands) {
      layer.pixels.resize(bytes);
      layer.Own();
      changed.All();
    }
    CopyChanged(false);
    layer.w = surface->w;
    layer.h = surface->h;
  }
  // No kept layer holds, but the surface holds the last frame and this one changed little of
  // it. The layer of the `shared` commands the two frames begin with is the last picture but
  // where the last frame's later commands painted: drawn from the first command there and
  // where this frame changed, the frame makes the layer on the way instead of drawing the whole
  // picture for it. So a layer that moved on past a command that changes again (a banner that
  // held still, then moves on) falls back to a shorter one, and a scene's second frame makes
  // its first layer, at the cost of what changed.
  bool RemakeServes(size_t shared) {
    if (!haveLastFrame || shared == 0 || damage.whole()) return false;
    return damage.WorthwhileWithPainted(lastFrame, shared, lastFrame.commands.size());
  }
  // Nor can one be made, but this frame changed little of the last picture, which the surface
  // holds: it is drawn from the first command in the damaged boxes only, with no layer put back
  // or kept. So a label that changes under a panel's backdrop (the moves bought at a loss)
  // costs its boxes, not the whole picture. The layer's pixels stay as they are, and `changed`
  // with them, so a later frame makes its layer from the surface copying only what differs.
  // Every box is a pass over all the commands from the first: past a few boxes, drawing the
  // frame whole costs less.
  bool RepaintServes() const {
    constexpr size_t kBoxesMost = 4;
    return haveLastFrame && damage.Worthwhile() && damage.boxes().size() <= kBoxesMost;
  }
  // The layer holds and moves on to `to` through the damage, widened by where the commands it
  // moves past paint, box by box, instead of this frame drawing everything after it. Not over
  // a borrowing layer: keeping a band of it takes the whole band from the surface, which holds
  // later commands outside the box.
  bool MovesThroughDamage(const DrawList& list, size_t to) {
    if (to <= layer.commands || layer.borrowedBands || !DamageServes(list)) return false;
    if (to < list.commands.size()) damage.AddPainted(lastFrame, layer.commands, to);
    return damage.Worthwhile();
  }
  // The layer holds and moves on to `to`, which the last frame drew the same, in a frame that is
  // drawn whole after it (a panel opens). The last picture is the picture of those commands but
  // where the last frame's later ones painted: only there are the commands up to `to` drawn
  // again, from the layer, before the layer is kept at `to`, instead of everywhere. The damage
  // becomes those places.
  bool CatchesUpInPainted(size_t to) {
    if (!haveLastFrame || damage.whole() || to <= layer.commands) return false;
    damage.OnlyPainted(lastFrame, to, lastFrame.commands.size());
    return damage.Worthwhile();
  }
  // A frame drawn from the first command in the damaged boxes starts there from what clearing
  // the whole picture leaves (the boxes lie inside the viewport).
  void ClearDamage(const DrawList& list) {
    SyncSdl();
    if (BackgroundCovers(list)) return;
    const Color& cc = list.clearColor;
    const Uint32 colour = SDL_MapRGBA(surface->format, To8(cc.r), To8(cc.g), To8(cc.b), 255);
    SDL_Rect clip;
    SDL_GetClipRect(surface, &clip);
    SDL_SetClipRect(surface, nullptr);
    for (const SDL_Rect& b : damage.boxes()) {
      SDL_FillRect(surface, &b, colour);
      Touch(b);
    }
    SDL_SetClipRect(surface, &clip);
  }

  // The first backdrop from `from` (where no clip is open) on and before `to` that lies
  // outside any clip, else `to`.
  size_t BeforeBackdrop(const DrawList& list, size_t from, size_t to) {
    int depth = 0;
    for (size_t k = from; k < to; ++k) {
      const DrawCommand::Kind kind = list.commands[k].kind;
      if (kind == DrawCommand::Kind::PushClip) ++depth;
      if (kind == DrawCommand::Kind::PopClip) --depth;
      uint32_t dim = 0;
      if (k > 0 && depth == 0 && Dims(list, k, dim)) return k;
    }
    return to;
  }

  // The first command is an untinted opaque sprite over the whole viewport (a background):
  // clearing under it would be wasted.
  bool BackgroundCovers(const DrawList& list) {
    if (list.commands.empty()) return false;
    const DrawCommand& c = list.commands.front();
    if (c.kind != DrawCommand::Kind::Triangles || c.vertexCount < 6 ||
        size_t(c.firstVertex) + 6 > list.vertices.size())
      return false;
    const DrawVertex* v = &list.vertices[c.firstVertex];
    if (!SameVertex(v[0], v[3]) || !SameVertex(v[2], v[4])) return false;
    Blit b{};
    if (!AsBlit(&vertices[c.firstVertex], b) || b.empty || b.angle != 0 || b.color.a != 255) return false;
    TextureSlot* t = Texture(c.texture);
    if (!t || !t->opaque) return false;
    return b.cx - b.w * .5f <= 0.5f && b.cy - b.h * .5f <= 0.5f && b.cx + b.w * .5f >= viewport.w - 0.5f &&
           b.cy + b.h * .5f >= viewport.h - 0.5f;
  }

  // SDL wants y down; the list is y up within the viewport.
  void ConvertVertices(const DrawList& list) {
    const float vh = static_cast<float>(viewport.h);
    vertices.resize(list.vertices.size());
    for (size_t i = 0; i < list.vertices.size(); ++i) {
      const DrawVertex& d = list.vertices[i];
      SDL_Vertex& s = vertices[i];
      s.position = {d.pos.x, vh - d.pos.y};
      s.tex_coord = {d.uv.x, d.uv.y};
      s.color = {To8(d.color.r), To8(d.color.g), To8(d.color.b), To8(d.color.a)};
    }
  }

  // What the list would draw, made ready without drawing it: its images loaded, the pieces it
  // stretches looked at and the many-coloured ones scaled and kept, its labels laid out and
  // kept. A hidden panel's first opening then costs what a later one does.
  void Prepare(const DrawList& list, Preparation& done) {
    auto t0 = std::chrono::steady_clock::now();
    const size_t bytes0 = scaledBytes, labels0 = text ? text->cachedBytes() : 0;
    done = {};
    if (!surface || !software) return;
    // The surface's worth of memory the first panel's backdrop keeps the layer under it in
    // (BorrowDimmed): taken now, so that frame does not wait for the system to hand it out.
    const size_t surfaceBytes = static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h);
    if (base.pixels.size() != surfaceBytes) {
      assert(!layer.borrowedBands);  // borrowing needs base at the surface's size
      base.pixels.assign(surfaceBytes, 0);
      base.commands = 0;
    }
    // And the layer's, made the picture on the surface: the next frame makes its layer from the
    // damage (RemakeServes) without copying a screen's worth into pages it has yet to touch.
    if (layer.pixels.size() != surfaceBytes) {
      LayerFromSurface();
      layer.commands = 0;
    }
    LoadTexturesOf(list);
    ConvertVertices(list);
    const DrawVertex* dv = list.vertices.data();
    for (const DrawCommand& c : list.commands) {
      if (c.kind == DrawCommand::Kind::Text) {
        SDL_Rect at;
        uint8_t m[4];
        if (text && !c.text.empty() && text->Place(c, viewport.h, at, m, true)) ++done.labels;
        continue;
      }
      if (c.kind != DrawCommand::Kind::Triangles || size_t(c.firstVertex) + c.vertexCount > list.vertices.size())
        continue;
      TextureSlot* tex = Texture(c.texture);
      if (!tex || !tex->pixels) continue;
      for (uint32_t b = c.firstVertex; b + 6 <= c.firstVertex + c.vertexCount; b += 6) {
        Blit blit{};
        if (!SameVertex(dv[b], dv[b + 3]) || !SameVertex(dv[b + 2], dv[b + 4]) || !AsBlit(&vertices[b], blit) ||
            blit.empty || blit.angle != 0 || blit.flip != 0)
          continue;
        const SDL_Rect dst = BlitTarget(blit), src = BlitSource(blit, *tex);
        if (dst.w == src.w && dst.h == src.h) {
          if (tex->runs.rowFirst.empty()) tex->runs = RunsOf(tex->pixels);
        } else if (Inside(src, *tex) && PieceOf(c.texture, *tex, src).kind == Piece::Pixels) {
          const size_t held = scaledBytes;
          if (ScaledCopy(c.texture, *tex, src, dst.w, dst.h, true) && scaledBytes > held) ++done.pieces;
        }
      }
    }
    done.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    done.scaledBytes = scaledBytes - std::min(scaledBytes, bytes0);
    const size_t labels1 = text ? text->cachedBytes() : 0;
    done.labelBytes = labels1 - std::min(labels1, labels0);
  }

  void Draw(const DrawList& list) {
    assert(deferred.empty());
    const auto began = std::chrono::steady_clock::now();
    // The pool's threads, asleep since the last frame, take about as long to wake as a large
    // draw's share: a frame after one that shared its drawing out wakes them first.
    if (surface && pool.sharedOut() != sharedByLastFrame) pool.Wake();
    sharedByLastFrame = pool.sharedOut();
    geometryCalls = 0;
    ++frame;
    if (text && software) text->NextFrame();
    offViewLoaded = 0;
    LoadTexturesOf(list);
    ForgetStaleScaled();
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);

    ConvertVertices(list);

    // A kept layer serves while this frame repeats every command it holds; a layer is kept
    // (or moved further) at the end of what this frame shares with the last one.
    constexpr size_t kNoLayer = SIZE_MAX;
    size_t start = 0, keepAt = kNoLayer;
    bool remaking = false;  // see RemakeServes
    bool repainting = false;  // see RepaintServes
    bool keepInBoxes = false;  // the layer moves on box by box, in each damaged box's pass
    const Dimmed last = dimmed;  // only the next frame can take it
    dimmed = {};
    if (surface && options.layerCache) {
      size_t shared = SharedPrefix(list);
      size_t keepTo = shared;
      firstStandIn = SIZE_MAX;
      CompareDamage(list, shared);
      // A frame drawn through its damage moves the layer on only past commands that every one
      // of the last kSettled frames shared: one that changed lately is likely to change again
      // (a banner that holds, then slides away; a panel that settles, then flies to its
      // place), and a layer moved past it would be made anew when it does, while a layer left
      // behind costs only the few commands between that reach into the damage.
      sharedLately[sharedAt] = shared;
      sharedAt = (sharedAt + 1) % kSettled;
      const size_t settled = *std::min_element(std::begin(sharedLately), std::end(sharedLately));
      if (layer.commands && layer.commands <= shared && layer.w == surface->w && layer.h == surface->h) {
        uint32_t dim = 0;
        const bool dims = shared > layer.commands && Dims(list, layer.commands, dim);
        if (dims) {
          if (last.commands == layer.commands && last.colour == dim) DimFromSurface(dim);
          else DimFromLayer(dim);
          ++layer.commands;
        }
        if (!dims && settled <= layer.commands && DamageServes(list)) {
          PutBackDamage(OpaqueCover(list, layer.commands, list.commands.size()));
          keepTo = 0;
        } else if (!dims && MovesThroughDamage(list, settled)) {
          keepTo = settled;
          keepInBoxes = settled < list.commands.size();  // else saved whole at the end
          PutBackDamage(OpaqueCover(list, layer.commands, settled));
        } else if (const size_t to = BeforeBackdrop(list, layer.commands, shared); !dims && CatchesUpInPainted(to)) {
          PutBackDamage(OpaqueCover(list, layer.commands, to));
          keepTo = passesEnd = to;
        } else {
          // Where this frame paints opaque pixels before the layer moves on, what is under them
          // need not be put back: a grown panel's middle covers most of what it drew last frame.
          const size_t until = shared > layer.commands ? shared : list.commands.size();
          PutBackAround(OpaqueCover(list, layer.commands, until));
        }
        start = layer.commands;
      } else if (base.commands && base.commands <= shared && base.w == surface->w && base.h == surface->h &&
                 base.pixels.size() == layer.pixels.size()) {
        // The panel went away: back to the layer from before its backdrop.
        std::swap(layer, base);
        assert(!layer.borrowedBands);
        base.commands = 0;
        base.Own();
        changed = changedBase;
        changedBase.All();
        PutBackAround(OpaqueCover(list, layer.commands, shared > layer.commands ? shared : list.commands.size()));
        start = layer.commands;
      } else if (RemakeServes(shared)) {
        LayerFromSurface();
        layer.commands = 0;  // until the boxes are drawn up to `shared`
        remaking = keepInBoxes = true;
      } else if (RepaintServes()) {
        layer.commands = 0;
        keepTo = 0;
        repainting = true;
      } else {
        layer.commands = 0;
        layer.Own();
      }
      if (base.commands && base.commands > shared) base.commands = 0;
      // A frame that draws everything after the layer keeps its new layer no further than a
      // panel's backdrop, so the next frame moves on over it by borrowing and the layer under
      // it stays as `base`: when the panel goes, the frame starts from there. A layer saved
      // past the backdrop (the card shrinking away while the level's effects settle under it)
      // would leave that frame to draw the whole picture again.
      if (!keepInBoxes) keepTo = BeforeBackdrop(list, start, keepTo);  // a layer kept box by box
                                                                        // holds where its boxes were widened
      if (keepTo > start) keepAt = keepTo;
    }
    if (remaking || repainting) damagePass = 0;
    cachedCommands = start;
    damagedPixels = damagePass != SIZE_MAX ? damage.area() : 0;
    // What lies wholly under a later opaque cover of the whole surface is not drawn: a page or
    // an ad over a level whose effects go on under it. Not where the layer is kept box by box
    // or caught up to a command (their passes must reach it), nor where it would be kept under
    // the cover (the surface will not hold that picture).
    if (surface && software && !keepInBoxes && passesEnd == SIZE_MAX && viewport.x == 0 && viewport.y == 0 &&
        viewport.w == surface->w && viewport.h == surface->h) {
      const size_t cover = LastFullCover(list, start);
      if (cover != SIZE_MAX && cover > start) {
        if (keepAt != kNoLayer && keepAt <= cover) keepAt = kNoLayer;
        if (start == 0) TouchAll();
        start = cover;
      }
    }

    if (remaking || repainting) {
      ClearDamage(list);
      SDL_RenderSetViewport(renderer, &viewport);
    } else if (start == 0) {
      TouchAll();
      const Color& cc = list.clearColor;
      const bool full = viewport.x == 0 && viewport.y == 0 && viewport.w == outW && viewport.h == outH;
      if (BackgroundCovers(list)) {
        if (!full) {  // only the bars
          SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
          SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
          const SDL_Rect& v = viewport;
          SDL_Rect sides[2] = {{0, 0, v.x, outH}, {v.x + v.w, 0, outW - v.x - v.w, outH}};
          SDL_Rect ends[2] = {{0, 0, outW, v.y}, {0, v.y + v.h, outW, outH - v.y - v.h}};
          SDL_RenderFillRects(renderer, v.x > 0 ? sides : ends, 2);
        }
        SDL_RenderSetViewport(renderer, &viewport);
      } else if (full) {
        SDL_SetRenderDrawColor(renderer, To8(cc.r), To8(cc.g), To8(cc.b), 255);
        SDL_RenderClear(renderer);
        SDL_RenderSetViewport(renderer, &viewport);
      } else {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderSetViewport(renderer, &viewport);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, To8(cc.r), To8(cc.g), To8(cc.b), 255);
        SDL_RenderFillRect(renderer, nullptr);
      }
      sdlPending = true;
    } else {
      SDL_RenderSetViewport(renderer, &viewport);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);

    clips.clear();
    indices.clear();
    const auto& cmds = list.commands;
    for (size_t ci = damagePass != SIZE_MAX && !BeginDamagePass(0) ? cmds.size() : start;
         ci < std::min(cmds.size(), damagePass != SIZE_MAX ? passesEnd : SIZE_MAX) || NextDamagePass(ci, start);) {
      if (ci == keepAt && !keepInBoxes) SaveLayer(ci);
      if (ci == keepAt && keepInBoxes) {
        SyncSdl();
        CopyRect(damage.boxes()[damagePass], false);
      }
      const DrawCommand& c = cmds[ci];
      if (damagePass != SIZE_MAX && !damage.Touches(ci, damage.boxes()[damagePass]) &&
          (c.kind == DrawCommand::Kind::Triangles || c.kind == DrawCommand::Kind::Text)) {
        ++ci;
        continue;
      }
      switch (c.kind) {
        case DrawCommand::Kind::Triangles: {
          bool valid = static_cast<size_t>(c.firstVertex) + c.vertexCount <= list.vertices.size();
          if (software) {
            if (valid) DrawSoftware(list, c);
            uint32_t dim = 0;
            // The layer holds the picture under it: the frame started from there or kept it now.
            if (ci > 0 && ci == layer.commands && surface && Dims(list, ci, dim)) {
              dimmed = {ci, dim};
              changedDim.Clear();
            }
            ++ci;
            continue;
          }
          // One call for a run of triangle commands that share a texture.
          size_t cj = ci;
          while (cj < cmds.size() && cmds[cj].kind == DrawCommand::Kind::Triangles &&
                 cmds[cj].texture == c.texture) {
            const DrawCommand& t = cmds[cj];
            if (static_cast<size_t>(t.firstVertex) + t.vertexCount <= list.vertices.size())
              IndexCommand(list, t);
            ++cj;
          }
          FlushGeometry(Texture(c.texture));
          ci = cj;
          continue;
        }
        case DrawCommand::Kind::Text:
          if (text && surface && software && !OffView(list, c)) {
            SDL_Rect at;
            uint8_t m[4];
            if (const SDL_Surface* px = text->Place(c, viewport.h, at, m)) {
              const blend::Mod mod{m[0], m[1], m[2], m[3]};
              if (at.w == px->w && at.h == px->h) {
                DirectBlit(px, nullptr, {0, 0, px->w, px->h}, at.x, at.y, mod, false);
              } else if (at.w <= 4096 && at.h <= 4096) {
                // A stand-in while the label's size changes: the next frame must draw it again,
                // and at its own size once that holds.
                StretchOnce(px, {0, 0, px->w, px->h}, at, mod);
                firstStandIn = std::min(firstStandIn, ci);
                damage.Unsettle(ci);
              }
            }
          } else if (text) {
            TouchAll();
            RunDeferred();
            text->Draw(c, viewport.h);
            sdlPending = true;
          }
          break;
        case DrawCommand::Kind::PushClip:
          PushClip(c.rect);
          break;
        case DrawCommand::Kind::PopClip:
          PopClip();
          break;
      }
      ++ci;
    }
    damagePass = SIZE_MAX;
    passesEnd = SIZE_MAX;
    if (!clips.empty()) {
      clips.clear();
      ApplyClip();
    }
    if (surface) {
      if (keepAt == cmds.size()) SaveLayer(keepAt);
      else if (keepInBoxes) layer.commands = keepAt;
      SyncSdl();  // the surface holds the whole frame when Render returns
      if (layer.borrowedBands) OwnWhileTimeAllows(began);
      lastFrame = list;
      haveLastFrame = true;
    }
  }
};

SdlVideo::SdlVideo() : impl_(std::make_unique<Impl>()) {}
SdlVideo::~SdlVideo() = default;

bool SdlVideo::Open(const VideoOptions& o) {
  Close();
  Impl& m = *impl_;
  m.options = o;
  // Linear filtering for scaled sprites; set before any texture exists.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // Offscreen needs only the event queue, so it works with no display at all.
  Uint32 flags = o.offscreen ? SDL_INIT_EVENTS : (SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  // SDL's X11 start opens an input method, and libX11's local one parses the locale's whole
  // Compose table for it: about 12 ms, half of the video start. Compose sequences serve text
  // entry, which the game has none of, so that start reads an empty table unless the player
  // named one. The window opens before the game starts threads that could read it meanwhile.
#if defined(__unix__)
  const bool emptyCompose = !o.offscreen && !std::getenv("XCOMPOSEFILE");
  if (emptyCompose) setenv("XCOMPOSEFILE", "/dev/null", 0);
#endif
  const int started = SDL_InitSubSystem(flags);
#if defined(__unix__)
  if (emptyCompose) unsetenv("XCOMPOSEFILE");
#endif
  if (started != 0) {
    Log::Error(std::string("Video: SDL cannot start: ") + SDL_GetError());
    return false;
  }
  m.initFlags = flags;

  int w = std::max(1, o.width), h = std::max(1, o.height);
  if (o.offscreen) {
    if (!m.MakeTarget(w, h)) {
      Log::Error("Video: cannot make an offscreen renderer");
      Close();
      return false;
    }
  } else {
    DrawingChoice drawing = ChooseWindowDrawing(GatherDrawingFacts(o.drawing));
    Uint32 wf = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) wf |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, wf);
    if (!m.window) {
      Log::Error(std::string("Video: cannot open a window: ") + SDL_GetError());
      Close();
      return false;
    }
    m.fullscreen = o.fullscreen;
    if (!drawing.software) {
      Uint32 rf = SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
      m.renderer = SDL_CreateRenderer(m.window, -1, rf);
      if (!m.renderer) drawing = {true, std::string("no accelerated renderer: ") + SDL_GetError()};
    }
    if (drawing.software) {
      // Without this SDL backs the window's framebuffer with a GL texture on Linux, after
      // loading GL to find out whether that is fast.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      m.softWindow = true;
      m.FitWindowTarget();
      if (!m.renderer) {
        Log::Error("Video: cannot draw the window in software");
        Close();
        return false;
      }
      Log::Info("Video: window drawn in software (" + drawing.why + ")");
    } else {
      SDL_RendererInfo ri;
      if (SDL_GetRendererInfo(m.renderer, &ri) == 0) {
        Log::Info(std::string("Video: renderer ") + ri.name + " (" + drawing.why + ")");
        // A GPU device that GL does not use (a virtual GPU without 3D, a driver missing): the
        // player is told how to start without GL.
        if (std::string(ri.name).rfind("opengl", 0) == 0) {
          using GetStringFn = const unsigned char* (*)(unsigned);
          auto getString = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
          const unsigned char* gl = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
          std::string name = gl ? reinterpret_cast<const char*>(gl) : "";
          std::string lower = Lower(name);
          if (lower.find("llvmpipe") != std::string::npos || lower.find("softpipe") != std::string::npos ||
              lower.find("software rasterizer") != std::string::npos || lower.find("swrast") != std::string::npos)
            Log::Info("Video: GL is " + name +
                      ", a software rasteriser; drawn in software (--renderer software) the window "
                      "starts faster and takes less memory");
        }
      }
    }
  }
  SDL_RendererInfo info;
  m.software = SDL_GetRendererInfo(m.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  m.text = std::make_unique<TextRenderer>(m.renderer);
  // Labels are blended straight into our surface, as sprites are.
  if (m.software && m.surface) m.text->KeepPixels(true);
  m.UpdateViewport();
  Impl* self = &m;
  Resources::SetSpriteListener([self](const Sprite& s, const std::string& file) { self->DecodeAhead(s, file); });
  Impl::listening = self;
  m.open = true;
  return true;
}

void SdlVideo::Close() { impl_->Close(); }
bool SdlVideo::isOpen() const { return impl_->open; }
bool SdlVideo::offscreen() const { return impl_->open && !impl_->window; }
bool SdlVideo::fullscreen() const { return impl_->fullscreen; }
bool SdlVideo::softwareWindow() const { return impl_->open && impl_->softWindow; }
uint32_t SdlVideo::windowId() const { return impl_->window ? SDL_GetWindowID(impl_->window) : 0; }

void SdlVideo::ToggleFullscreen() {
  Impl& m = *impl_;
  if (!m.window) return;
  bool want = !m.fullscreen;
  if (SDL_SetWindowFullscreen(m.window, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
    m.fullscreen = want;
    m.UpdateViewport();
  } else {
    Log::Warning(std::string("Video: fullscreen switch failed: ") + SDL_GetError());
  }
}

void SdlVideo::PumpEvents() {
  Impl& m = *impl_;
  if (!m.open) return;
  auto pause = [&](bool p) {
    if (p == m.paused) return;
    m.paused = p;
    AppEvents::Pause(p);
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING:
        AppEvents::RequestQuit();
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        pause(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        pause(false);
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: AppEvents::RequestQuit(); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: pause(true); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: pause(false); break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED: m.UpdateViewport(); break;
          default: break;
        }
        break;
      case SDL_KEYDOWN: {
        if (e.key.repeat) break;
        SDL_Keycode k = e.key.keysym.sym;
        if (k == SDLK_ESCAPE) Input::FeedKeyDown(KeyCode::Escape);
        else if (k == SDLK_AC_BACK) Input::FeedKeyDown(KeyCode::Back);
        else if (k == SDLK_SPACE) Input::FeedKeyDown(KeyCode::Space);
        else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) Input::FeedKeyDown(KeyCode::Return);
        else if (k == SDLK_F11) {
          Input::FeedKeyDown(KeyCode::F11);
          ToggleFullscreen();
        } else if (k == SDLK_F12) {
          Input::FeedKeyDown(KeyCode::F12);
        }
        break;
      }
      // Touches also arrive as synthetic mouse events; those are skipped so one finger is
      // not fed twice.
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          Input::FeedPointerDown(m.WindowToViewport(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          Input::FeedPointerUp(m.WindowToViewport(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          Input::FeedPointerMove(m.WindowToViewport(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      // The first finger down is the pointer until it lifts; other fingers are ignored.
      case SDL_FINGERDOWN:
        if (!m.fingerDown) {
          m.fingerDown = true;
          m.primaryFinger = e.tfinger.fingerId;
          Input::FeedPointerDown(m.ToViewport(e.tfinger.x * static_cast<float>(m.outW), e.tfinger.y * static_cast<float>(m.outH)));
        }
        break;
      case SDL_FINGERMOTION:
        if (m.fingerDown && e.tfinger.fingerId == m.primaryFinger)
          Input::FeedPointerMove(m.ToViewport(e.tfinger.x * static_cast<float>(m.outW), e.tfinger.y * static_cast<float>(m.outH)));
        break;
      case SDL_FINGERUP:
        if (m.fingerDown && e.tfinger.fingerId == m.primaryFinger) {
          m.fingerDown = false;
          Input::FeedPointerUp(m.ToViewport(e.tfinger.x * static_cast<float>(m.outW), e.tfinger.y * static_cast<float>(m.outH)));
        }
        break;
      default:
        break;
    }
  }
}

void SdlVideo::Render(const DrawList& list) {
  Impl& m = *impl_;
  if (!m.open) return;
  m.Draw(list);
  if (m.softWindow) {
    m.PresentSoftware();
  } else if (m.window) {
    m.lastFrame = list;
    m.haveLastFrame = true;
    SDL_RenderPresent(m.renderer);
  }
  m.frameDone = std::chrono::steady_clock::now();
  // What the frame left off view (a scene's pages beside the one shown), which a swipe brings
  // in: loaded once the frame is on screen, so the scene shows up first.
  if (m.offViewUnloaded) m.LoadTexturesOf(list, true);
  // A scene that has just loaded asks for its hidden panels; made ready after the first frame
  // it draws, in the frame the player waits for the scene anyway, but once that frame is on
  // screen: the scene shows up first.
  if (RenderHooks::TakePreparationRequest() && m.options.prepareHidden && m.software && m.surface) {
    DrawList all;
    BuildPreparationList(all);
    m.Prepare(all, m.prepared);
    Log::Info("Video: " + std::to_string(m.prepared.pieces) + " pieces (" + std::to_string(m.prepared.scaledBytes >> 10) +
              " kB) and " + std::to_string(m.prepared.labels) + " labels (" +
              std::to_string(m.prepared.labelBytes >> 10) + " kB) of hidden panels prepared in " +
              std::to_string(int(std::lround(m.prepared.ms))) + " ms");
  }
  if (!m.ahead.empty()) m.ForgetAheadNotTaken();
}

bool SdlVideo::ReadPixels(std::vector<uint32_t>& argb, int& width, int& height) {
  Impl& m = *impl_;
  if (!m.open) return false;
  // A presented back buffer cannot be read: the frame is drawn again, not presented. Our
  // surface still holds it.
  if (m.window && !m.surface && m.haveLastFrame) m.Draw(m.lastFrame);
  width = m.outW;
  height = m.outH;
  argb.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  if (m.surface) {
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(m.surface->pixels) +
                                                          y * m.surface->pitch);
      std::copy(row, row + width, argb.data() + static_cast<size_t>(y) * static_cast<size_t>(width));
    }
    return true;
  }
  SDL_RenderSetViewport(m.renderer, nullptr);
  return SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), width * 4) == 0;
}

bool SdlVideo::SaveScreenshot(const std::string& pngPath) {
  if (!impl_->open) {
    Log::Error("Video: screenshot before the video was opened");
    return false;
  }
  std::string error;
  bool ok;
  if (const SDL_Surface* s = impl_->surface) {  // the frame is already in memory: no copy
    ok = WritePng(pngPath, static_cast<const uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4, error);
  } else {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ok = ReadPixels(px, w, h);
    if (!ok) error = SDL_GetError();
    else ok = WritePng(pngPath, px.data(), w, h, w, error);
  }
  if (!ok) Log::Error("Video: cannot save screenshot " + pngPath + ": " + error);
  return ok;
}

Rect SdlVideo::Viewport() const {
  const Impl& m = *impl_;
  int bottom = m.outH - m.viewport.y - m.viewport.h;
  return {static_cast<float>(m.viewport.x), static_cast<float>(bottom), static_cast<float>(m.viewport.w),
          static_cast<float>(m.viewport.h)};
}
int SdlVideo::outputWidth() const { return impl_->outW; }
int SdlVideo::outputHeight() const { return impl_->outH; }
Vector2 SdlVideo::WindowToViewport(float x, float y) const { return impl_->WindowToViewport(x, y); }
TextRenderer* SdlVideo::text() { return impl_->text.get(); }
int SdlVideo::lastGeometryCalls() const { return impl_->geometryCalls; }
size_t SdlVideo::lastCachedCommands() const { return impl_->cachedCommands; }
int64_t SdlVideo::lastDamagedPixels() const { return impl_->damagedPixels; }
size_t SdlVideo::scaledCopyBytes() const { return impl_->scaledBytes; }
size_t SdlVideo::imagesAhead() const { return impl_->ahead.size(); }
size_t SdlVideo::imagesAheadHeldBytes() const {
  std::lock_guard lock(impl_->aheadMutex);
  return impl_->aheadHeld;
}
size_t SdlVideo::imagesAheadHeldMost() { return Impl::kAheadHeldMost; }
size_t SdlVideo::lastOffViewLoaded() const { return impl_->offViewLoaded; }
const SdlVideo::Preparation& SdlVideo::lastPreparation() const { return impl_->prepared; }
std::chrono::steady_clock::time_point SdlVideo::lastFrameDone() const { return impl_->frameDone; }

}  // namespace engine
