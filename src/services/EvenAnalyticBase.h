#pragma once
// Counted events: stored running totals of player actions that send a milestone event once
// when the total, the day's count or a new player's first-day total reaches a threshold.
//
// The members of one family (the rewarded-video, interstitial and level-pass counters) share
// one stored record under one key. They share it in memory too, so one action counts once for
// the family and every member checks its own milestones against the same total and day count
// (the first reward sends fly_rv_show_0001, fly_rv_show_0001_in24hours and fly_rv_show_0001_day).
// A milestone is marked only when its event really went out.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Orvane::Analytics::CashOutCheck {

struct CashOutEvenData {
  double totalNum = 0;
  double nowNum = 0;
  std::string nowTimeStr;  // "yyyy-MM-dd HH:mm:ss", local time of the last update
  double TotalNum() const { return totalNum; }
  double NowNum() const { return nowNum; }
  const std::string& NowTimeStr() const { return nowTimeStr; }
};

class EvenAnalyticBase {
 public:
  virtual ~EvenAnalyticBase() = default;

  std::string prefsTag = "CashOutCheck";
  std::string fxTag;
  std::string meTag;
  std::string meTagEnd;
  bool send1 = false;  // total milestones, each sent once ever
  bool send2 = false;  // day-count milestones, each at most once a day
  bool send3 = false;  // total milestones within the player's first day, each at most once a day
  // The record, shared with every member of the family (same record key).
  std::shared_ptr<CashOutEvenData> myData;

  static const std::vector<double>& fixTL();

  // Loads the record (or makes one) and writes it back.
  void Init();
  // Counts `a` for a counter that stands alone; family members count through their family.
  bool addTime(double a);
  std::string getMyTag() const { return fxTag + meTag; }
  std::string RecordKey() const { return prefsTag + fxTag + meTag; }
  // The milestone name of the bracket holding `v`, or none below the first threshold.
  std::optional<std::string> Bracket(double v) const;
  // Sends this member's due milestones for the current record.
  void CheckMilestones();

  // Forgets every instance and shared record (tests, a new data dir); the next use reloads.
  static void ResetAll();

 protected:
  static void RegisterReset(void (*fn)());
};

// One lazily created instance per counter class.
template <class T>
class Counted : public EvenAnalyticBase {
 public:
  static T& Instance() {
    if (!instance_) {
      instance_.reset(new T());
      instance_->Init();
      RegisterReset([] { instance_.reset(); });
    }
    return *instance_;
  }

 private:
  static inline std::unique_ptr<T> instance_;
};

// The members of one family, counted together in their fixed order.
class EvenFamily {
 public:
  explicit EvenFamily(std::vector<EvenAnalyticBase* (*)()> members) : members_(std::move(members)) {}
  // One action: the shared record advances once, then each member checks its milestones.
  bool addTime(double a);

 private:
  std::vector<EvenAnalyticBase* (*)()> members_;
};

// Advances a record by `a` (day rollover, total) and stamps it, without milestones or storing.
void AdvanceRecord(CashOutEvenData& d, double a);
void StoreRecord(const std::string& key, const CashOutEvenData& d);

}  // namespace Orvane::Analytics::CashOutCheck
