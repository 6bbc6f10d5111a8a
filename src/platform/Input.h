#pragma once
// The primary pointer (mouse or first finger) and a few keys. Backends and scripts feed it
// between frames; game code polls it during the frame. Positions are screen pixels with the
// origin at the bottom-left.
#include <string>

#include "platform/Math.h"

namespace engine {

enum class KeyCode { Escape, Back, Space, Return, F11, F12, Count };

struct Input {
  static bool GetMouseButtonDown(int button = 0);  // pressed during the last frame's events
  static bool GetMouseButton(int button = 0);      // held now
  static bool GetMouseButtonUp(int button = 0);    // released during the last frame's events
  static Vector2 mousePosition();
  static bool GetKeyDown(KeyCode key);

  // Feeding. A press and a release inside one frame both register as edges.
  static void FeedPointerDown(Vector2 pos);
  static void FeedPointerMove(Vector2 pos);
  static void FeedPointerUp(Vector2 pos);
  static void FeedKeyDown(KeyCode key);
  // Called by the engine once the frame has been stepped: edges are consumed.
  static void EndFrame();
  static void Reset();
};

// The size of the screen (window drawable, offscreen image or headless size) in pixels.
struct Screen {
  static int width();
  static int height();
  static void SetSize(int w, int h);
};

// Application-wide moments a backend reports; the engine turns them into component calls.
struct AppEvents {
  static void Pause(bool paused);  // focus lost (true) or regained (false)
  // Window closed or SIGTERM: delivers quit at the end of the frame. Safe in a signal handler.
  static void RequestQuit();
  static bool QuitRequested();
  static void ClearQuit();
};

}  // namespace engine
