#pragma once
// The idle hint: when the board has waited for the player for a while, the longest chain the
// board's rules find pulses gently, one ball after another in link order, so the player sees
// both where it lies and which way it runs. Any touch ends it; a settled board starts the wait
// again. The stored switch (assist::HintOn) turns it off. It sits beside the board controller
// and only watches it: it never links, moves or recolours a ball.
#include <string>
#include <utility>
#include <vector>

#include "board/BoardRules.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Object.h"

class HintView : public engine::Component {
 public:
  // Seconds without a touch, on a board that takes input, before the hint shows.
  static constexpr float kIdleSeconds = 5.f;
  // One pulse: the balls swell a little and ease back.
  static constexpr float kPulseSeconds = 1.4f;
  static constexpr float kPulseGrow = 0.1f;
  // Steps of the longest-chain search (rules::LongestChain). A usual board is searched to the
  // end well within it; on a board of long one-colour runs it ends the search at about a
  // sixth of a millisecond, with a long chain found (bench/HintBench.cpp).
  static constexpr size_t kSearchBudget = 3000;

  // The hinted chain as (col, row) in link order; empty while no hint shows.
  const std::vector<std::pair<int, int>>& Cells() const { return cells_; }
  // The dump's "hint": [{"col":..,"row":..},...].
  std::string CellsJson() const;

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Show();
  void Clear();
  void Animate();

  float idle_ = 0;
  float shownFor_ = 0;
  // Seconds until a showing hint asks again whether a pop-up covers the board. A touch ends
  // the hint at once, so only a pop-up that opens by itself (a key, a timer) is looked for,
  // and a few frames late is soon enough; a hit test every frame was most of a hinting idle
  // frame.
  float coverCheckIn_ = 0;
  static constexpr float kCoverCheckSeconds = 0.25f;
  // A board without a chain is not searched again every frame: the rescue shuffle mends it
  // and input returns through a settle, which starts the wait over.
  bool searched_ = false;
  std::vector<std::pair<int, int>> cells_;
  struct Pulse {
    engine::Ref<engine::GameObject> ball;  // the ball's "_Cube", whose scale is pulsed
    engine::Vector3 restScale;
    engine::Ref<engine::GameObject> halo;
  };
  std::vector<Pulse> pulses_;
  std::vector<engine::Ref<engine::GameObject>> halos_;  // made once, reused
  rules::LongestChain search_;
};
