/*
 * Binds the introduction's close button to Play, which hides the panel and then starts the level
 * through CreateCube, or only hides it when there is no CreateCube instance.
 */
#include "flow/PropsIntroPanel.h"

#include "board/CreateCube.h"
#include "platform/GameObject.h"
#include "platform/Inspect.h"
#include "platform/ui/Button.h"

void PropsIntroPanel::Start() {
  if (engine::GameObject* close = gameObject()->FindChild("NovicTips/Close"))
    if (auto* b = close->GetComponent<engine::Button>()) b->onClick.AddListener([this] { Play(); });
}

void PropsIntroPanel::Play() {
  gameObject()->SetActive(false);
  if (CreateCube* cc = CreateCube::instance()) cc->StartGame();
}

ORBLINK_INSPECT_PANEL(PropsIntroPanel);
