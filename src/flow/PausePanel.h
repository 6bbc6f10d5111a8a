#pragma once
// The pause pop-up of a level: back to the board, or leave the level for a heart.
#include "platform/Object.h"
#include "platform/ui/Button.h"
#include "toolutil/UITemplate.h"

class PausePanel : public UITemplate {
 public:
  engine::Ref<engine::Button> Continue;  // closes the pop-up, the level goes on
  engine::Ref<engine::Button> Quit;      // ButtonManager::QuitGame

  void Start() override;
};
