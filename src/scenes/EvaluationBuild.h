#pragma once
#include "platform/GameObject.h"

namespace scenes {

// The rating prompt, hidden, under `parent`.
engine::GameObject* BuildEvaluationPanel(engine::GameObject* parent);

}  // namespace scenes
