#pragma once
// The SDL2 video backend: a desktop window (or an offscreen software surface for screenshots
// and headless checks), the engine's input fed from SDL events, and the draw list turned into
// SDL_RenderGeometry calls.
//
// The game is laid out for a 9:16 portrait screen. Whatever the window's shape, the backend
// draws into the largest 9:16 viewport centred in it, fills the bars black, and tells the
// engine the viewport's size as the Screen size; pointer positions are given in viewport
// pixels with the origin at its bottom-left, like every engine coordinate.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Math.h"

namespace engine {

class TextRenderer;

// How a window is drawn. Through the GPU, SDL's accelerated renderer (OpenGL on Linux). In
// software, the frame is drawn as offscreen frames are, into a surface of our own, and copied
// to the window's framebuffer: no GL library is loaded, which on a machine without a GPU
// (Mesa's llvmpipe behind the accelerated renderer) saves tens of megabytes and most of the
// start-up. Auto picks software when GL could only be a software rasteriser.
enum class WindowDrawing { Auto, Gpu, Software };

// What the choice of a window's drawing rests on, gathered without loading GL.
struct DrawingFacts {
  WindowDrawing asked = WindowDrawing::Auto;
  std::string renderDriverHint;   // SDL_RENDER_DRIVER (a player asking SDL for one renderer)
  std::string libglAlwaysSoftware;  // LIBGL_ALWAYS_SOFTWARE
  std::string galliumDriver;      // GALLIUM_DRIVER
  std::string videoDriver;        // SDL's current video driver ("x11", "wayland", "dummy", ...)
  // X11 only: 1 the server offers direct rendering (DRI2, DRI3 or NVIDIA's GLX), 0 it offers
  // none (Xvfb, Xvnc, a remote display), -1 not known.
  int xDirectRendering = -1;
  // Linux: a GPU device node (/dev/dri/renderD*, /dev/nvidiactl) that this user can open.
  // Elsewhere taken as true.
  bool gpuDevice = true;
};
struct DrawingChoice {
  bool software = false;
  std::string why;  // for the log
};
DrawingChoice ChooseWindowDrawing(const DrawingFacts& facts);
// The facts of this process and machine (SDL's video subsystem must be started).
DrawingFacts GatherDrawingFacts(WindowDrawing asked);
// "auto", "gpu" or "software"; nullopt for anything else.
std::optional<WindowDrawing> ParseWindowDrawing(const std::string& name);

struct VideoOptions {
  // Offscreen: no window and no display; an SDL software renderer draws into a surface of
  // width x height pixels. Windowed: width x height is the window's size in points (the
  // drawable may have more pixels on a high-density display).
  bool offscreen = false;
  int width = 540, height = 960;
  bool fullscreen = false;  // windowed only: start on the whole desktop
  // Windowed: wait for the display's refresh (drawn in software, frames are paced to it).
  bool vsync = true;
  WindowDrawing drawing = WindowDrawing::Auto;  // windowed only
  // Drawn into our own surface (offscreen, or a window drawn in software): keep the frame's
  // leading commands that did not change since the last frame (background, board backdrop,
  // cells) as one composited layer and start the next frame from it instead of drawing them
  // again.
  bool layerCache = true;
  // Make a loaded scene's hidden panels ready to draw when it asks (RenderHooks), so their
  // first opening is as quick as a later one. It costs memory (tens of MB at 1080x1920) and
  // time that a run taking one picture has no use for.
  bool prepareHidden = true;
  std::string title = "Orblink";
};

class SdlVideo {
 public:
  SdlVideo();
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  // False (with a log line saying why) when SDL, the window or the renderer cannot be made.
  bool Open(const VideoOptions& options);
  void Close();
  bool isOpen() const;
  bool offscreen() const;
  bool fullscreen() const;
  // A window drawn in software (see WindowDrawing); false offscreen and through the GPU.
  bool softwareWindow() const;
  // The window's SDL id, 0 offscreen.
  uint32_t windowId() const;

  // Delivers pending SDL events to Input, Screen and AppEvents.
  void PumpEvents();
  // Draws a frame: bars, the list's clear colour, its commands; presents it when windowed.
  void Render(const DrawList& list);
  // When the last Render's frame was done (presented, when windowed): the work Render does
  // after that for later frames (hidden panels made ready) is not part of it.
  std::chrono::steady_clock::time_point lastFrameDone() const;
  // Writes the last rendered frame (the whole window or surface, bars included) as PNG.
  bool SaveScreenshot(const std::string& pngPath);
  // The last rendered frame as ARGB8888 rows (whole drawable, top row first); false when
  // nothing can be read back.
  bool ReadPixels(std::vector<uint32_t>& argb, int& width, int& height);

  // The 9:16 viewport inside the drawable, in pixels, origin at the drawable's bottom-left.
  Rect Viewport() const;
  int outputWidth() const;   // drawable size in pixels
  int outputHeight() const;
  void ToggleFullscreen();

  // A window position in points (as SDL reports the mouse) in viewport pixels, y up.
  Vector2 WindowToViewport(float x, float y) const;

  TextRenderer* text();  // null until opened
  // Geometry calls issued by the last Render, for tuning.
  int lastGeometryCalls() const;
  // Commands of the last Render taken from the kept layer instead of drawn (0: drawn whole).
  size_t lastCachedCommands() const;
  // Pixels the last Render put back from the kept layer and drew again because they changed
  // since the frame before, everything else staying as that frame left it; 0 when it drew all
  // that follows the layer, or nothing had changed.
  int64_t lastDamagedPixels() const;
  // Bytes held by scaled copies of sprites and of the pieces of nine-sliced panels.
  size_t scaledCopyBytes() const;
  // Screen-sized images decoded, or being decoded, ahead of their first drawing.
  size_t imagesAhead() const;
  // Bytes of those decoded (or being decoded) and not drawn yet: kept under a bound, however
  // many were asked for.
  size_t imagesAheadHeldBytes() const;
  static size_t imagesAheadHeldMost();
  // Images the last frame left out, as they lay wholly off view (a page beside the one shown),
  // and loaded once that frame was out, for when they come into view.
  size_t lastOffViewLoaded() const;
  // What was made ready for hidden panels when the scene asked (RenderHooks), and its cost.
  struct Preparation {
    int pieces = 0, labels = 0;
    double ms = 0;
    size_t scaledBytes = 0, labelBytes = 0;
  };
  const Preparation& lastPreparation() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
