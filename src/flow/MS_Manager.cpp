/*
 * Keeps the heart count and a single refill stamp in PlayerPrefs and turns elapsed time into
 * hearts on demand, with no timer of its own. Taking a heart opens a countdown, ApplyRefill pays
 * out the whole periods that have passed and then moves or deletes the stamp, and the two
 * countdown readers change nothing. No count is cached in the object, so each call works from the
 * stored values.
 */
#include "flow/MS_Manager.h"

#include <cassert>
#include <charconv>
#include <cstdio>

#include "platform/Clock.h"
#include "platform/PlayerPrefs.h"
#include "toolutil/LocalData.h"

using engine::PlayerPrefs;

namespace {
int StoredHearts() { return PlayerPrefs::GetInt(LocalData::HeartCount, MS_Manager::MaxHearts); }
}  // namespace

int64_t MS_Manager::GetStamp() const { return engine::Clock::UtcNowSeconds(); }

int MS_Manager::HeartCount() const { return StoredHearts(); }

// The whole text must parse: a trailing character, an overflow or a negative number gives 0, which
// SubHeart and ApplyRefill take as no running countdown.
int64_t MS_Manager::ReadStamp() const {
  std::string text = PlayerPrefs::GetString(StampKey(), "0");
  int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < 0) return 0;
  return v;
}

void MS_Manager::WriteStamp(int64_t stamp) { PlayerPrefs::SetString(StampKey(), std::to_string(stamp)); }

void MS_Manager::SubHeart() {
  int h = StoredHearts();
  if (h < 1) return;
  PlayerPrefs::SetInt(LocalData::HeartCount, h - 1);
  int64_t now = GetStamp();
  int64_t s = ReadStamp();
  // A stamp left over from a countdown that already filled the hearts (or from hearts bought up
  // to full) belongs to no running countdown: keeping it would hand this heart straight back.
  bool running = h < MaxHearts && s > 0 && s < now;
  if (!running) WriteStamp(now);
}

void MS_Manager::AddHeart(int addCount) {
  // Summed in 64 bits so the clamp sees the true total before narrowing; a negative addCount stops
  // at 0.
  int64_t sum = int64_t(StoredHearts()) + addCount;
  if (sum > INT32_MAX) sum = INT32_MAX;
  if (sum < 0) sum = 0;
  PlayerPrefs::SetInt(LocalData::HeartCount, int(sum));
  if (UpdateHeartUI_del) UpdateHeartUI_del();
}

int MS_Manager::ApplyRefill() {
  int h = StoredHearts();
  if (h >= MaxHearts) {
    if (PlayerPrefs::HasKey(StampKey())) PlayerPrefs::DeleteKey(StampKey());
    return 0;
  }
  int64_t now = GetStamp();
  int64_t s = ReadStamp();
  if (s <= 0 || s > now) {
    WriteStamp(now);
    return 0;
  }
  // With 2 hearts and 4000 seconds elapsed, 2 are earned and the stamp moves on 3600, so 400
  // seconds still count toward the next heart.
  int64_t earned = (now - s) / RefillSeconds;
  int granted = int(std::min<int64_t>(earned, MaxHearts - h));
  if (granted == 0) return 0;
  PlayerPrefs::SetInt(LocalData::HeartCount, h + granted);
  if (h + granted >= MaxHearts) {
    PlayerPrefs::DeleteKey(StampKey());
  } else {
    WriteStamp(s + int64_t(granted) * RefillSeconds);
  }
  if (UpdateHeartUI_del) UpdateHeartUI_del();
  return granted;
}

int64_t MS_Manager::SecondsToNextHeart() const {
  if (StoredHearts() >= MaxHearts) return 0;
  int64_t elapsed = GetStamp() - ReadStamp();
  if (elapsed < 0) elapsed = 0;  // a stamp ahead of the clock never shows more than 30:00
  // 400 seconds elapsed leave 1400, shown as 23:20; an exact multiple of the period gives 1800,
  // not 0.
  int64_t left = RefillSeconds - elapsed % RefillSeconds;
  assert(left >= 1 && left <= RefillSeconds);
  return left;
}

std::string MS_Manager::CountdownText() const {
  if (StoredHearts() >= MaxHearts) return "Full";
  int64_t left = SecondsToNextHeart();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", int(left / 60), int(left % 60));
  return buf;
}
