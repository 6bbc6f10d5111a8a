#pragma once
// Reward effects on the UI: coins that burst out and fly into a counter, a ribbon burst, and
// an image fade. Positions are canvas units of the 1080×1920 reference canvas; a target's
// position is where it shows on screen, so it may be a widget or a world object.
#include <functional>
#include <vector>

#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Resources.h"
#include "platform/Tween.h"
#include "platform/ui/Graphic.h"

class CATool {
 public:
  // Seconds: the time unit of the coin flight.
  static inline float EffectTime = 0.5f;
  static constexpr int kGoldCount = 50;
  static constexpr int kRibbonCount = 62;
  static constexpr int kRibbonCallAt = 22;

  // 50 coins burst from the middle of `parent` and fly into `target` (or burst and fade when
  // there is none); `call` runs once, when the last coin is done, and the effect's container
  // ("mask") goes with it. Returns the container.
  static engine::GameObject* CreatorGoldEffect(engine::GameObject* parent, const engine::Sprite& tex,
                                               std::function<void()> call, engine::GameObject* target);
  // 62 pieces, each a random sprite of `tex`; with a target `call` runs once 22 have arrived.
  static void CreateRibbonEffect(engine::GameObject* parent, const std::vector<engine::Sprite>& tex,
                                 std::function<void()> call, engine::GameObject* target);
  static engine::Tween ChangeFade(engine::Image* _image, float fromValue, float toValue, float duration);

  // The same helpers as Tool's.
  static engine::Vector3 PointVec2ToVec3(engine::Vector2 vec2, float z);
  static void YieldAniFinish(engine::Component* callObj, engine::Animator* ani, int layer,
                             const std::string& aniName, std::function<void()> action);
  template <class T>
  static T DeepCopy(const T& obj);
};

#include "toolutil/Tool.h"

template <class T>
T CATool::DeepCopy(const T& obj) {
  return Tool::DeepCopy(obj);
}
