#pragma once
// The main scene's manager: the money line at the top, the start button (the heart shop when
// no hearts are left, else the game scene), the chest button's star line and the music.
#include <string>

#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "toolutil/Singleton.h"

class MS_BtnMgr : public SceneSingleton<MS_BtnMgr> {
 public:
  // Above this many coins at once the line jumps to the total: the count-up stays bounded.
  static constexpr int MaxCountUpSteps = 1000;
  static constexpr float CountUpSeconds = 1.5f;

  engine::Ref<engine::Button> StartBtn;
  engine::Ref<engine::Text> MoneyText;
  engine::Ref<engine::GameObject> Chest;

  void Start() override;

  // The start button: the heart shop when the stored hearts are 0 or fewer, else the game.
  void OnStart();
  // Takes the price through the wallet; on success the line shows the new amount.
  bool SubMoneyCount(double SubMoney);
  void PlayMoneyAnim(double addMoney, bool credited = false);
  // Credits the coins at once (unless the caller already has), then counts them up on the line.
  engine::Routine MoneyCountAnim_IE(double addMoney, bool credited = false);
  // Credits the coins at once (unless the caller already has), then flies them to the line
  // and counts them up there.
  void GoldFly(double addMoney, bool credited = false);
  // The chest button's "stars/50".
  void RefreshStars();

  // The default number form the line shows after its first change (150, not 150.00).
  static std::string Whole(double v);
  static std::string TwoDecimals(double v);
};
