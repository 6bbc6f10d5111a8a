#pragma once
// The game scene's ways out of a level. Each game-scene load reports the level's start; each
// way out asks for an interstitial and loads its scene at once, without waiting for the ad.
#include "toolutil/Singleton.h"

class ButtonManager : public SceneSingleton<ButtonManager> {
 public:
  static constexpr int kMainScene = 0;
  static constexpr int kGameScene = 1;

  void Awake() override;

  // The game scene again: after a win the stored level has moved on, so this is the next one.
  void NextLevel();
  // Skips to the level after the stored one.
  void NextLeve2();
  // Leaves the level for the main scene; a level not yet won costs a heart and is reported
  // failed.
  void QuitGame();
  // Back to the main scene without cost.
  void QuitGame2();

 private:
  void Leave(int scene);
};
