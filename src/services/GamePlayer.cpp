/*
 * Keeps the player record in PlayerPrefs as a small JSON object and answers how new the player is
 * from it. The first Instance() call runs the constructor, which reads the stored record or makes
 * a new one and then writes it back. The two checks compare the stored first-start time with the
 * current local clock. Reset() drops the instance, so the next access goes through the store
 * again.
 */
#include "services/GamePlayer.h"

#include <cstdlib>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/Clock.h"
#include "platform/Guid.h"
#include "platform/PlayerPrefs.h"
#include "services/LogUtility.h"

namespace Orvane::Ad {

namespace {
std::unique_ptr<GamePlayer>& Slot() {
  static std::unique_ptr<GamePlayer> p;
  return p;
}
}  // namespace

GamePlayer& GamePlayer::Instance() {
  if (!Slot()) Slot().reset(new GamePlayer());
  return *Slot();
}
void GamePlayer::Reset() { Slot().reset(); }

GamePlayer::GamePlayer() {
  using engine::PlayerPrefs;
  bool loaded = false;
  if (PlayerPrefs::HasKey(prefsTag)) {
    // With exceptions off, broken JSON gives a discarded value, which is not an object, so text()
    // returns "" and a new record is made.
    auto j = nlohmann::json::parse(PlayerPrefs::GetString(prefsTag), nullptr, false);
    engine::DateTime t;
    // Members of another type (a damaged or hand-edited record) make value() throw, which would
    // stop the game at start: only text members are read.
    auto text = [&j](const char* key) {
      auto it = j.is_object() ? j.find(key) : j.end();
      return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (text("uuid").size() > 1 && engine::DateTime::Parse(text("newTimeStr"), t)) {
      player.uuid = j["uuid"];
      player.newTimeStr = j["newTimeStr"];
      loaded = true;
    } else {
      LogUtility::instance.LogError("GamePlayer the stored player record is unreadable; a new one is made");
    }
  }
  if (!loaded) {
    player.uuid = engine::NewGuid();
    player.newTimeStr = engine::Clock::NowLocal().ToString();
  }
  nlohmann::ordered_json out;
  out["uuid"] = player.uuid;
  out["newTimeStr"] = player.newTimeStr;
  PlayerPrefs::SetString(prefsTag, out.dump());
}

// The limit is inclusive of a full day: 86400 seconds still counts, 86401 does not. The absolute
// difference means a clock set back before the first start is measured the same way. An unreadable
// time counts as not new.
bool GamePlayer::is24NewPlayer() const {
  engine::DateTime first;
  if (!engine::DateTime::Parse(player.newTimeStr, first)) return false;
  int64_t diff = std::llabs(engine::Clock::NowLocal().ToUnixLocal() - first.ToUnixLocal());
  return diff < 86401;
}

bool GamePlayer::isTodayNewPlayer() const {
  return player.newTimeStr.substr(0, 10) == engine::Clock::NowLocal().ToDateString();
}

}  // namespace Orvane::Ad
