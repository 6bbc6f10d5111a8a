/*
 * Keeps one process-wide table of script commands by name, which subsystems fill and a runner
 * looks up.
 */
#include "platform/ScriptCommands.h"

#include <cassert>

namespace engine {

namespace {
std::map<std::string, ScriptCommands::Command>& Table() {
  // Built on first use, so Add works even during static initialisation.
  static std::map<std::string, ScriptCommands::Command> t;
  return t;
}
}  // namespace

void ScriptCommands::Add(const std::string& name, const std::string& usage, Fn fn) {
  assert(!name.empty() && name.find_first_of(" \t#") == std::string::npos && fn);
  Table()[name] = Command{usage, std::move(fn)};
}

void ScriptCommands::Remove(const std::string& name) { Table().erase(name); }

// The pointer stays valid until that name is removed; a later Add changes the command in place.
const ScriptCommands::Command* ScriptCommands::Find(const std::string& name) {
  auto it = Table().find(name);
  return it == Table().end() ? nullptr : &it->second;
}

const std::map<std::string, ScriptCommands::Command>& ScriptCommands::All() { return Table(); }

}  // namespace engine
