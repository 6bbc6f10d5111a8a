// The game in a browser page. The page's script (web/js/orblink.js) owns the loop: each
// animation frame it feeds the pointer, calls orb_frame, and draws the draw list this file
// leaves in wasm memory. Nothing here blocks or waits; the frame is one call.
#include <emscripten.h>

#include <cassert>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/common/App.h"
#include "platform/AudioBackend.h"
#include "platform/DrawList.h"
#include "platform/GameObject.h"
#include "platform/Inspect.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/RenderHooks.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "platform/ui/RectTransform.h"
#include "web/platform/WebAudioBackend.h"

namespace {

// The draw list as the page reads it: the vertices as they are (8 floats each), and one record
// of kCommandFloats floats per command; a text command's string sits in `texts` at the offset
// its record names.
constexpr int kCommandFloats = 24;
static_assert(sizeof(engine::DrawVertex) == 8 * sizeof(float), "the page reads 8 floats a vertex");

struct Frame {
  engine::DrawList list;
  std::vector<float> commands;
  std::string texts;
  std::string state;     // last orb_state answer, kept alive for the page to read
  std::string path;      // last orb_texture_path answer
  double lastStepMs = 0;  // wasm time of the last orb_frame: step and list, without drawing
};
Frame g;

engine::WebAudioBackend& Audio() {
  static engine::WebAudioBackend audio;
  return audio;
}

void PackCommands() {
  g.commands.clear();
  g.texts.clear();
  for (const engine::DrawCommand& c : g.list.commands) {
    float r[kCommandFloats] = {};
    r[0] = static_cast<float>(c.kind);
    r[1] = static_cast<float>(c.texture);
    r[2] = static_cast<float>(c.firstVertex);
    r[3] = static_cast<float>(c.vertexCount);
    r[4] = c.rect.x;
    r[5] = c.rect.y;
    r[6] = c.rect.w;
    r[7] = c.rect.h;
    if (c.kind == engine::DrawCommand::Kind::Text) {
      r[8] = c.fontSize;
      r[9] = c.color.r;
      r[10] = c.color.g;
      r[11] = c.color.b;
      r[12] = c.color.a;
      r[13] = static_cast<float>(c.align);
      r[14] = c.outline ? 1.f : 0.f;
      r[15] = c.outlineColor.r;
      r[16] = c.outlineColor.g;
      r[17] = c.outlineColor.b;
      r[18] = c.outlineColor.a;
      r[19] = c.outlineWidth;
      r[20] = c.wrap ? 1.f : 0.f;
      r[21] = static_cast<float>(g.texts.size());
      r[22] = static_cast<float>(c.text.size());
      g.texts += c.text;
    }
    g.commands.insert(g.commands.end(), r, r + kCommandFloats);
  }
}

}  // namespace

