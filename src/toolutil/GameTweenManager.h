#pragma once
// Tweens that are paused, resumed or killed together (a pause menu freezing its animations).
// Handles of dead tweens stay harmless in the list until TempUpdate sweeps them out.
#include <vector>

#include "platform/Tween.h"

class GameTweenManager {
 public:
  static GameTweenManager& Instance();

  // An empty handle (one that never named a tween) is ignored.
  static void AddTween(engine::Tween tween);
  static void RemoveTween(engine::Tween tween);
  static void PauseTween();   // time scale 0 for every registered tween
  static void ResumeTween();  // time scale 1
  // Drops the tweens that have died, from the last to the first.
  static void TempUpdate();
  // Kills every registered tween without completing it, from the last to the first.
  static void ClearTween();

  static inline std::vector<engine::Tween> _GameTween;
};
