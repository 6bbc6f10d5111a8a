/*
 * Plays a script against the game one line at a time: a line is split into a word and its
 * arguments, the word picks a branch in RunScript, and the pointer branches feed engine::Input and
 * then step frames so the game can react. Cells become screen points through the
 * Inspect::cellScreen hook, button paths through TapPoint, and words without a branch are looked
 * up in engine::ScriptCommands. Frames are stepped in one lambda that also notes a quit request,
 * which ends waits and the line loop alike. The first failing line ends the run with a message
 * that carries its number.
 */
#include "app/common/Script.h"

#include <cassert>
#include <cmath>
#include <optional>
#include <sstream>
#include <vector>

#include "app/common/App.h"
#include "platform/Clock.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Inspect.h"
#include "platform/ScriptCommands.h"
#include "platform/TextNumbers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace app {

namespace {
using engine::Input;
using engine::Inspect;
using engine::Vector2;

// Long enough for any resolution, refill and lightning strike to finish.
constexpr float kSettleLimitSeconds = 120.f;
// Keeps the frame count of one wait line small enough for the int64_t it is cast to.
constexpr double kMaxWaitSeconds = 3600;
// A century: further than any timer of the game reaches, short of overflowing the clock.
constexpr int64_t kMaxClockStep = int64_t(100) * 366 * 24 * 3600;
constexpr size_t kShownChars = 80;

// Splits at the first comma, column first: "3,4" gives (3, 4), and "3" is refused for want of a
// comma.
std::optional<std::pair<int, int>> ParseCell(const std::string& tok) {
  size_t comma = tok.find(',');
  if (comma == std::string::npos) return std::nullopt;
  auto c = engine::ParseWhole(std::string_view(tok).substr(0, comma));
  auto r = engine::ParseWhole(std::string_view(tok).substr(comma + 1));
  // The range test has to come before the casts below, since narrowing would turn 4294967297 into
  // cell 1.
  if (!c || !r || *c < INT32_MIN || *c > INT32_MAX || *r < INT32_MIN || *r > INT32_MAX)
    return std::nullopt;
  return std::make_pair(int(*c), int(*r));
}

// A wrong count and a bad number both give nullopt, so tap needs LooksNumber afterwards to tell a
// bad point from a path with a space in it.
std::optional<Vector2> ParsePoint(const std::vector<std::string>& args) {
  if (args.size() != 2) return std::nullopt;
  auto x = engine::ParseFinite(args[0]), y = engine::ParseFinite(args[1]);
  // Far outside any screen is a typo, and floats would lose the point anyway.
  if (!x || !y || std::fabs(*x) > 1e6 || std::fabs(*y) > 1e6) return std::nullopt;
  return Vector2{float(*x), float(*y)};
}

// Numbers of any size, infinities and NaN included: a line meant as a point, if a bad one.
bool LooksNumber(const std::string& tok) { return engine::ParseNumberLike(tok).has_value(); }

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// The button a press at a screen point reaches, as the event system picks it: the first
// active, interactable button on the way up from the topmost hit-testable graphic.
engine::Button* ButtonAt(Vector2 p, const engine::GameObject*& topObject) {
  // topObject is set even when no button is found, which lets TapPoint name what is in the way.
  engine::Graphic* top = engine::EventSystem::RaycastTop(p);
  topObject = top ? top->gameObject() : nullptr;
  for (engine::GameObject* a = top ? top->gameObject() : nullptr; a; a = a->parent())
    if (auto* b = a->GetComponent<engine::Button>(); b && b->isActiveAndEnabled() && b->interactable)
      return b;
  return nullptr;
}

// Where to press for the button at `path`; "" and the point, or why it cannot be tapped.
std::string TapPoint(const std::string& path, Vector2& at) {
  std::vector<engine::GameObject*> found = Inspect::FindAll(path);
  const std::string name = "\"" + ShownText(path) + "\": ";
  if (found.empty()) return name + "no such object";
  engine::Button* button = nullptr;
  // Several objects can share a path. The first one that is shown and has a usable button is
  // taken, so a hidden twin earlier in the list does not block the tap.
  for (engine::GameObject* g : found) {
    if (!g->activeInHierarchy()) continue;
    if (auto* b = g->GetComponent<engine::Button>(); b && b->isActiveAndEnabled() && b->interactable) {
      button = b;
      break;
    }
  }
  if (!button) {
    // Explain by the first object the path spells that is shown, else by the first.
    engine::GameObject* g = found.front();
    for (engine::GameObject* f : found)
      if (f->activeInHierarchy()) { g = f; break; }
    if (!g->activeInHierarchy()) return name + "it is hidden";
    auto* b = g->GetComponent<engine::Button>();
    if (!b) return name + "it is not a button";
    if (!b->enabled()) return name + "its button is switched off";
    // Left by elimination: a shown object with an enabled, interactable button would have been
    // taken by the loop above.
    return name + "it is not interactable";
  }
  auto* rt = button->gameObject()->GetComponent<engine::RectTransform>();
  if (!rt) return name + "it is not a UI button";
  at = rt->ScreenCenter();
  // The upper bounds are exclusive: on a screen 1080 wide, x = 1079.5 passes and x = 1080 does
  // not.
  if (at.x < 0 || at.y < 0 || at.x >= float(engine::Screen::width()) ||
      at.y >= float(engine::Screen::height()))
    return name + "it is off the screen";
  const engine::GameObject* top = nullptr;
  // Compares the buttons rather than the topmost objects, so a label drawn over its own button
  // does not count as covering it.
  if (ButtonAt(at, top) != button)
    return name + "it is covered by " +
           (top ? "\"" + ShownText(Inspect::PathOf(top)) + "\"" : std::string("nothing that takes the pointer"));
  return "";
}
}  // namespace

