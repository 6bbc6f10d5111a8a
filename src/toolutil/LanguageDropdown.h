#pragma once
// The language chooser: a drop-down with one option per language, in LanguageType order,
// showing the current language. Choosing an option sets that language; showing the current
// one at start sets nothing, so opening a scene never stores a choice the player did not make.
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/Button.h"

class LanguageDropdown : public engine::Component {
 public:
  engine::Ref<engine::Dropdown> _setLanguageBtn;  // the object's own drop-down when empty
  void Start() override;
};
