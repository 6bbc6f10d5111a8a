/*
 * Counts game events, keeps the counts in PlayerPrefs and sends an analytics event for the
 * milestone a count has reached, unless its marker shows it was already sent. addTime advances the
 * record, checks the milestones and only then stamps the time and stores. Counters with the same
 * record key share one record in memory, and a family advances it once before its members check
 * their milestones. Init must run before addTime, because it supplies myData.
 */
#include "services/EvenAnalyticBase.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/Clock.h"
#include "platform/PlayerPrefs.h"
#include "services/CData.h"
#include "services/CountedEvents.h"
#include "services/GamePlayer.h"
#include "services/LogUtility.h"

namespace Orvane::Analytics::CashOutCheck {

namespace {
using engine::PlayerPrefs;

// The entries are weak: the counters own the record, and the map only lets another counter with
// the same key find it.
std::map<std::string, std::weak_ptr<CashOutEvenData>>& SharedRecords() {
  static std::map<std::string, std::weak_ptr<CashOutEvenData>> m;
  return m;
}
std::vector<void (*)()>& Resets() {
  static std::vector<void (*)()> v;
  return v;
}

CashOutEvenData LoadRecord(const std::string& key) {
  CashOutEvenData d;
  d.nowTimeStr = engine::Clock::NowLocal().ToString();
  if (!PlayerPrefs::HasKey(key)) return d;
  // With exceptions turned off, broken text gives a discarded value, which fails is_object and
  // ends in the error branch.
  auto j = nlohmann::json::parse(PlayerPrefs::GetString(key), nullptr, false);
  if (j.is_object() && j.value("totalNum", nlohmann::json()).is_number() &&
      j.value("nowNum", nlohmann::json()).is_number() && j.value("nowTimeStr", nlohmann::json()).is_string()) {
    d.totalNum = j["totalNum"].get<double>();
    d.nowNum = j["nowNum"].get<double>();
    d.nowTimeStr = j["nowTimeStr"].get<std::string>();
  } else {
    LogUtility::instance.LogError("CashOutCheck record " + key + " is unreadable; counting starts again");
  }
  return d;
}

std::string Today() { return engine::Clock::NowLocal().ToDateString(); }

// A once-a-day milestone: sent when its marker is missing or from another day.
void SendDaily(const std::string& name) {
  std::string marker = "CashOutCheck" + name;
  if (PlayerPrefs::HasKey(marker) && PlayerPrefs::GetString(marker) == Today()) return;
  // The marker is written only after a successful send, so a failed one can be tried again at a
  // later count.
  if (CData::LogEvent(name)) PlayerPrefs::SetString(marker, Today());
}
}  // namespace

// The milestones must stay in ascending order, since Bracket compares each with its successor. The
// count is 20 + 16 + 20 + 10 = 66.
const std::vector<double>& EvenAnalyticBase::fixTL() {
  static const std::vector<double> tl = [] {
    std::vector<double> v;
    for (int i = 1; i <= 20; ++i) v.push_back(i);
    for (int i = 25; i <= 100; i += 5) v.push_back(i);
    for (int i = 110; i <= 300; i += 10) v.push_back(i);
    for (double x : {320, 350, 370, 400, 420, 450, 470, 500, 600, 700}) v.push_back(x);
    assert(v.size() == 66);
    return v;
  }();
  return tl;
}

void EvenAnalyticBase::Init() {
  std::string key = RecordKey();
  std::shared_ptr<CashOutEvenData> shared = SharedRecords()[key].lock();
  if (!shared) {
    shared = std::make_shared<CashOutEvenData>(LoadRecord(key));
    SharedRecords()[key] = shared;
  }
  myData = shared;
  // Stored at once, so an unreadable record is replaced here and not only at the next count.
  StoreRecord(key, *myData);
}

// Takes the highest milestone not above v and builds the event name from it. With the tag
// "fly_rv_show_", 27 falls to 25 and gives fly_rv_show_0025 after fxTag; 1000 gives 0700, and a
// value below 1 gives no name. A jump from 24 to 31 yields 0030 and passes over 0025.
std::optional<std::string> EvenAnalyticBase::Bracket(double v) const {
  const auto& tl = fixTL();
  std::optional<size_t> found;
  for (size_t i = 0; i < tl.size(); ++i)
    if (tl[i] <= v && (i + 1 == tl.size() || tl[i + 1] > v)) found = i;
  if (!found) return std::nullopt;
  char num[32];
  std::snprintf(num, sizeof num, "%04lld", static_cast<long long>(tl[*found]));
  return fxTag + meTag + num + meTagEnd;
}

void EvenAnalyticBase::CheckMilestones() {
  assert(myData);
  if (send1) {
    if (auto name = Bracket(myData->totalNum)) {
      std::string marker = "CashOutCheck" + *name;
      if (!PlayerPrefs::HasKey(marker) && CData::LogEvent(*name)) PlayerPrefs::SetInt(marker, 1);
    }
  }
  if (send2) {
    if (auto name = Bracket(myData->nowNum)) SendDaily(*name);
  }
  // Works on the running total, unlike send2, but still sends a given name at most once a day.
  if (send3 && Ad::GamePlayer::Instance().is24NewPlayer()) {
    if (auto name = Bracket(myData->totalNum)) SendDaily(*name);
  }
}

// Needs the old time stamp to tell whether the day has changed, so callers update nowTimeStr
// afterwards. A total of 40 with 7 for the day, advanced by 1, becomes 41 and 8 on the same day,
// or 41 and 1 on a later one.
void AdvanceRecord(CashOutEvenData& d, double a) {
  if (d.nowTimeStr.substr(0, 10) == Today()) d.nowNum += a;
  else d.nowNum = a;
  d.totalNum += a;
}

void StoreRecord(const std::string& key, const CashOutEvenData& d) {
  nlohmann::ordered_json j;
  j["totalNum"] = d.totalNum;
  j["nowNum"] = d.nowNum;
  j["nowTimeStr"] = d.nowTimeStr;
  PlayerPrefs::SetString(key, j.dump());
}

bool EvenAnalyticBase::addTime(double a) {
  assert(myData);
  AdvanceRecord(*myData, a);
  CheckMilestones();
  myData->nowTimeStr = engine::Clock::NowLocal().ToString();
  StoreRecord(RecordKey(), *myData);
  return true;
}

bool EvenFamily::addTime(double a) {
  assert(!members_.empty());
  EvenAnalyticBase* first = members_.front()();
  // The members share this record, so advancing it through each of three members would count one
  // event three times.
  AdvanceRecord(*first->myData, a);
  for (auto get : members_) {
    EvenAnalyticBase* m = get();
    assert(m->myData == first->myData);
    m->CheckMilestones();
  }
  first->myData->nowTimeStr = engine::Clock::NowLocal().ToString();
  StoreRecord(first->RecordKey(), *first->myData);
  return true;
}

void EvenAnalyticBase::RegisterReset(void (*fn)()) { Resets().push_back(fn); }

void EvenAnalyticBase::ResetAll() {
  for (auto fn : Resets()) fn();
  Resets().clear();
  // With the map empty, the next Init for a key reads its record from PlayerPrefs again.
  SharedRecords().clear();
}

template <class T>
EvenAnalyticBase* Get() {
  return &T::Instance();
}

EvenFamily& RewardAdFamily() {
  static EvenFamily f({Get<RewardAdEA>, Get<RewardAd24EA>, Get<RewardAdDayEA>});
  return f;
}
EvenFamily& InterstitialAdFamily() {
  static EvenFamily f({Get<InterstitialAd24EA>, Get<InterstitialAdEA>, Get<InterstitialAdDayEA>});
  return f;
}
EvenFamily& GamePassFamily() {
  static EvenFamily f({Get<GamePassEA>, Get<GamePassNewPlayEA>, Get<GamePassDayEA>});
  return f;
}

}  // namespace Orvane::Analytics::CashOutCheck
