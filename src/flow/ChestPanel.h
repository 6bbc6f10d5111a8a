#pragma once
// The star chest: every 50 stars open one. It shakes for a second, then shows 10 to 59 coins
// and, one time in four, a booster whose introduction the player has seen; the player claims
// them, or claims them twice over for a rewarded video.
//
// The stars stay stored until the reward is claimed, and the drawn reward is stored as soon as
// it shows ("ChestReward", JSON), so leaving or a crash while the panel is open loses neither:
// the next opening shows the same reward. Claiming takes the stars, credits the coins and the
// boosters and forgets the drawn reward in one go; the coin fly-in only shows what was added.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/Tween.h"

class ChestPanel : public engine::Component {
 public:
  static constexpr int baseStar = 50;
  static inline const std::string PendingKey = "ChestReward";

  // The component stays on an object that is always active (so the state dump can ask it);
  // the pop-up the player sees is its child View, shown and hidden.
  engine::Ref<engine::GameObject> View;
  engine::Ref<engine::GameObject> Chest;      // the chest button; "BG/Text" shows the stars
  engine::Ref<engine::GameObject> ChestAnim;  // the chest picture that shakes
  int range = 1;
  std::vector<std::string> _rewardKey;
  engine::Ref<engine::GameObject> grid;       // "Gold" (with "Gold/Text"), "Prop1".."Prop3"
  std::vector<std::string> RewardKeys;
  int AddGold = 0;

  void Start() override;
  void OnDestroy() override;

  // The chest button: opens the chest when 50 stars are stored.
  void ShowView();
  void OnclickGetReward();
  void OnclickGetDoubleReward();
  void GetReward(int Mun);
  engine::Routine ChestAnimFunc();
  void PlayScaleAnim(engine::GameObject* tra);
  bool Shown() const;

  // The booster pool from the introductions seen: "Prop1" after the bomb's, and so on.
  static std::vector<std::string> RewardPool();
  std::string DumpJson() const;

 private:
  void Opening();
  void Closing();
  engine::GameObject* Btns() const;
  void Reveal();
  // The stored drawn reward, if it is readable.
  bool LoadPending();
  void StorePending() const;
  engine::GameObject* Picture(const std::string& key) const;
  engine::Tween shakeMove_, shakeTurn_;
};
