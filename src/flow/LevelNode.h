#pragma once
// One level's node on the map: its number, its state pictures, and a press that starts the
// level when it is the player's current one (the same way as the start button).
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/Button.h"

class LevelNode : public engine::Component {
 public:
  engine::Ref<engine::Button> button;  // its own button
  int Level = 0;

  void Start() override;
  // The node now stands for `level`; only the current level's node takes a press.
  void Show(int level, bool current);
};
