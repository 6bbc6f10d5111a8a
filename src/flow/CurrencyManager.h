#pragma once
// The player's coins, present wherever coins are spent or earned. Each scene's instance loads
// the amount when it is created and writes it on every change, so the amount travels between
// scenes only through the store.
//
// Money is a double, not a float: every whole amount the game can reach (prices, rewards,
// purchased bundles) stays exact to 2^53 coins, where a float starts rounding at 2^24. The store
// has always kept the value as a double under the float kind, so saves written before read the
// same.
#include "toolutil/Singleton.h"

class CurrencyManager : public SceneSingleton<CurrencyManager> {
 public:
  void Awake() override;

  // Money += Addcount, stored. A non-finite amount is refused (logged): it would poison the
  // stored total for good.
  void AddMoneyCount(double Addcount);
  double GetMoneyCount() const { return Money; }
  // All or nothing: true and the price taken when it is at most what is held; otherwise false
  // and nothing changes. A negative or non-finite price is refused as well, since taking it
  // would hand out coins.
  bool SubMoneyCount(double Subcount);

  // Re-reads the store (tests, and a scene that changed the amount behind this instance).
  void Reload();

  double Money = 0;

 private:
  void Store();
};
