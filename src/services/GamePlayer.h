#pragma once
// The player record: an identifier and the local time of the first start, written once.
#include <string>

namespace Orvane::Ad {

struct GamePlayerBean {
  std::string uuid;
  std::string newTimeStr;  // "yyyy-MM-dd HH:mm:ss", local
  const std::string& Uuid() const { return uuid; }
  const std::string& NewTimeStr() const { return newTimeStr; }
};

class GamePlayer {
 public:
  static GamePlayer& Instance();
  // Forgets the instance so the next access reads the store again (tests, a new data dir).
  static void Reset();

  GamePlayerBean player;
  const std::string prefsTag = "Halvo_CashGamePlayer";

  void init() {}
  // Less than one day and one second since the first start.
  bool is24NewPlayer() const;
  // The first start was today (local date).
  bool isTodayNewPlayer() const;

 private:
  GamePlayer();
};

}  // namespace Orvane::Ad
