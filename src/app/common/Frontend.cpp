#include "app/common/Frontend.h"

#include <chrono>
#include <cstdlib>
#include <iostream>

#include "platform/AudioBackend.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/RenderHooks.h"
#include "platform/World.h"
#include "platform/sdl/SdlAudioBackend.h"
#include "platform/sdl/SdlVideo.h"

namespace app {

namespace Log = engine::Log;
using Clock = std::chrono::steady_clock;

int RunWithVideo(const AppOptions& o) {
  const bool offscreen = !o.screenshot.empty();
  engine::VideoOptions vo;
  vo.offscreen = offscreen;
  vo.fullscreen = o.fullscreen;
  vo.drawing = engine::ParseWindowDrawing(o.renderer).value_or(engine::WindowDrawing::Auto);
  // A screenshot without a script is one picture of the scene as it loads: no panel opens.
  vo.prepareHidden = !offscreen || !o.script.empty();
  if (o.width > 0) {
    vo.width = o.width;
    vo.height = o.height;
  } else if (offscreen) {
    vo.width = 1080;
    vo.height = 1920;
  }
  auto started = Clock::now();
  engine::SdlVideo video;
  if (!video.Open(vo)) {
    std::cerr << "cannot open the " << (offscreen ? "offscreen renderer" : "window")
              << "; try --headless or --screenshot FILE.png\n";
    return 2;
  }
  // Sound is a nicety: without a device the recorder stands in and the game runs silent.
  // The device opens on a thread of its own once the first frame is on screen; what the
  // start asks to play is kept until then (SdlAudioBackend).
  engine::SdlAudioBackend audio;
  if (!offscreen) {
    audio.HoldRequests();
    engine::AudioBackend::Set(&audio);
  }

  video.PumpEvents();  // sets the Screen size to the viewport before the scene lays out
  if (!Boot(o)) {
    Shutdown();
    return 2;
  }

  engine::DrawList list;
  int frame = 0;
  auto last = Clock::now();
  bool first = true;
  while (true) {
    if (!offscreen) video.PumpEvents();
    if (engine::Input::GetKeyDown(engine::KeyCode::F11)) video.ToggleFullscreen();
    if (engine::AppEvents::QuitRequested()) break;
    float dt = o.dt;
    if (!offscreen) {
      auto now = Clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
      // A stall (a dragged window, a breakpoint) must not fast-forward the board.
      if (dt > 0.1f) dt = 0.1f;
      if (first) dt = 1.f / 60.f;
    }
    StepFrame(dt);
    engine::BuildDrawList(list);
    video.Render(list);
    if (first) {
      first = false;
      if (!offscreen) audio.OpenInBackground();
      double ms = std::chrono::duration<double, std::milli>(video.lastFrameDone() - started).count();
      Log::Info("first frame presented " + std::to_string(int(ms)) + " ms after start");
    }
    ++frame;
    if (o.frames >= 0 && frame >= o.frames) break;
    if (offscreen && o.frames < 0 && frame >= 1) break;
  }
  int rc = engine::AppEvents::QuitRequested() ? QuitExitCode() : 0;
  // Offscreen runs can play a script too, so a picture can show the board mid-chain.
  if (offscreen && rc == 0 && !o.script.empty()) {
    rc = RunScriptFile(o);
    engine::BuildDrawList(list);
    video.Render(list);
  }
  if (offscreen && rc == 0) {
    if (video.SaveScreenshot(o.screenshot)) {
      std::cout << "wrote " << o.screenshot << "\n";
    } else {
      std::cerr << "could not write " << o.screenshot << "\n";
      rc = 1;
    }
  }
  if (o.dumpState) std::cout << StateJson() << std::endl;
  Shutdown();
  engine::AudioBackend::Set(nullptr);
  return rc ? rc : ReplayExitCode();
}

}  // namespace app
