#pragma once
// The main scene's bottom bar: three pages side by side on one strip (the coin shop to the
// left of home, the skin shop to the right) that the bar's buttons slide between, with the
// active page's icon raised and highlighted and the start button shown only on home.
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

class SwitchPage : public engine::Component {
 public:
  static constexpr int HomeIndex = 0, SkinIndex = -1, ShopIndex = 1;
  // The active icon stands this far above the others (the bar is 200 units tall).
  static constexpr float IconRise = 36;
  static constexpr float IconSeconds = 0.5f, SlideSeconds = 1.f;

  engine::Ref<engine::Button> HomeBtn, SkinBtn;
  std::vector<engine::Ref<engine::Button>> ShopBtns;  // every button that opens the coin shop
  engine::Ref<engine::GameObject> HomeIcon, SkinIcon, ShopIcon;
  engine::Ref<engine::GameObject> MainPage, ShopPage, SkinPage;
  engine::Ref<engine::GameObject> AllPage;   // the strip holding the three pages
  engine::Ref<engine::GameObject> BGCanvas;  // its width is the page width
  engine::Ref<engine::GameObject> MoveImage;  // the highlight under the active icon
  engine::Ref<engine::GameObject> PlayBtn;
  engine::Ref<engine::GameObject> PreTransform;  // the active icon

  void Start() override;
  void OnDestroy() override;

  void OnClickBtn(engine::GameObject* icon, int index);
  // The page the strip is on or sliding to: HomeIndex, SkinIndex or ShopIndex.
  int CurrentIndex() const { return index_; }
  static SwitchPage* Current();

 private:
  float PageWidth() const;
  void Highlight(engine::GameObject* icon, bool on);
  static float XUnder(engine::RectTransform* highlight, engine::GameObject* icon);
  int index_ = HomeIndex;
  engine::Tween slide_, move_;
};
