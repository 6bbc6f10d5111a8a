#pragma once
// The coin line of the game scene: shows the wallet, follows every spend, and lets earned
// coins fly in before they are counted up on it.
//
// Earned coins are credited to the wallet before anything flies: a flight's end is never
// awaited for the coins themselves, so leaving the scene mid-flight loses none.
#include <string>

#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/ui/Graphic.h"
#include "toolutil/Singleton.h"

class MoneyDisplay : public SceneSingleton<MoneyDisplay> {
 public:
  static constexpr float kCountSeconds = 1.5f;
  static constexpr int kMaxSteps = 1000;  // above this the new amount shows in one step

  engine::Text* MoneyText = nullptr;  // its parent also holds the coin picture "icon"

  void Start() override;
  void Update() override;

  // Shows the wallet's amount now.
  void Refresh();
  // Credits the coins, then flies 50 coins from the middle of the screen into the line and
  // counts them up on it.
  void GoldFly(double addMoney);
  // Credits the coins and counts them up at once.
  void PlayMoneyAnim(double addMoney);

  // The amount the line shows (during a count-up, the step it has reached).
  double Shown() const { return shown_; }
  static std::string FormatCoins(double coins);

 private:
  engine::Routine CountUp(double from, double to);
  void Show(double v);

  double shown_ = 0;
  // True from a credit until its count-up has finished: the line lags the wallet on purpose.
  bool animating_ = false;
  engine::RoutineHandle counting_;
};
