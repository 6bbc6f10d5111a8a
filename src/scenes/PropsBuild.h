#pragma once
#include "platform/GameObject.h"

namespace scenes {

// The booster bar along the bottom of the game scene with its locks, the tips panel shown
// while a booster is armed, the booster shop and the booster introduction, all under one
// "PropsButton" object of the UI root `ui`.
void BuildProps(engine::GameObject* ui);

}  // namespace scenes
