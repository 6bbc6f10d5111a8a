#include "scenes/SceneHooks.h"

#include "platform/ui/Button.h"
#include "toolutil/MusicUtil.h"

namespace scenes {

void InstallHooks() {
  // Every button press plays the button sound unless its panel says otherwise.
  engine::Button::onAnyClick() = [](engine::Button&) {
    MusicUtil::Instance()->PlayEffectMusic("tap_button");
  };
}

}  // namespace scenes
