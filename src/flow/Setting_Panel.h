#pragma once
// The settings pop-up: switches for music, sound effects and vibration, which the audio
// manager holds and stores, and for the board's two aids (the idle hint and the colour-blind
// symbols), stored by assist. The panel only shows and flips them.
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "toolutil/UITemplate.h"

class Setting_Panel : public UITemplate {
 public:
  // Each has the children "Click_btn" (a button), "On" and "Off".
  engine::GameObject* Music = nullptr;
  engine::GameObject* Sound = nullptr;
  engine::GameObject* Shake = nullptr;
  engine::GameObject* Hint = nullptr;
  engine::GameObject* Symbols = nullptr;
  engine::Button* Music_btn = nullptr;
  engine::Button* Sound_btn = nullptr;
  engine::Button* Shake_btn = nullptr;
  engine::Button* Hint_btn = nullptr;
  engine::Button* Symbols_btn = nullptr;

  void Start() override;

  void SetMusicSwitch();
  void SetSoundSwitch();
  void SetShakeSwitch();
  void SetHintSwitch();
  void SetSymbolsSwitch();

 private:
  // Binds one switch and shows its state.
  engine::Button* Bind(engine::GameObject* row, void (Setting_Panel::*flip)(), bool on);
  static void ShowState(engine::GameObject* row, bool on);
};
