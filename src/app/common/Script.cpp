#include "app/common/Script.h"

#include <cmath>
#include <optional>
#include <sstream>
#include <vector>

#include "app/common/App.h"
#include "platform/Input.h"
#include "platform/Inspect.h"

namespace app {

namespace {
using engine::Input;
using engine::Inspect;
using engine::Vector2;

// Long enough for any resolution, refill and lightning strike to finish.
constexpr float kSettleLimitSeconds = 120.f;

std::optional<std::pair<int, int>> ParseCell(const std::string& tok) {
  size_t comma = tok.find(',');
  if (comma == std::string::npos) return std::nullopt;
  try {
    size_t a = 0, b = 0;
    int c = std::stoi(tok.substr(0, comma), &a);
    int r = std::stoi(tok.substr(comma + 1), &b);
    if (a != comma || b != tok.size() - comma - 1) return std::nullopt;
    return std::make_pair(c, r);
  } catch (...) {
    return std::nullopt;
  }
}
}  // namespace

ScriptResult RunScript(const std::string& text, float dt, const std::function<void(float)>& step,
                       const std::function<void(const std::string&)>& out) {
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    return ScriptResult{false, "script line " + std::to_string(lineNo) + ": " + why + " (\"" + line + "\")"};
  };
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) step(dt);
  };
  auto cellPoint = [&](const std::string& tok, Vector2& p, std::string& why) {
    auto cell = ParseCell(tok);
    if (!cell) {
      why = "bad cell \"" + tok + "\", expected COL,ROW";
      return false;
    }
    auto& f = Inspect::cellScreen();
    std::optional<Vector2> pos = f ? f(cell->first, cell->second) : std::nullopt;
    if (!pos) {
      why = "no ball at cell " + tok;
      return false;
    }
    p = *pos;
    return true;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    std::istringstream ls(line);
    std::string cmd;
    if (!(ls >> cmd) || cmd[0] == '#') continue;
    std::vector<std::string> args;
    for (std::string a; ls >> a;) args.push_back(a);
    if (cmd == "wait") {
      float s = 0;
      try {
        if (args.size() != 1) throw 0;
        s = std::stof(args[0]);
        if (!(s >= 0) || s > 3600) throw 0;
      } catch (...) {
        return fail("wait takes one number of seconds (0 to 3600)");
      }
      frames(int(std::ceil(s / dt - 1e-4f)));
    } else if (cmd == "settle") {
      if (!args.empty()) return fail("settle takes no arguments");
      auto& settled = Inspect::settled();
      if (!settled) return fail("this scene has no board to settle");
      int limit = int(kSettleLimitSeconds / dt);
      int n = 0;
      while (!settled() && n < limit) {
        step(dt);
        ++n;
      }
      if (!settled()) return fail("the board did not settle within 120 s");
    } else if (cmd == "drag") {
      if (args.empty()) return fail("drag needs at least one cell");
      std::vector<Vector2> pts;
      for (auto& a : args) {
        Vector2 p;
        std::string why;
        // Cells are resolved as the drag goes: a ball may have moved by then, but during one
        // drag the board holds still.
        if (!cellPoint(a, p, why)) return fail(why);
        pts.push_back(p);
      }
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
      if (cmd == "press") Input::FeedPointerDown(p); else Input::FeedPointerMove(p);
      frames(1);
    } else if (cmd == "release") {
      if (!args.empty()) return fail("release takes no arguments");
      Input::FeedPointerUp(Input::mousePosition());
      frames(1);
    } else if (cmd == "tap" || cmd == "pointer") {
      float x = 0, y = 0;
      try {
        if (args.size() != 2) throw 0;
        x = std::stof(args[0]);
        y = std::stof(args[1]);
      } catch (...) {
        return fail(cmd + " takes X Y in screen pixels");
      }
      if (cmd == "tap") {
        // A press and release at a screen point: buttons, panels, the tutorial's Play.
        Input::FeedPointerDown({x, y});
        frames(1);
        Input::FeedPointerUp({x, y});
      } else {
        Input::FeedPointerMove({x, y});
      }
      frames(1);
    } else if (cmd == "dump") {
      if (!args.empty()) return fail("dump takes no arguments");
      out(StateJson());
    } else {
      return fail("unknown command \"" + cmd + "\"");
    }
  }
  return {};
}

}  // namespace app
