#pragma once
// The booster introduction: shown instead of starting the level the first time a booster's
// unlock level is played (PropsButton fills it); its Play button hides it and starts the level.
#include "platform/Component.h"

class PropsIntroPanel : public engine::Component {
 public:
  void Start() override;
  void Play();
};
