/*
 * Thin helpers over the engine's preferences, clock, random source, text assets, camera and
 * animators; the class keeps no state of its own. A string array is stored as one joined text, so
 * writer and reader must use the same separator, which is a line break in the overloads that take
 * none. The reading overloads all end in the one with four parameters, which does the splitting.
 * Waiting for an animation is a chain of routines of one frame each, started on the caller's
 * component.
 */
#include "toolutil/Tool.h"

#include <algorithm>
#include <exception>
#include <random>

#include "platform/Camera.h"
#include "platform/Guid.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Random.h"
#include "platform/Resources.h"

using engine::PlayerPrefs;

bool Tool::SetStringArray(const std::string& key, char separator,
                          const std::vector<std::string>& stringArray) {
  if (stringArray.empty()) return false;
  try {
    std::string joined;
    for (size_t i = 0; i < stringArray.size(); ++i) {
      // With ',' the array {"a,b", "c"} would be stored as "a,b,c" and come back as three
      // elements. The return comes before SetString, so the earlier value stays.
      if (stringArray[i].find(separator) != std::string::npos) {
        engine::Log::Warning("Tool.SetStringArray: element " + std::to_string(i) + " of \"" + key +
                             "\" contains the separator; nothing stored");
        return false;
      }
      // Only gaps between elements get a separator: {"a", "", "c"} with ',' becomes "a,,c", which
      // splits back into the same three.
      if (i) joined += separator;
      joined += stringArray[i];
    }
    PlayerPrefs::SetString(key, joined);
    return true;
  } catch (const std::exception& e) {
    engine::Log::Error("Tool.SetStringArray: \"" + key + "\": " + e.what());
    return false;
  }
}

bool Tool::SetStringArray(const std::string& key, const std::vector<std::string>& stringArray) {
  return SetStringArray(key, '\n', stringArray);
}

std::vector<std::string> Tool::GetStringArray(const std::string& key, char separator) {
  return GetStringArray(key, separator, "", 0);
}

std::vector<std::string> Tool::GetStringArray(const std::string& key) {
  return GetStringArray(key, '\n');
}

std::vector<std::string> Tool::GetStringArray(const std::string& key, char separator,
                                              const std::string& defaultValue, int defaultSize) {
  if (!PlayerPrefs::HasKey(key))
    return std::vector<std::string>(defaultSize > 0 ? static_cast<size_t>(defaultSize) : 0,
                                    defaultValue);
  // A key that holds a number reads as "" here, like any other string read of it.
  const std::string text = PlayerPrefs::GetString(key);
  std::vector<std::string> parts;
  size_t start = 0;
  // For "a,,c" the separators at 1 and 2 give "a" and "", and the rest gives "c". A separator at
  // the very end leaves start equal to the text's length, where substr returns "" rather than
  // throwing, so the last piece is empty.
  for (;;) {
    size_t at = text.find(separator, start);
    if (at == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::vector<std::string> Tool::GetStringArray(const std::string& key,
                                              const std::string& defaultValue, int defaultSize) {
  return GetStringArray(key, '\n', defaultValue, defaultSize);
}

int64_t Tool::GetStamp() { return engine::Clock::UtcNowSeconds(); }

engine::DateTime Tool::ConverIntDataTime(int64_t d) { return engine::DateTime::FromUnixLocal(d); }

engine::DateTime Tool::ConvertUtcToDateTime(int64_t _utcTime) {
  constexpr int64_t kTicksPerSecond = 10'000'000;
  // Floor, so a tick before 1970 falls in the second it belongs to.
  int64_t s = _utcTime / kTicksPerSecond;
  // Division rounds towards zero: tick -1 gives 0 with remainder -1 and becomes second -1, while
  // -10'000'000 has no remainder and is already right at -1.
  if (_utcTime % kTicksPerSecond < 0) --s;
  return engine::DateTime::FromUnixUtc(s);
}

int Tool::GetRandom(int min, int max) {
  // uniform_int_distribution requires min <= max.
  if (min > max) std::swap(min, max);
  const std::string id = engine::NewGuid();
  // The first four bytes of the identifier (its first eight hex digits) as the seed.
  const auto seed = static_cast<uint32_t>(std::stoul(id.substr(0, 8), nullptr, 16));
  std::mt19937 gen(seed);
  return std::uniform_int_distribution<int>(min, max)(gen);
}

std::vector<int> Tool::RandomTheNum(int length) {
  // A negative length cast to size_t would ask for a huge vector, so it counts as 0 here; both
  // loops then do nothing.
  std::vector<int> out(length > 0 ? static_cast<size_t>(length) : 0);
  for (int i = 0; i < length; ++i) out[static_cast<size_t>(i)] = i;
  // The partner is drawn from 0 to i, i itself included, so an element may stay where it is. For
  // length 4 the slots are settled in the order 3, 2, 1.
  for (int i = length - 1; i >= 1; --i) std::swap(out[static_cast<size_t>(i)], out[static_cast<size_t>(engine::Random::Range(0, i + 1))]);
  return out;
}

std::optional<std::string> Tool::JsonRead(const std::string& name) {
  std::optional<std::string> text = engine::Resources::LoadText(name);
  if (!text || text->empty()) return std::nullopt;
  return text;
}

engine::Vector3 Tool::PointVec2ToVec3(engine::Vector2 vec2, float z) {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return {vec2.x, vec2.y, z};
  return cam->ScreenToWorldPoint({vec2.x, vec2.y, z});
}

namespace {
// One frame's wait and test; a failed test starts the same routine again on the caller, so a
// caller that stops (inactive, destroyed) ends the wait with it.
engine::Routine AniFinishStep(engine::Ref<engine::Component> callObj, engine::Ref<engine::Animator> ani,
                              int layer, std::string aniName, std::function<void()> action) {
  // The wait comes before the first test, so `action` runs a frame after the request at the
  // earliest, even when the animation is already over.
  co_await engine::NextFrame();
  if (!ani) co_return;
  engine::AnimatorStateInfo info = ani->GetCurrentAnimatorStateInfo(layer);
  // Another state on the layer only prolongs the wait, so the request may come before the animator
  // has entered `aniName`.
  if (info.IsName(aniName) && info.normalizedTime > 1.f) {
    if (action) action();
    co_return;
  }
  if (callObj)
    callObj->StartCoroutine(AniFinishStep(callObj, ani, layer, std::move(aniName), std::move(action)));
}
}  // namespace

// The pointers become handles in the routine, because either object can be destroyed during the
// wait.
void Tool::YieldAniFinish(engine::Component* callObj, engine::Animator* ani, int layer,
                          const std::string& aniName, std::function<void()> action) {
  if (!callObj) return;
  callObj->StartCoroutine(AniFinishStep(callObj, ani, layer, aniName, std::move(action)));
}
