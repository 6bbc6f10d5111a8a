/*
 * Reports level starts and ends to the level SDK and to CData, with an attempt number kept in
 * PlayerPrefs. LevelStart raises the stored number and LevelEnd only reads it, so both ends of one
 * attempt carry the same value.
 */
#include "services/CAYLevelAy.h"

#include <cstdio>

#include "platform/PlayerPrefs.h"
#include "platform/services/CloudServices.h"
#include "services/CData.h"

namespace Orvane::Analytics {

namespace {
// Pads with zeros on the left: 7 becomes "0007", while 12345 stays as it is.
std::string Pad4(int v) {
  std::string s = std::to_string(v);
  return s.size() >= 4 ? s : std::string(4 - s.size(), '0') + s;
}
}  // namespace

CAYLevelAy& CAYLevelAy::Instance() {
  static CAYLevelAy instance;
  return instance;
}

std::string CAYLevelAy::AttemptKey(int type, int num) const {
  return prefsTag + "_level_playtimes_" + Pad4(type) + Pad4(num);
}

void CAYLevelAy::LevelStart(int type, int num, bool restart) {
  levelBeginTime = engine::Clock::NowLocal();
  std::string key = AttemptKey(type, num);
  int attempt = engine::PlayerPrefs::GetInt(key, 0) + 1;
  engine::PlayerPrefs::SetInt(key, attempt);
  auto& sdk = engine::services::Cloud::Level();
  // Type and level share one number: type 2, level 15 gives 20015. Levels must stay below 10000,
  // or they run into the next type's range.
  if (restart) sdk.LevelRestart(num + type * 10000, attempt);
  else sdk.LevelStart(num + type * 10000, attempt);
  CData::GameBegin(std::to_string(type), std::to_string(num));
}

void CAYLevelAy::LevelEnd(int type, int num, CAYLevelStatusEnum status) {
  int attempt = engine::PlayerPrefs::GetInt(AttemptKey(type, num), 1);
  if (status != CAYLevelStatusEnum::Fail && status != CAYLevelStatusEnum::Complete) return;
  engine::services::Cloud::Level().LevelComplete(num + type * 10000, attempt);
  CData::GameEnd(std::to_string(type), std::to_string(num), status == CAYLevelStatusEnum::Complete ? 1 : 0);
}

}  // namespace Orvane::Analytics
