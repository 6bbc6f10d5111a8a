#pragma once
// The four booster buttons of the game scene. The single ball is free and always there; the
// bomb, the rocket and the swap unlock at levels 8, 15 and 25 with three free ones, are
// counted and stored, arm the board with a tips panel that explains them, are charged when
// the board has used one, and open the booster shop when none is left. The first game at an
// unlock level shows that booster's introduction before the level starts.
#include <array>
#include <string>
#include <vector>

#include "board/GameModel.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "toolutil/Singleton.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class PropsButton : public SceneSingleton<PropsButton> {
 public:
  // The child "Props" that holds the four buttons.
  engine::GameObject* PopsParent = nullptr;
  engine::Button* SingleDestory_btn = nullptr;
  engine::Button* AroundDestory_btn = nullptr;
  engine::Button* SameRowColDestory_btn = nullptr;
  engine::Button* Swap_btn = nullptr;
  // The child "Tips": the panel shown while a counted booster is armed.
  engine::GameObject* Tips = nullptr;
  std::vector<engine::Sprite> Icons;  // given in the scene; not used
  // The child "Shop", which carries the booster shop.
  engine::GameObject* ShopPanel = nullptr;
  // Boosters held; 0 until the booster is unlocked and loaded.
  int AroundDestory = 0;
  int SameRowColDestory = 0;
  int Swap = 0;
  // Children 0, 1 and 2: the locks over the bomb, rocket and swap buttons. Set in the scene.
  engine::GameObject* PropsMask = nullptr;
  // The tips panel's description line. Set in the scene.
  engine::Text* ContentText = nullptr;
  // The descriptions of the bomb, the rocket and the swap. Fixed English, not translated.
  std::array<std::string, 3> ContextStr{"Destroy all blocks around the bomb",
                                        "Destroy an entire Col + Row", "Swap all objects"};
  // The body of the introduction panel (its parent is the panel), with the children "Icon"
  // (icons "bomb", "rocket", "swap") and "ContentText". Set in the scene.
  engine::GameObject* NovicTips = nullptr;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void CheckIsShowPropsBtn();
  void UpdatePropsCount(GameModel PropsType, int Count);
  void InitBtnInfo(int PropCount, engine::GameObject* btn);
  void SingleDestory_func();
  void AroundDestory_func();
  void SameRowColDestory_func();
  void Swap_btn_func();
  void ShowTips(GameModel gameModel);
  // The board has applied the booster: hide the tips, back to Normal, charge one.
  void CloseTips(GameModel gameModel);
  // The introduction of a booster unlocked at exactly this level and never introduced; true
  // when it is shown (its close control then starts the level).
  bool ShowNocieTips();
  void ShowShopPanel(GameModel gameModel);

  // The boosters' fixed facts, for the shop and the tests.
  struct Kind {
    GameModel model;
    const char* countKey;
    const char* flagKey;
    int unlockLevel;
    const char* icon;
    int pack;  // boosters in one shop pack
  };
  static const Kind* KindOf(GameModel m);
  // What the tips panel can say in this scene: the descriptions of the boosters unlocked at
  // the stored level, in the order bomb, rocket, swap.
  std::vector<std::string> UnlockedDescriptions() const;
  // The description the introduction gives in this scene: the booster unlocked at exactly the
  // stored level, whether or not it has been introduced; empty below, between and past those.
  std::string IntroductionHere() const;
  static constexpr int kFreeOnUnlock = 3;
  int CountOf(GameModel m) const;

 private:
  // The tips panel's own close: disarms without charging.
  void CancelTips();
  // The counted button of a booster, and its lock's index under PropsMask.
  engine::Button* ButtonOf(GameModel m) const;
  int* CountField(GameModel m);
  void ArmCounted(GameModel m);
  bool BoardTakesInput() const;
  // The slot's "Armed" glow behind a booster's button, shown or hidden.
  void ShowArmed(GameModel m, bool shown);
  GameModel shownArmed_ = GameModel::Normal;
};
