#pragma once
// The skin shop: wires the tab buttons and each skin page's buttons, buys with coins (which
// selects) and selects owned skins at no cost.
#include <array>
#include <string>

#include "platform/Component.h"
#include "skins/SkinView.h"
#include "skins/SkinViewData.h"

class SkinManager : public engine::Component {
 public:
  // Tab 1, 2 and 3's price, chosen by the text of the name before its first '_'.
  static constexpr std::array<float, 3> SkinMoney{250, 500, 800};

  SkinView* skinView = nullptr;
  SkinViewData viewData;
  SkinViewData::UpdateSkinView UpdateSkinView;
  std::string _prePageName;

  void Start() override;

  void ShowSkinView(int index);
  // Selects an owned skin.
  void OnClickBtn(const std::string& _skinName);
  // Buys and selects; too few coins changes nothing but the tip.
  void BuyOnClickBtn(const std::string& _skinName);
  // A tap on the card itself: selects an owned skin, buys another.
  void OnCardClick(const std::string& _skinName);
  static float GetSubMoney(const std::string& _skinName);
};
