#pragma once
#include "platform/GameObject.h"

namespace scenes {

// The victory panel under the game scene's UI root, hidden; with the rating prompt inside it.
engine::GameObject* BuildVictoryPanel(engine::GameObject* ui);

}  // namespace scenes
