#pragma once
// The log sink of the ad, service and tool classes. Silent by default: these lines are for a
// developer chasing an SDK problem, not for the player's console. With the debug switch on
// (SetDebug, or "log.debug": true in the services settings) every line goes to the engine log.
#include <string>

namespace Orvane {

class LogUtility {
 public:
  static LogUtility instance;
  void Log(const std::string& text) const;
  void LogError(const std::string& text) const;

  static void SetDebug(bool on);
  static bool Debug();
};

}  // namespace Orvane
