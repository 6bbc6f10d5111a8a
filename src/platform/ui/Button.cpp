#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace engine {

std::string& Button::defaultClickSound() {
  static std::string clip;
  return clip;
}

std::function<void(const std::string&)>& Button::playClickSound() {
  static std::function<void(const std::string&)> play;
  return play;
}

void ClickEvent::Invoke() const {
  // A listener may add or remove listeners (or destroy the button): call over a copy.
  auto copy = listeners;
  for (auto& fn : copy)
    if (fn) fn();
}

void Button::OnPointerDown() {
  if (!interactable) return;
  pressed_ = true;
  Vector3 s = transform().localScale();
  restScale_ = s.x;
  transform().SetLocalScale(s * pressedScale);
}

void Button::OnPointerUp(bool click) {
  if (pressed_) {
    Vector3 s = transform().localScale();
    float k = s.x != 0 ? restScale_ / s.x : 1.f;
    transform().SetLocalScale(s * k);
    pressed_ = false;
  }
  if (click) Click();
}

void Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return;
  Ref<Button> self = this;
  const std::string& clip = clickSound ? *clickSound : defaultClickSound();
  if (auto& play = playClickSound(); play && !clip.empty()) play(clip);
  if (self) onClick.Invoke();
}

void Dropdown::Start() {
  Button* b = gameObject()->GetComponent<Button>();
  if (!b) b = gameObject()->AddComponent<Button>();
  b->onClick.AddListener([this] { isShown() ? Hide() : Show(); });
  RefreshCaption();
}

void Dropdown::RefreshCaption() {
  if (captionText && value >= 0 && size_t(value) < options.size()) captionText->text = options[size_t(value)];
}

void Dropdown::SetValue(int v) {
  if (options.empty()) return;
  v = std::clamp(v, 0, int(options.size()) - 1);
  bool changed = v != value;
  value = v;
  RefreshCaption();
  if (changed && onValueChanged) onValueChanged(v);
}

void Dropdown::Show() {
  if (list_) return;
  list_ = GameObject::Create("Dropdown List", gameObject());
  auto* rt = list_->AddComponent<RectTransform>();
  auto* own = gameObject()->GetComponent<RectTransform>();
  float width = own ? own->rectSize().x : 400;
  float height = itemHeight * float(options.size());
  rt->anchorMin = rt->anchorMax = {0.5f, 0};
  rt->pivot = {0.5f, 1};
  rt->sizeDelta = {width, height};
  auto* bg = list_->AddComponent<Image>();
  bg->color = {0.12f, 0.12f, 0.2f, 0.96f};
  for (size_t i = 0; i < options.size(); ++i) {
    GameObject* item = GameObject::Create("Item " + std::to_string(i) + ": " + options[i], list_);
    auto* irt = item->AddComponent<RectTransform>();
    irt->anchorMin = {0, 1};
    irt->anchorMax = {1, 1};
    irt->pivot = {0.5f, 1};
    irt->anchoredPosition = {0, -itemHeight * float(i)};
    irt->sizeDelta = {0, itemHeight};
    auto* img = item->AddComponent<Image>();
    img->color = int(i) == value ? Color{0.3f, 0.45f, 0.9f, 1} : Color{0, 0, 0, 0.01f};
    GameObject* label = GameObject::Create("Item Label", item);
    label->AddComponent<RectTransform>()->Stretch(8);
    auto* t = label->AddComponent<Text>();
    t->text = options[i];
    t->fontSize = itemHeight * 0.45f;
    auto* ib = item->AddComponent<Button>();
    int index = int(i);
    ib->onClick.AddListener([this, index] {
      SetValue(index);
      Hide();
    });
  }
}

void Dropdown::Hide() {
  if (!list_) return;
  GameObject::Destroy(list_);
  list_ = nullptr;
}

}  // namespace engine
