#pragma once
// The selected skin's assets, handed to the game scene's asset registry. This is the first
// skin only, until the skin shop can select others: four ball models, target icons with their
// tints and the background picture. It survives scene loads like the shop's own will.
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Resources.h"

class SkinSwitch : public engine::Component {
 public:
  // Set when a SkinSwitch wakes.
  static inline engine::Ref<SkinSwitch> instance;
  // The living instance, or a new one holding the first skin.
  static SkinSwitch* EnsureDefault();

  // Blue, green, red, yellow ball models (hidden templates under this object).
  std::vector<engine::GameObject*> SelectSkins;
  std::vector<engine::Sprite> SelectUITarget;
  std::vector<engine::Color> SelectUITargetColor;
  // Key colour of each ball model, in the order of SelectSkins: the pictures carry their own
  // shading, so the board takes the colour of lines and effects from here.
  std::vector<engine::Color> SelectBallColor;
  engine::Sprite BGImage;  // none: the background is the plain colour BGColor
  engine::Color BGColor{1, 1, 1, 1};
  // The background is plain black, so chain lines are drawn white.
  bool _whileLine = false;

  void Awake() override;
  void OnDestroy() override;

  // Fills the fields with the first skin's assets.
  void LoadDefaultSkin();
};
