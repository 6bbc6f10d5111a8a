/*
 * Keeps one table of the stored keys and uses it to turn text into typed values.
 * ReadPersistedValue looks up the key's entry, parses the text by the entry's kind and checks its
 * range or shape; the result then goes to StorePersistedValue, which picks the PlayerPrefs setter
 * by the value's kind. Nothing is written during reading, so a refused text leaves the store as it
 * was.
 */
#include "toolutil/LocalDataCatalog.h"

#include <cassert>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/Clock.h"
#include "platform/PlayerPrefs.h"
#include "platform/TextNumbers.h"
#include "toolutil/AssistSettings.h"
#include "toolutil/LocalData.h"
#include "toolutil/LocalDataModel.h"
#include "toolutil/MusicUtil.h"

namespace {

using Kind = PersistedKey::Kind;
using Shape = PersistedKey::Shape;

constexpr double kIntMax = std::numeric_limits<int32_t>::max();
// Doubles as the mark for no upper limit: Range compares against it and then prints only the lower
// end.
constexpr double kFloatMax = std::numeric_limits<double>::max();

PersistedKey Count(const std::string& key, double min = 0) { return {key, false, Kind::Int, min, kIntMax}; }
PersistedKey Flag(const std::string& key) { return {key, false, Kind::Int, 0, 1}; }
PersistedKey Text(const std::string& key, Shape shape) { return {key, false, Kind::String, 0, 0, shape}; }

std::vector<PersistedKey> MakeCatalogue() {
  std::vector<PersistedKey> keys{
      Count(LocalData::Level, 1),
      Count(LocalData::StarCount),
      Count(LocalData::TempStarCount),
      Count(LocalData::AroundKey),
      Count(LocalData::SameRowColKey),
      Count(LocalData::SwapKey),
      Count(LocalData::HeartCount),
      {LocalData::MoneyCount, false, Kind::Float, 0, kFloatMax},
      // Only their presence counts; the game writes 1.
      Count(LocalData::bombLevel),
      Count(LocalData::rocketLevel),
      Count(LocalData::swapLevel),
      Count("CollectRemoveAD"),
      Flag("Orvane_SDK_InfoIsRemoveAd"),
      Count("OrvaneAskForReviewNowNum"),
      Text("ORVANE_AD_LAST_TIME_KEY", Shape::LocalDateTime),
      Text("Orvane_USER_ID", Shape::Any),
      Text("Halvo_CashGamePlayer", Shape::Json),
      {"OrvaneGameAnalytisc_level_playtimes_", true, Kind::Int, 0, kIntMax},
      // Records as JSON, a 1 for milestones sent once, a date for those sent once a day.
      {"CashOutCheck", true, Kind::Inferred},
      Count("CownDownGetReward"),
      // The chest reward drawn but not yet claimed: {"gold": N, "keys": ["Prop1", ...]}.
      Text("ChestReward", Shape::Json),
      Text("CownDownStamp", Shape::UnixSeconds),
      Text("HeartCountDownStamp", Shape::UnixSeconds),
      Count("AmendInitLanguageType"),
      Text(MusicUtil::MusicKey, Shape::Json),
      Flag(assist::HintKey),
      Flag(assist::SymbolsKey),
      // 1 owned, 2 selected.
      {"P1_Skin", true, Kind::Int, 1, 2},
      {"P2_Skin", true, Kind::Int, 1, 2},
      {"P3_Skin", true, Kind::Int, 1, 2},
  };
  // StoreKey adds the same prefix LocalDataModel uses when it saves a slot, so both agree on the
  // key. A slot added to LocalDataKey must also be listed here, or its key is treated as unknown
  // and takes any text.
  for (LocalDataKey slot : {LocalDataKey::Coin, LocalDataKey::AttackLv, LocalDataKey::AttackSpeedLv,
                            LocalDataKey::AttackAddLv, LocalDataKey::MaxMapLv,
                            LocalDataKey::LocalMusicInfo, LocalDataKey::DailyDay, LocalDataKey::Today})
    keys.push_back(Text(LocalDataModel::StoreKey(slot), Shape::Json));
  return keys;
}

std::string Range(const PersistedKey& k) {
  char buf[96];
  if (k.kind == Kind::Int) {
    // %.0f prints the doubles without a fraction or exponent, so the upper end reads 2147483647;
    // %g would give 2.14748e+09.
    std::snprintf(buf, sizeof buf, "a whole number from %.0f to %.0f", k.min, k.max);
  } else if (k.max >= kFloatMax) {
    std::snprintf(buf, sizeof buf, "a number from %g up", k.min);
  } else {
    std::snprintf(buf, sizeof buf, "a number from %g to %g", k.min, k.max);
  }
  return buf;
}

const char* ShapeName(Shape s) {
  switch (s) {
    case Shape::UnixSeconds: return "whole seconds since 1970 (UTC)";
    case Shape::LocalDateTime: return "a local time \"yyyy-MM-dd HH:mm:ss\"";
    case Shape::Json: return "JSON text";
    case Shape::Any: break;
  }
  return "text";
}

bool HasShape(const std::string& text, Shape s) {
  switch (s) {
    case Shape::Any: return true;
    case Shape::UnixSeconds: {
      auto v = engine::ParseWhole(text);
      return v && *v >= 0;
    }
    case Shape::LocalDateTime: {
      engine::DateTime d;
      // The pattern yyyy-MM-dd HH:mm:ss is 10 + 1 + 8 = 19 characters, so text of another length
      // is refused whatever Parse would accept.
      return text.size() == 19 && engine::DateTime::Parse(text, d);
    }
    case Shape::Json: return nlohmann::json::accept(text);
  }
  return false;
}

}  // namespace

