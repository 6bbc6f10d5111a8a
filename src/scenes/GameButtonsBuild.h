#pragma once
#include "platform/GameObject.h"
#include "platform/ui/Button.h"

namespace scenes {

struct GameButtons {
  engine::Button* pause = nullptr;
  engine::Button* settings = nullptr;
};

// The game scene's own controls under `ui`: the ways out of a level (ButtonManager), the
// Pause and Settings buttons and the coin line.
GameButtons BuildGameButtons(engine::GameObject* ui);
// Their pop-ups, built after whatever they must cover (the booster bar among them).
void BuildGamePopups(engine::GameObject* ui, const GameButtons& buttons);

}  // namespace scenes
