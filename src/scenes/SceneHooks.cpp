#include "scenes/SceneHooks.h"

#include "platform/ui/Button.h"
#include "toolutil/MusicUtil.h"

namespace scenes {

void InstallHooks() {
  // Every button press plays the button sound unless the button names its own (or none).
  engine::Button::defaultClickSound() = "tap_button";
  engine::Button::playClickSound() = [](const std::string& clip) {
    MusicUtil::Instance()->PlayEffectMusic(clip);
  };
}

}  // namespace scenes
