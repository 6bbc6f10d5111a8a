#pragma once
#include "platform/GameObject.h"

namespace scenes {

// The settings pop-up ("Setting_Panel") under `ui`, hidden: music, sound and vibration
// switches, the hint and colour-blind switches and the language chooser.
engine::GameObject* BuildSettingPanel(engine::GameObject* ui);

}  // namespace scenes
