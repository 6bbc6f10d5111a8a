#pragma once
// Colour-blind symbols: a shape of its own on every ball of each colour (drop, leaf, heart,
// star) and on the colour target icons, while the player's switch is on (assist::SymbolsOn);
// while it is off the component costs an idle frame nothing.
// The symbol is a child of the ball's picture ("_Cube"), so it goes wherever the picture goes
// (the chain pulse, the hint, the fall, the pool) over whatever picture the skin draws. It sits
// beside the board controller and follows the board every frame: balls come and go with the
// pool, and a dimmed ball's symbol dims with it.
#include <array>
#include <vector>

#include "board/CubeColor.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/Resources.h"

class ColourSymbols : public engine::Component {
 public:
  // The symbol's side as a share of the ball's picture: large enough to read at 540 x 960,
  // small enough to leave the skin's colour around it.
  static constexpr float kBallShare = 0.5f;
  // Side of the symbol on a target icon, in reference-canvas pixels (the icon is 112).
  static constexpr float kTargetBadge = 58.f;

  // The symbol picture of a ball colour (Blue..Yellow); none for every other value.
  static engine::Sprite SymbolOf(CubeColor colour);

  void Awake() override;
  void LateUpdate() override;

 private:
  void SyncBalls(bool on);
  void SyncTargets(bool on);

  std::array<engine::Sprite, 4> sprites_;
  // Every symbol made in this scene, on balls (in play or in the pool) and target icons.
  std::vector<engine::Ref<engine::GameObject>> made_;
  bool anyShown_ = false;
};