extern "C" {

// Starts the game. `optionsJson` carries what the page may choose: {"seed": N, "scene": I,
// "width": W, "height": H}. Preferences never come from the page's address: a link must not
// be able to rewrite a player's progress.
EMSCRIPTEN_KEEPALIVE int orb_boot(const char* optionsJson) {
  nlohmann::json o = nlohmann::json::parse(optionsJson ? optionsJson : "{}", nullptr, false);
  if (!o.is_object()) o = nlohmann::json::object();
  app::AppOptions opts;
  if (auto it = o.find("seed"); it != o.end() && it->is_number_unsigned()) opts.seed = it->get<uint64_t>();
  if (auto it = o.find("scene"); it != o.end() && it->is_number_unsigned()) opts.scene = it->get<int>();
  int w = o.value("width", 540), h = o.value("height", 960);
  engine::Screen::SetSize(w > 0 ? w : 540, h > 0 ? h : 960);
  engine::Resources::SetRoot("/assets");
  engine::AudioBackend::Set(&Audio());
  // No data directory: Boot opens the page's own store (localStorage).
  if (!app::Boot(opts)) return 0;
  engine::Log::Info("Web: booted scene " + std::to_string(opts.scene) + ", store " +
                    (engine::PlayerPrefs::DataDirectory().empty() ? "in memory" : "in localStorage"));
  return 1;
}

EMSCRIPTEN_KEEPALIVE void orb_resize(int width, int height) {
  engine::Screen::SetSize(width > 0 ? width : 1, height > 0 ? height : 1);
}

// kind: 0 down, 1 move, 2 up. Screen pixels of the game's viewport, origin bottom-left.
EMSCRIPTEN_KEEPALIVE void orb_pointer(int kind, float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  engine::Vector2 p{x, y};
  if (kind == 0) engine::Input::FeedPointerDown(p);
  else if (kind == 1) engine::Input::FeedPointerMove(p);
  else if (kind == 2) engine::Input::FeedPointerUp(p);
}

EMSCRIPTEN_KEEPALIVE void orb_key(int code) {
  if (code >= 0 && code < static_cast<int>(engine::KeyCode::Count))
    engine::Input::FeedKeyDown(static_cast<engine::KeyCode>(code));
}

EMSCRIPTEN_KEEPALIVE void orb_pause(int paused) {
  engine::AppEvents::Pause(paused != 0);
  // A hidden tab may never come back; what the player did must already be stored.
  if (paused) engine::PlayerPrefs::Save();
}

// One frame: the game advances `dt` seconds and the draw list is rebuilt for the page.
EMSCRIPTEN_KEEPALIVE int orb_frame(float dt) {
  double start = emscripten_get_now();
  if (!(dt > 0.f)) dt = 1.f / 60.f;
  // A stalled page (a background tab, a debugger) must not fast-forward the board.
  if (dt > 0.1f) dt = 0.1f;
  app::StepFrame(dt);
  Audio().Update(dt);
  engine::BuildDrawList(g.list);
  PackCommands();
  g.lastStepMs = emscripten_get_now() - start;
  return static_cast<int>(g.list.commands.size());
}

EMSCRIPTEN_KEEPALIVE double orb_last_step_ms() { return g.lastStepMs; }
EMSCRIPTEN_KEEPALIVE const float* orb_vertices() {
  return reinterpret_cast<const float*>(g.list.vertices.data());
}
EMSCRIPTEN_KEEPALIVE int orb_vertex_count() { return static_cast<int>(g.list.vertices.size()); }
EMSCRIPTEN_KEEPALIVE const float* orb_commands() { return g.commands.data(); }
EMSCRIPTEN_KEEPALIVE int orb_command_stride() { return kCommandFloats; }
EMSCRIPTEN_KEEPALIVE const char* orb_texts() { return g.texts.data(); }
EMSCRIPTEN_KEEPALIVE const float* orb_clear_color() { return &g.list.clearColor.r; }

EMSCRIPTEN_KEEPALIVE const char* orb_texture_path(int id) {
  g.path = engine::TextureRegistry::Path(id);
  return g.path.c_str();
}

// The same JSON as the desktop's --dump-state, for tests and for looking at a running page.
EMSCRIPTEN_KEEPALIVE const char* orb_state() {
  g.state = app::StateJson();
  return g.state.c_str();
}

// Where the first active object of that name sits on screen, as JSON {"x","y","w","h"} in
// viewport pixels (y up), or null: lets a test touch a button as a player would.
EMSCRIPTEN_KEEPALIVE const char* orb_screen_rect(const char* name) {
  g.state = "null";
  engine::GameObject* obj = name ? engine::GameObject::Find(name) : nullptr;
  if (auto* rt = obj ? obj->GetComponent<engine::RectTransform>() : nullptr) {
    engine::Rect r = rt->ScreenRect();
    g.state = nlohmann::json{{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}}.dump();
  }
  return g.state.c_str();
}

// The screen point (viewport pixels, y up) of the ball at a board cell, or null.
EMSCRIPTEN_KEEPALIVE const char* orb_cell_screen(int col, int row) {
  g.state = "null";
  if (auto& f = engine::Inspect::cellScreen(); f)
    if (auto p = f(col, row)) g.state = nlohmann::json{{"x", p->x}, {"y", p->y}}.dump();
  return g.state.c_str();
}

// Whether the board takes input again (or the level has ended); true outside a level.
EMSCRIPTEN_KEEPALIVE int orb_settled() {
  auto& f = engine::Inspect::settled();
  return !f || f() ? 1 : 0;
}

// The page is going away: store what is pending, as the desktop does on quit.
EMSCRIPTEN_KEEPALIVE void orb_quit() {
  engine::World::Get().ApplicationQuit();
  engine::PlayerPrefs::Save();
}

}  // extern "C"

int main() {
  // The page calls orb_boot once the asset bundle is in place; main only has to return so the
  // runtime stays alive for it.
  return 0;
}
