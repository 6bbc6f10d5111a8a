#pragma once
// The booster shop, opened by a counted booster's button when none is left: a pack for 50
// coins (three swaps, or one bomb or rocket), or one booster for a rewarded video.
#include <string>

#include "board/GameModel.h"
#include "platform/GameObject.h"
#include "toolutil/UITemplate.h"

class PropsShopPanel : public UITemplate {
 public:
  static constexpr double kPackPrice = 50;

  // The booster on sale.
  GameModel PropsType = GameModel::Around;
  // The child "Icon": the pictures "bomb", "rocket", "swap" and the label "addOne".
  engine::GameObject* Icon = nullptr;

  void OnEnable() override;
  void Start() override;

  void Init(GameModel gameModel);
  void BuyProps();
  void AdProps();
  // Hides the shop (with the pop-up's shrink).
  void Close();

  // The money line's form of a coin amount: as a float prints by default (150, 12.5).
  static std::string MoneyText(double coins);
  // The ad position of a booster, "Props:" and its mode's name.
  static std::string AdPosition(GameModel m);

 private:
  void ShowMoney();
};
