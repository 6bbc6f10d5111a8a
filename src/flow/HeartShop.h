#pragma once
// Sells hearts: one for a rewarded video, five for 50 coins. The object "HeartShop" under the
// main-scene manager; shown and hidden, never made anew.
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/Button.h"

class HeartShop : public engine::Component {
 public:
  static constexpr int HeartsForCoins = 5;
  static constexpr double HeartsPrice = 50;
  static constexpr float PointDegreesPerSecond = 90;

  engine::Ref<engine::Button> ad;   // one heart for a video
  engine::Ref<engine::Button> buy;  // five hearts for coins
  engine::Ref<engine::GameObject> Point;

  void Start() override;
  void Update() override;

  // The heart button: opens the shop unless the hearts are full.
  static void ShowHeartShop();
  void adbtns();
  void buybtns();
  void Hide();
};
