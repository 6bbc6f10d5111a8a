#pragma once
// Typed record slots kept as JSON text in the preferences store.
#include <cstdint>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

// The numbers are fixed; the store key uses the member's name, not its number.
enum class LocalDataKey : int32_t {
  Coin = 0,
  AttackLv = 1,
  AttackSpeedLv = 2,
  AttackAddLv = 3,
  MaxMapLv = 4,
  LocalMusicInfo = 5,
  DailyDay = 6,
  Today = 7,
};

// The member's name as written in store keys; "" for a value outside the enumeration.
const char* LocalDataKeyName(LocalDataKey key);

struct LocalMusicInfo {
  bool IsBgMusic = false;
  bool IsEffectMusic = false;
  bool IsShake = false;
};
// Members missing from stored text keep their defaults, as a reader that fills by name would.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(LocalMusicInfo, IsBgMusic, IsEffectMusic, IsShake)

class LocalDataModel {
 public:
  // Every read of a slot with no stored value appends the slot; never cleared or persisted.
  static inline std::vector<LocalDataKey> LackKey;

  // Stores `vaule` as JSON. Returns false (and stores nothing) when it cannot be written as
  // JSON, e.g. a string that is not valid UTF-8.
  template <typename T>
  static bool SetLocalDataByKey(LocalDataKey key, const T& vaule) {
    std::string text;
    try {
      text = nlohmann::json(vaule).dump();
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("LocalDataModel: cannot write slot ") + LocalDataKeyName(key) +
                         " as JSON: " + e.what());
      return false;
    }
    if (engine::Log::GetLevel() <= engine::LogLevel::Debug) engine::Log::Debug("JsonData Set: " + text);
    engine::PlayerPrefs::SetString(StoreKey(key), text);
    return true;
  }

  // The stored value, or T's default when the slot is absent (recorded in LackKey) or its
  // text does not read as a T (logged; the stored text is left as it is).
  template <typename T>
  static T GetLocalDataByKey(LocalDataKey key) {
    std::string text = engine::PlayerPrefs::GetString(StoreKey(key));
    T result{};
    if (text.empty()) {
      LackKey.push_back(key);
    } else {
      try {
        nlohmann::json j = nlohmann::json::parse(text);
        if (!FitsIn<T>(j)) throw std::out_of_range("number " + j.dump() + " out of range");
        result = j.template get<T>();
      } catch (const std::exception& e) {
        engine::Log::Warning(std::string("LocalDataModel: slot ") + LocalDataKeyName(key) +
                             " does not hold a readable value, using the default: " + e.what());
        return T{};
      }
    }
    if (engine::Log::GetLevel() <= engine::LogLevel::Debug) {
      try {
        engine::Log::Debug("JsonData Get: " + nlohmann::json(result).dump());
      } catch (const std::exception&) {
        // Only the log line failed; the value itself is good.
      }
    }
    return result;
  }

  static std::string StoreKey(LocalDataKey key) { return DataKey + LocalDataKeyName(key); }

 private:
  // The JSON reader converts numbers with a plain cast, which is undefined for a stored number
  // outside T's range; such text counts as unreadable.
  template <typename T>
  static bool FitsIn(const nlohmann::json& j) {
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
      if (!j.is_number()) return true;  // the reader reports the type mismatch itself
      using L = std::numeric_limits<T>;
      if (j.is_number_float()) {
        double d = j.template get<double>();
        if (!std::isfinite(d)) return false;
        if constexpr (std::is_integral_v<T>)
          return d > static_cast<double>(L::min()) - 1.0 && d < static_cast<double>(L::max()) + 1.0;
        else
          return std::fabs(d) <= static_cast<double>(L::max());
      }
      if (j.is_number_unsigned()) {
        auto u = j.template get<uint64_t>();
        if constexpr (std::is_integral_v<T>) return u <= static_cast<uint64_t>(L::max());
        return true;
      }
      auto v = j.template get<int64_t>();
      if constexpr (std::is_integral_v<T>) {
        if constexpr (std::is_signed_v<T>)
          return v >= static_cast<int64_t>(L::min()) && v <= static_cast<int64_t>(L::max());
        else
          return v >= 0 && static_cast<uint64_t>(v) <= static_cast<uint64_t>(L::max());
      }
      return true;
    } else {
      (void)j;
      return true;
    }
  }

  static inline const std::string DataKey = "NkmmPhw_AtaqxVkhd0456093";
};