std::string ShownText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size() && out.size() < kShownChars; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    out += (c >= 0x20 && c < 0x7f) ? char(c) : '?';
  }
  if (text.size() > kShownChars) out += "...";
  return out;
}

ScriptResult RunScript(const std::string& text, float dt, const std::function<void(float)>& step,
                       const std::function<void(const std::string&)>& out) {
  // wait and settle divide by dt, so zero would leave them without a usable frame count.
  assert(dt > 0 && std::isfinite(dt));
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  bool quit = false;
  // Reads line and lineNo by reference, so the message is about the line being run when it is
  // called.
  auto fail = [&](const std::string& why) {
    return ScriptResult{false, "script line " + std::to_string(lineNo) + ": " + why + " (\"" + ShownText(line) + "\")"};
  };
  // Frames stop early when the game is asked to quit (a closed window, SIGTERM).
  auto frames = [&](int64_t n) {
    for (int64_t i = 0; i < n && !quit; ++i) {
      step(dt);
      // Read after the step, so a request made during a frame is seen before the next one starts.
      quit = engine::AppEvents::QuitRequested();
    }
  };
  auto cellPoint = [&](const std::string& tok, Vector2& p, std::string& why) {
    auto cell = ParseCell(tok);
    if (!cell) {
      why = "bad cell \"" + ShownText(tok) + "\", expected COL,ROW";
      return false;
    }
    auto& f = Inspect::cellScreen();
    // An empty hook gives the same "no ball" answer as a cell without one.
    std::optional<Vector2> pos = f ? f(cell->first, cell->second) : std::nullopt;
    if (!pos) {
      why = "no ball at cell " + ShownText(tok);
      return false;
    }
    p = *pos;
    return true;
  };
  // Down and up get a frame each, so one step runs with the pointer held.
  auto press = [&](Vector2 p) {
    Input::FeedPointerDown(p);
    frames(1);
    Input::FeedPointerUp(p);
    frames(1);
  };
  while (!quit && std::getline(in, line)) {
    ++lineNo;
    std::istringstream ls(line);
    std::string cmd;
    // Extraction skips leading blanks, so an indented # also starts a comment. A # later in the
    // line is an ordinary argument.
    if (!(ls >> cmd) || cmd[0] == '#') continue;
    std::string rest;
    std::getline(ls, rest);
    // rest keeps its inner spaces for commands that take a path, while args holds the same text
    // split at blanks.
    rest = Trim(rest);
    std::vector<std::string> args;
    for (std::istringstream as(rest); as.good();) {
      std::string a;
      // The test drops the failed read that an empty rest or trailing end would otherwise add as
      // an empty argument.
      if (as >> a) args.push_back(a);
    }
    if (cmd == "wait") {
      std::optional<double> s = args.size() == 1 ? engine::ParseFinite(args[0]) : std::nullopt;
      if (!s || *s < 0 || *s > kMaxWaitSeconds) return fail("wait takes one number of seconds (0 to 3600)");
      // Rounds up to whole frames. The small slack absorbs float error: 1 s at dt 0.02f divides to
      // slightly over 50 and would otherwise run 51 frames.
      frames(int64_t(std::ceil(*s / double(dt) - 1e-4)));
    } else if (cmd == "settle") {
      if (!args.empty()) return fail("settle takes no arguments");
      auto& settled = Inspect::settled();
      if (!settled) return fail("this scene has no board to settle");
      int64_t limit = int64_t(kSettleLimitSeconds / dt);
      // Tested before each frame, so a board already settled costs none. The limit is counted in
      // frames: 6000 at a dt of 0.02.
      for (int64_t n = 0; !quit && !settled() && n < limit; ++n) frames(1);
      // Asks again because the board may settle in the very last frame allowed; a quit is not
      // reported as a failure.
      if (!quit && !settled()) return fail("the board did not settle within 120 s");
    } else if (cmd == "drag") {
      if (args.empty()) return fail("drag needs at least one cell");
      std::vector<Vector2> pts;
      for (auto& a : args) {
        Vector2 p;
        std::string why;
        // Cells are resolved before the drag starts: during one drag the board holds still.
        if (!cellPoint(a, p, why)) return fail(why);
        pts.push_back(p);
      }
      // Three cells take 1 + 2 + 2 + 1 = 6 frames. A single cell is pressed and released in place.
      Input::FeedPointerDown(pts[0]);
      frames(1);
      for (size_t i = 1; i < pts.size(); ++i) {
        Input::FeedPointerMove(pts[i]);
        frames(2);
      }
      Input::FeedPointerUp(pts.back());
      frames(1);
    } else if (cmd == "press" || cmd == "move") {
      if (args.size() != 1) return fail(cmd + " takes one cell");
      Vector2 p;
      std::string why;
      if (!cellPoint(args[0], p, why)) return fail(why);
      // press feeds no release, so the pointer stays down over the following lines until one lets
      // it go.
      if (cmd == "press") Input::FeedPointerDown(p); else Input::FeedPointerMove(p);
      frames(1);
    } else if (cmd == "release") {
      if (!args.empty()) return fail("release takes no arguments");
      // Lets go where the pointer is, without a cell lookup, so it works even when no ball is
      // there any more.
      Input::FeedPointerUp(Input::mousePosition());
      frames(1);
    } else if (cmd == "pointer") {
      std::optional<Vector2> p = ParsePoint(args);
      if (!p) return fail("pointer takes X Y in screen pixels");
      Input::FeedPointerMove(*p);
      frames(1);
    } else if (cmd == "tap") {
      // Two numbers are a screen point; anything else names a button by its object path.
      if (std::optional<Vector2> p = ParsePoint(args)) {
        press(*p);
      } else if (args.size() == 2 && LooksNumber(args[0]) && LooksNumber(args[1])) {
        // Catches points ParsePoint refused, such as "tap 1e9 5", which would otherwise be looked
        // up as an object path.
        return fail("tap X Y takes a point on the screen, in finite pixels");
      } else {
        if (rest.empty()) return fail("tap takes X Y in screen pixels or the PATH of a button");
        Vector2 at;
        if (std::string why = TapPoint(rest, at); !why.empty()) return fail("cannot tap " + why);
        press(at);
      }
    } else if (cmd == "clock") {
      // Wants exactly one leading plus. A second sign is refused here because "+-5" would hand
      // "-5" to the parser and could move the clock back.
      std::optional<int64_t> s =
          args.size() == 1 && args[0].size() > 1 && args[0][0] == '+' && args[0][1] != '-' && args[0][1] != '+'
              ? engine::ParseWhole(std::string_view(args[0]).substr(1))
              : std::nullopt;
      if (!s || *s > kMaxClockStep)
        return fail("clock takes +SECONDS, a whole number of seconds to move forward (e.g. clock +1800)");
      engine::Clock::Advance(*s);
    } else if (cmd == "dump") {
      if (!args.empty()) return fail("dump takes no arguments");
      out(StateJson());
    } else if (const engine::ScriptCommands::Command* c = engine::ScriptCommands::Find(cmd)) {
      // Reached only when no built-in word matched, so a registered command cannot replace one.
      // Its frames go through the same lambda and stop on a quit too. An empty return means
      // success; other text ends the run.
      engine::ScriptCall call{args, rest, [&](int n) { frames(n); }, out};
      if (std::string why = c->fn(call); !why.empty())
        return fail(why + (c->usage.empty() ? "" : " (usage: " + c->usage + ")"));
    } else {
      return fail("unknown command \"" + ShownText(cmd) + "\"");
    }
  }
  // Both the end of the text and a quit arrive here with ok still true, so a caller has to look at
  // quit to tell them apart.
  ScriptResult r;
  r.quit = quit;
  return r;
}

}  // namespace app
