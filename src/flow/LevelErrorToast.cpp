/*
 * Builds a message box in code, a canvas with a dark centred panel and white text, and sets it to
 * remove itself after a fixed time.
 */
#include "flow/LevelErrorToast.h"

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace flow {

using namespace engine;

void ShowLevelErrorToast(const std::string& text) {
  static const std::string kName = "LevelErrorToast";
  // A new message replaces the one still up instead of lying over it.
  if (GameObject* old = GameObject::Find(kName)) GameObject::Destroy(old);

  GameObject* root = GameObject::Create(kName);
  // Lets the message outlive a scene change made right after the error.
  GameObject::DontDestroyOnLoad(root);
  auto* canvas = root->AddComponent<Canvas>();
  // Draws above canvases with a lower order.
  canvas->sortingOrder = 1000;
  root->AddComponent<RectTransform>()->Stretch();

  GameObject* panel = GameObject::Create("Panel", root);
  auto* rt = panel->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
  rt->sizeDelta = {900, 220};
  auto* bg = panel->AddComponent<Image>();
  bg->sprite = Resources::LoadSprite("Sprites/UI/panel_dark");
  bg->color = {1, 1, 1, 0.92f};
  bg->raycastTarget = false;

  GameObject* label = GameObject::Create("Text", panel);
  label->AddComponent<RectTransform>()->Stretch(30);
  auto* t = label->AddComponent<Text>();
  t->text = text;
  t->fontSize = 52;
  t->color = Color::white();

  // Destroying the root after the delay takes the panel and text with it.
  GameObject::Destroy(root, kLevelErrorToastSeconds);
}

}  // namespace flow
