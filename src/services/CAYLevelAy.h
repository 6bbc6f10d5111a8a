#pragma once
// Level starts and ends, with a stored attempt count per level, to the level-progress SDK and
// the event sender.
#include <string>

#include "platform/Clock.h"

namespace Orvane::Analytics {

enum class CAYLevelStatusEnum { Fail = 0, Complete = 1 };

class CAYLevelAy {
 public:
  static CAYLevelAy& Instance();

  const std::string prefsTag = "OrvaneGameAnalytisc";
  engine::DateTime levelBeginTime = engine::Clock::NowLocal();

  void LevelStart(int type, int num, bool restart);
  void LevelEnd(int type, int num, CAYLevelStatusEnum levelStatusEnum);
  // "OrvaneGameAnalytisc_level_playtimes_" + type and level, each padded to 4 digits.
  std::string AttemptKey(int type, int num) const;
};

}  // namespace Orvane::Analytics
