#pragma once
// Scripted play: a text of commands, one per line, driving the pointer and the clocks.
//   wait SECONDS        runs frames for that much game time (0 to 3600)
//   settle              runs frames until the board takes input again (or the level ended)
//   drag C,R C,R ...    presses on the first ball, moves through the others, releases
//   press C,R | move C,R | release
//   pointer X Y         moves the pointer to a screen point (pixels, origin bottom-left)
//   tap X Y             presses and releases at a screen point
//   tap PATH            presses and releases the UI button at an object path, as the dump's
//                       "buttons" lists it ("MainUI/MS_BtnMgr/Start"); a path that is missing,
//                       hidden, covered or not a button stops the run
//   clock +SECONDS      moves the UTC and local clocks forward without running frames
//   dump                prints the state dump (one JSON line)
// Blank lines and lines starting with # are skipped. A bad line stops the run; the message
// names the line and echoes at most its first 80 characters, control bytes shown as '?'.
//
// Other subsystems add their own commands through engine::ScriptCommands
// (platform/ScriptCommands.h): this runner looks a word up there when it is none of the
// commands above, so adding one needs no edit here.
#include <functional>
#include <string>

namespace app {

struct ScriptResult {
  bool ok = true;
  std::string error;  // names the line when !ok
  bool quit = false;  // the run was stopped because the game was asked to quit
};

// `step` advances one frame at `dt` (> 0); `out` receives the lines "dump" prints.
ScriptResult RunScript(const std::string& text, float dt, const std::function<void(float)>& step,
                       const std::function<void(const std::string&)>& out);

// At most the first 80 characters of a text a person typed, with control and non-ASCII bytes
// as '?', and "..." when cut: safe to echo to a terminal.
std::string ShownText(const std::string& text);

}  // namespace app
