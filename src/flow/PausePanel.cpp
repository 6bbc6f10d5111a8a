/*
 * Wires the two pause buttons: Continue closes the pop-up through a Ref checked at click time,
 * Quit goes to ButtonManager; unset buttons are skipped.
 */
#include "flow/PausePanel.h"

#include "flow/ButtonManager.h"
#include "platform/Inspect.h"

void PausePanel::Start() {
  UITemplate::Start();
  engine::Ref<PausePanel> self = this;
  if (engine::Button* b = Continue.get()) b->onClick.AddListener([self] {
    if (PausePanel* p = self.get()) p->Close();
  });
  if (engine::Button* b = Quit.get()) b->onClick.AddListener([] { ButtonManager::instance()->QuitGame(); });
}

ORBLINK_INSPECT_PANEL(PausePanel);
