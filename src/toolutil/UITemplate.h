#pragma once
// The base of pop-up panels: each time the panel is shown its content grows from half size,
// and its close button shrinks it back before the panel is hidden.
//
// Derived panels that override OnEnable or Start call these first.
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/Tween.h"
#include "platform/ui/Button.h"

class UITemplate : public engine::Component {
 public:
  static constexpr float kClosedScale = 0.5f;
  static constexpr float kAnimSeconds = 0.3f;

  engine::Ref<engine::GameObject> _all;  // the content root the animation scales
  engine::Ref<engine::Button> _colseBtn;

  void OnEnable() override;
  void Start() override;

  // What the close button does: plays "DL_Btn", shrinks, then hides the panel.
  void Close();

 private:
  // The one open or close animation running, so a new one replaces it: a panel shown again
  // while it shrinks is not hidden by the old shrink finishing.
  engine::Tween _anim;
};
