#pragma once
// The rating prompt: one to five stars; four or five send the player to the game's store page,
// fewer only close the prompt. Shown by the victory panel in place of an interstitial on some
// won levels.
#include <vector>

#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "toolutil/UITemplate.h"

class EvaluationScript : public UITemplate {
 public:
  static constexpr int kStoreFrom = 4;  // ratings from here on open the store page

  engine::GameObject* Evaluation_Starts = nullptr;  // its children are the star buttons, in order
  std::vector<engine::Button*> buttons_group;
  engine::Button* Confirm_btn = nullptr;
  engine::Button* Close_btn = nullptr;
  int PreCount = 0;

  void Start() override;
  void OnEnable() override;

  // Exactly the first Count stars filled afterwards (Count 1..5).
  void Evaluation(int Count);
  void Confirm();

 private:
  void Reset();
  void Fill(int index, bool on);
};
