#pragma once
#include "platform/GameObject.h"

namespace scenes {

// The game scene's own controls under `ui`: the ways out of a level (ButtonManager), the
// Pause and Settings buttons with their pop-ups, and the coin line.
void BuildGameButtons(engine::GameObject* ui);

}  // namespace scenes
