#pragma once
#include "platform/GameObject.h"
#include "platform/ui/Button.h"

namespace scenes {

// The settings pop-up ("Setting_Panel") under `ui`, hidden: music, sound and vibration
// switches, the hint and colour-blind switches and the language chooser with the language's
// badge. A tap on `opener` shows it.
engine::GameObject* BuildSettingPanel(engine::GameObject* ui, engine::Button* opener);

}  // namespace scenes
