// The JSON records the game keeps in its store, read back from any stored text: the typed
// slots of the kinds the game keeps (numbers, text, the music settings), the player record and
// a counted event's record. A record that does not read gives the default; none may crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "services/CountedEvents.h"
#include "services/GamePlayer.h"
#include "toolutil/LocalDataModel.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetLevel(engine::LogLevel::Off);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  engine::PlayerPrefs::UseMemory();
  for (LocalDataKey k : {LocalDataKey::Coin, LocalDataKey::MaxMapLv, LocalDataKey::LocalMusicInfo,
                         LocalDataKey::Today})
    engine::PlayerPrefs::SetString(LocalDataModel::StoreKey(k), text);
  LocalDataModel::GetLocalDataByKey<int>(LocalDataKey::Coin);
  LocalDataModel::GetLocalDataByKey<double>(LocalDataKey::MaxMapLv);
  LocalDataModel::GetLocalDataByKey<LocalMusicInfo>(LocalDataKey::LocalMusicInfo);
  LocalDataModel::GetLocalDataByKey<std::string>(LocalDataKey::Today);
  LocalDataModel::LackKey.clear();

  engine::PlayerPrefs::SetString("Halvo_CashGamePlayer", text);
  Orvane::Ad::GamePlayer::Reset();
  Orvane::Ad::GamePlayer::Instance();
  Orvane::Ad::GamePlayer::Reset();

  using Orvane::Analytics::CashOutCheck::GamePassEA;
  engine::PlayerPrefs::SetString(GamePassEA().RecordKey(), text);
  Orvane::Analytics::CashOutCheck::EvenAnalyticBase::ResetAll();
  GamePassEA::Instance().addTime(1);
  Orvane::Analytics::CashOutCheck::EvenAnalyticBase::ResetAll();
  return 0;
}
