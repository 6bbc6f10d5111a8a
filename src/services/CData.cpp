/*
 * Sends analytics events to the cloud service and the social SDK. The public methods build the
 * parameters and go through Send, which stops everything while isOK is false and reports whether
 * the event went out. GameEnd also advances the level counters, whose milestones come back through
 * LogEvent.
 */
#include "services/CData.h"

#include <nlohmann/json.hpp>

#include "platform/services/CloudServices.h"
#include "services/CDataEvenName.h"
#include "services/CountedEvents.h"

namespace Orvane::Analytics {

namespace {
using nlohmann::json;
using engine::services::Cloud;

bool Send(const std::string& name, const json& params) {
  if (!CData::isOK) return false;
  Cloud::Platform().LogEvent(name, params);
  Cloud::Social().LogAppEvent(name);
  return true;
}
}  // namespace

bool CData::LogEvent(const std::string& name) { return Send(name, json::object()); }
// A list of pairs that start with a string becomes a JSON object: "level" and 3 give {"level": 3}.
bool CData::LogEvent(const std::string& name, const std::string& p, const std::string& v) { return Send(name, {{p, v}}); }
bool CData::LogEvent(const std::string& name, const std::string& p, double v) { return Send(name, {{p, v}}); }
bool CData::LogEvent(const std::string& name, const std::string& p, int64_t v) { return Send(name, {{p, v}}); }
bool CData::LogEvent(const std::string& name, const std::string& p, int v) { return Send(name, {{p, v}}); }

bool CData::LogAdEvent(const std::string& name, const std::string& scenes, const std::string& position) {
  return Send(name, {{"ad_scenes", scenes}, {"ad_position", position}});
}

bool CData::GameBegin(const std::string& gameType, const std::string& levelID) {
  return Send(CDataEvenName::C_Game_Level_Start, {{"gameType", gameType}, {"levelID", levelID}});
}

bool CData::GameEnd(const std::string& gameType, const std::string& levelID, int64_t result) {
  if (!Send(CDataEvenName::C_Game_Level_End, {{"gameType", gameType}, {"levelID", levelID}, {"result", result}}))
    return false;
  // Reached only once the end event was sent; a result other than 1 is logged but not counted.
  if (result == 1) CashOutCheck::GamePassFamily().addTime(1);
  return true;
}

}  // namespace Orvane::Analytics
