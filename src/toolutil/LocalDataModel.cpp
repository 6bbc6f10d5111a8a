/*
 * Maps each record slot to the name that ends its store key, so changing a string here would leave
 * text already saved for that slot unread.
 */
#include "toolutil/LocalDataModel.h"

const char* LocalDataKeyName(LocalDataKey key) {
  switch (key) {
    case LocalDataKey::Coin: return "Coin";
    case LocalDataKey::AttackLv: return "AttackLv";
    case LocalDataKey::AttackSpeedLv: return "AttackSpeedLv";
    case LocalDataKey::AttackAddLv: return "AttackAddLv";
    case LocalDataKey::MaxMapLv: return "MaxMapLv";
    case LocalDataKey::LocalMusicInfo: return "LocalMusicInfo";
    case LocalDataKey::DailyDay: return "DailyDay";
    case LocalDataKey::Today: return "Today";
  }
  return "";
}
