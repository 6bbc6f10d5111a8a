/*
 * Fills the drop-down with the language labels, selects the current one, and from then on hands
 * the player's choices to LanguageManager.
 */
#include "toolutil/LanguageDropdown.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "toolutil/LanguageManager.h"

void LanguageDropdown::Start() {
  if (!_setLanguageBtn) _setLanguageBtn = gameObject()->GetComponent<engine::Dropdown>();
  engine::Dropdown* dd = _setLanguageBtn.get();
  if (!dd) {
    engine::Log::Error("LanguageDropdown on " + gameObject()->name() + " has no drop-down");
    return;
  }
  // Old options must go, because an option's index is used directly as the LanguageType value,
  // both for the selection and in the handler.
  dd->options.clear();
  for (int i = 0; i < LanguageTypes::Count; ++i)
    dd->options.emplace_back(LanguageTypes::ChooserLabel(static_cast<LanguageType>(i)));
  // The handler comes after the initial selection, so that selection stores nothing.
  dd->onValueChanged = nullptr;
  dd->SetValue(LanguageTypes::Index(LanguageManager::Instance()->LanguageType()));
  dd->onValueChanged = [](int index) {
    if (auto t = LanguageTypes::FromValue(index)) LanguageManager::Instance()->SetLanguage(*t);
  };
}