const std::vector<PersistedKey>& PersistedKeys() {
  // Built on the first call and not changed after that, so the pointers FindPersistedKey hands out
  // stay valid.
  static const std::vector<PersistedKey> catalogue = MakeCatalogue();
  return catalogue;
}

const PersistedKey* FindPersistedKey(const std::string& key) {
  // A family needs at least one character after its prefix: P1_Skin3 matches the P1_Skin entry,
  // P1_Skin alone does not. The first match in table order wins.
  for (const PersistedKey& k : PersistedKeys())
    if (k.family ? key.size() > k.key.size() && key.compare(0, k.key.size(), k.key) == 0 : key == k.key)
      return &k;
  return nullptr;
}

std::optional<PersistedValue> ReadPersistedValue(const std::string& key, const std::string& text,
                                                 std::string& error, bool checkRange) {
  static const PersistedKey kUnknown{"", false, Kind::Inferred};
  const PersistedKey* k = FindPersistedKey(key);
  if (!k) k = &kUnknown;
  PersistedValue v;
  switch (k->kind) {
    // Takes every text, so an unknown key never yields an error. 3000000000 is past INT32_MAX and
    // is therefore not kept as an int but tried as a floating-point number.
    case Kind::Inferred: {
      // Whole numbers as ints, other numbers as floats, the rest as strings.
      if (auto n = engine::ParseWhole(text); n && *n >= INT32_MIN && *n <= INT32_MAX) {
        v.kind = Kind::Int;
        v.i = int32_t(*n);
      } else if (auto f = engine::ParseFinite(text)) {
        v.kind = Kind::Float;
        v.f = *f;
      } else {
        v.kind = Kind::String;
        v.s = text;
      }
      return v;
    }
    case Kind::Int: {
      auto n = engine::ParseWhole(text);
      // Holds even without checkRange, because the cast to int32_t below would otherwise change
      // the number. The break leads to the shared range message after the switch.
      if (!n || *n < INT32_MIN || *n > INT32_MAX) break;
      // Level has a minimum of 1, so 0 is refused here, yet gets through when checkRange is false.
      if (checkRange && (double(*n) < k->min || double(*n) > k->max)) break;
      v.kind = Kind::Int;
      v.i = int32_t(*n);
      return v;
    }
    case Kind::Float: {
      auto f = engine::ParseFinite(text);
      if (!f || (checkRange && (*f < k->min || *f > k->max))) break;
      v.kind = Kind::Float;
      v.f = *f;
      return v;
    }
    case Kind::String:
      if (!HasShape(text, k->shape)) {
        // String entries carry no number limits, so the message is built from the shape instead of
        // going on to Range.
        error = key + " takes " + ShapeName(k->shape);
        return std::nullopt;
      }
      v.kind = Kind::String;
      v.s = text;
      return v;
  }
  error = key + " takes " + Range(*k);
  return std::nullopt;
}

void StorePersistedValue(const std::string& key, const PersistedValue& v) {
  switch (v.kind) {
    case Kind::Int: engine::PlayerPrefs::SetInt(key, v.i); break;
    case Kind::Float: engine::PlayerPrefs::SetDouble(key, v.f); break;
    case Kind::String: engine::PlayerPrefs::SetString(key, v.s); break;
    case Kind::Inferred: assert(false && "a read value has a definite kind"); break;
  }
}
