#pragma once
// Scripted play: a text of commands, one per line, driving the pointer and the clock.
//   wait SECONDS | settle | drag C,R C,R ... | press C,R | move C,R | release
//   pointer X Y | tap X Y | dump
// Blank lines and lines starting with # are skipped.
#include <functional>
#include <string>

namespace app {

struct ScriptResult {
  bool ok = true;
  std::string error;  // names the line when !ok
};

// `step` advances one frame; `out` receives the lines "dump" prints.
ScriptResult RunScript(const std::string& text, float dt, const std::function<void(float)>& step,
                       const std::function<void(const std::string&)>& out);

}  // namespace app
