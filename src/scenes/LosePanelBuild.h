#pragma once
#include "platform/GameObject.h"

namespace scenes {

// The lose panel ("LossPanel") under the game scene's UI root, hidden, with its two pages.
engine::GameObject* BuildLosePanel(engine::GameObject* ui);

}  // namespace scenes
