#pragma once
// General helpers: string arrays in the preferences store, time stamps, random numbers, text
// assets, screen-to-world points and copies.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Animator.h"
#include "platform/Clock.h"
#include "platform/Component.h"
#include "platform/Math.h"

class Tool {
 public:
  // False, with the earlier value left in place, for an empty array, for an element that holds
  // the separator (it could not be read back as the same array), or when storing fails.
  static bool SetStringArray(const std::string& key, char separator,
                             const std::vector<std::string>& stringArray);
  static bool SetStringArray(const std::string& key, const std::vector<std::string>& stringArray);

  // Absent key: empty array. Otherwise the stored text split at every separator, empty pieces
  // included (so a stored "" is one empty element).
  static std::vector<std::string> GetStringArray(const std::string& key, char separator);
  static std::vector<std::string> GetStringArray(const std::string& key);
  // Absent key: defaultSize copies of defaultValue.
  static std::vector<std::string> GetStringArray(const std::string& key, char separator,
                                                 const std::string& defaultValue, int defaultSize);
  static std::vector<std::string> GetStringArray(const std::string& key,
                                                 const std::string& defaultValue, int defaultSize);

  // Whole seconds since 1970-01-01 00:00 UTC, on the engine's clock (tests set it).
  static int64_t GetStamp();
  // A Unix time in seconds as a local date-time.
  static engine::DateTime ConverIntDataTime(int64_t d);
  // 100-nanosecond ticks since 1970-01-01 00:00 UTC as a UTC date-time (whole seconds).
  static engine::DateTime ConvertUtcToDateTime(int64_t _utcTime);
  // Uniform in [min, max], both included, from a fresh generator seeded from a new identifier,
  // so two calls in one instant differ. Bounds given the wrong way round are swapped.
  static int GetRandom(int min, int max);
  // 0 .. length-1 shuffled (Fisher-Yates on the game's seeded random source); empty for 0 or less.
  static std::vector<int> RandomTheNum(int length);
  // The text asset `name` (a resource path), or nullopt when it is missing or empty.
  static std::optional<std::string> JsonRead(const std::string& name);
  // Calls `action` once `ani`'s current state on `layer` is `aniName` and has played through
  // (normalized time above 1), checking once a frame on `callObj`'s routines. The wait ends
  // without calling when `callObj` stops running routines (inactive or destroyed) or `ani` is
  // gone.
  static void YieldAniFinish(engine::Component* callObj, engine::Animator* ani, int layer,
                             const std::string& aniName, std::function<void()> action);
  // A screen point (pixels) at depth z in front of the main camera, as a world point; the point
  // itself (z added) when there is no camera.
  static engine::Vector3 PointVec2ToVec3(engine::Vector2 vec2, float z);
  // An independent copy. C++ values copy deeply through their copy constructors, so this is
  // the copy constructor; a type that holds owning raw pointers must give itself a deep one.
  template <class T>
  static T DeepCopy(const T& obj) {
    static_assert(std::is_copy_constructible_v<T>, "DeepCopy needs a copyable type");
    return T(obj);
  }
};
