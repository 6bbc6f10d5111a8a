#pragma once
// The event sender: every event goes to the cloud analytics service (with parameters) and to
// the social SDK's app events (name only), and nowhere while the cloud platform is not ready.
// Each send answers whether it went out, so a caller that marks something as sent (the counted
// events' milestones) marks only what really left.
#include <cstdint>
#include <string>

namespace Orvane::Analytics {

class CData {
 public:
  static inline bool isOK = false;

  static bool LogEvent(const std::string& name);
  static bool LogEvent(const std::string& name, const std::string& parameterName, const std::string& value);
  static bool LogEvent(const std::string& name, const std::string& parameterName, double value);
  static bool LogEvent(const std::string& name, const std::string& parameterName, int64_t value);
  static bool LogEvent(const std::string& name, const std::string& parameterName, int value);
  static bool LogAdEvent(const std::string& name, const std::string& scenes, const std::string& position);
  static bool GameBegin(const std::string& gameType, const std::string& levelID);
  static bool GameEnd(const std::string& gameType, const std::string& levelID, int64_t result);
};

}  // namespace Orvane::Analytics
