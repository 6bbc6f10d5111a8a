#pragma once
// The toast template and the loading indicator, on a canvas of their own above every panel.
// Both scenes carry one.
#include "platform/GameObject.h"

namespace scenes {
engine::GameObject* BuildTipsView();
}  // namespace scenes
