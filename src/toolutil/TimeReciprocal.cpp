#include "toolutil/TimeReciprocal.h"

#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

using engine::Clock;
using engine::DateTime;
using engine::PlayerPrefs;

namespace {
// Local date-times are compared and moved as calendar values (a day is 24 wall-clock hours),
// the way the stored text reads; the zone never enters.
int64_t Seconds(const DateTime& d) { return d.ToUnixUtc(); }
DateTime Plus(const DateTime& d, int64_t s) { return DateTime::FromUnixUtc(Seconds(d) + s); }
}  // namespace

void TimeReciprocal::Start() {
  if (!PlayerPrefs::HasKey(_timeReciprocalKey)) SetNewStartTime();
}

void TimeReciprocal::OnEnable() {
  if (!PlayerPrefs::HasKey(_timeReciprocalKey)) return;
  const std::string stored = PlayerPrefs::GetString(_timeReciprocalKey);
  DateTime end;
  if (!DateTime::Parse(stored, end)) {
    engine::Log::Error("TimeReciprocal: \"" + _timeReciprocalKey + "\" holds \"" + stored +
                       "\", not a date-time; a new countdown starts");
    SetNewStartTime();
    return;
  }
  _orgTime = end;
  if (PlayerPrefs::GetString(FinishedKey()) == stored && Seconds(Clock::NowLocal()) >= Seconds(end)) {
    // This end was reached and handled before: show it, do not report it again.
    _isTime = false;
    _valueDateTime = 0;
    Show(kTimeUpText);
    return;
  }
  _isTime = true;
}

void TimeReciprocal::SetNewStartTime() {
  _orgTime = Plus(Clock::NowLocal(), kCountdownSeconds);
  PlayerPrefs::SetString(_timeReciprocalKey, _orgTime.ToString());
  OnEnable();
}

void TimeReciprocal::Update() {
  if (!_isTime) return;
  _nowTime = Clock::NowLocal();
  const int64_t left = Seconds(_orgTime) - Seconds(_nowTime);
  if (left > 0) {
    _valueDateTime = left;
    Show(FormatLeft(left));
    return;
  }
  _valueDateTime = 0;
  Show(kTimeUpText);
  _isTime = false;
  // Remembered before the call, so a derived TimeFinish that restarts the countdown (a new end
  // time) is not undone.
  PlayerPrefs::SetString(FinishedKey(), PlayerPrefs::GetString(_timeReciprocalKey));
  TimeFinish();
}

void TimeReciprocal::AddTime() { _orgTime = Plus(_orgTime, kCountdownSeconds); }

std::string TimeReciprocal::FormatLeft(int64_t s) {
  return std::to_string(s / 3600) + "h" + std::to_string(s / 60 % 60) + "m" + std::to_string(s % 60) + "s";
}

void TimeReciprocal::Show(const std::string& text) {
  if (engine::Text* t = _nowTimeText.get()) t->text = text;
}
