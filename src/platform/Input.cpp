/*
 * Holds the pointer, key, screen size and quit state that the static calls read and write. Feed
 * calls change the pointer and key state at once, and the press, release and key edges then stay
 * readable until EndFrame clears them. Position and held carry over from frame to frame.
 */
#include "platform/Input.h"

#include <array>
#include <atomic>

namespace engine {
namespace {
struct PointerState {
  Vector2 pos;
  bool held = false, down = false, up = false;
  std::array<bool, static_cast<size_t>(KeyCode::Count)> keys{};
};
PointerState g_input;
int g_width = 1080, g_height = 1920;
// Set from a signal handler too (SIGTERM asks for a clean quit), so it must be lock-free.
std::atomic<bool> g_quit{false};
static_assert(std::atomic<bool>::is_always_lock_free);
}  // namespace

bool Input::GetMouseButtonDown(int b) { return b == 0 && g_input.down; }
bool Input::GetMouseButton(int b) { return b == 0 && g_input.held; }
bool Input::GetMouseButtonUp(int b) { return b == 0 && g_input.up; }
Vector2 Input::mousePosition() { return g_input.pos; }
bool Input::GetKeyDown(KeyCode k) { return g_input.keys[static_cast<size_t>(k)]; }

void Input::FeedPointerDown(Vector2 pos) {
  g_input.pos = pos;
  g_input.held = true;
  g_input.down = true;
}
void Input::FeedPointerMove(Vector2 pos) { g_input.pos = pos; }
void Input::FeedPointerUp(Vector2 pos) {
  g_input.pos = pos;
  // A release with no press before it gives no up edge. A tap within one frame leaves down and up
  // both true and held false.
  if (g_input.held) g_input.up = true;
  g_input.held = false;
}
void Input::FeedKeyDown(KeyCode k) { g_input.keys[static_cast<size_t>(k)] = true; }
void Input::EndFrame() {
  g_input.down = g_input.up = false;
  g_input.keys.fill(false);
}
// Forgets a held pointer too, without reporting a release; the screen size and quit request stay.
void Input::Reset() { g_input = PointerState{}; }

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
void Screen::SetSize(int w, int h) {
  // Sizes never fall below 1, so dividing by them cannot divide by zero.
  g_width = w > 0 ? w : 1;
  g_height = h > 0 ? h : 1;
}

void AppEvents::RequestQuit() { g_quit = true; }
bool AppEvents::QuitRequested() { return g_quit; }
void AppEvents::ClearQuit() { g_quit = false; }
// AppEvents::Pause lives with the world, which knows the components to tell.

}  // namespace engine
