#pragma once
// Script commands that subsystems add to the script runner (app/common/Script.h) without the
// runner knowing them: the ad stand-in's "ads ...", the test store's "store next ...". A
// subsystem adds its command where it is set up:
//
//     engine::ScriptCommands::Add("ads", "ads fill on|off", [](const engine::ScriptCall& c) {
//       if (c.args.size() != 1) return std::string("ads takes on or off");
//       ...
//       return std::string();  // done
//     });
//
// The function returns "" when the line worked, otherwise why it did not; the runner then
// stops the script and names the line. Commands run between frames; one that needs time to
// pass calls `frames`. The runner's own commands (wait, tap, dump, ...) cannot be replaced.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

struct ScriptCall {
  std::vector<std::string> args;              // the words after the command
  std::string rest;                           // everything after the command, trimmed
  std::function<void(int n)> frames;          // runs n frames at the script's step
  std::function<void(const std::string&)> print;  // a line to the script's output
};

struct ScriptCommands {
  using Fn = std::function<std::string(const ScriptCall&)>;
  struct Command {
    std::string usage;  // shown when the command is misused, e.g. "store next ok|fail"
    Fn fn;
  };
  // A later Add under the same name replaces the earlier one.
  static void Add(const std::string& name, const std::string& usage, Fn fn);
  static void Remove(const std::string& name);
  // nullptr when no subsystem added the command.
  static const Command* Find(const std::string& name);
  static const std::map<std::string, Command>& All();
};

}  // namespace engine
