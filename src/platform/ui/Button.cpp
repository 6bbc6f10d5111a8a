/*
 * Handles presses and clicks on buttons, and builds a dropdown out of them. A press shrinks the
 * button, the release restores it, and a click plays a sound before calling the listeners.
 * Dropdown listens to the button on its own object to open and close a list made anew each time,
 * whose rows are buttons that set the value and close the list.
 */
#include "platform/ui/Button.h"

#include <algorithm>
#include <cmath>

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

// While no function is set here, clicks make no sound.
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

// The scale is restored even if the button was disabled during the press; Click makes its own
// check.
void Button::OnPointerUp(bool click) {
  if (pressed_) {
    Vector3 s = transform().localScale();
    // Scales back by a ratio, so all axes keep their proportions: at rest 1 and pressed 0.9, k is
    // 1 / 0.9. An x of 0 has no ratio, and the scale is left as it is.
    float k = s.x != 0 ? restScale_ / s.x : 1.f;
    transform().SetLocalScale(s * k);
    pressed_ = false;
  }
  if (click) Click();
}

void Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return;
  // The sound callback is outside code and could destroy this button, so the reference is tested
  // again before onClick is touched.
  Ref<Button> self = this;
  // A clip set on the button wins even when empty, which silences that one button.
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

// Out-of-range values are clamped: with 3 options, 7 becomes 2. The value and caption are updated
// before the callback, which runs only on a real change.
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
  // The list opens under the caption, or over it where the screen has no room below (the
  // language chooser sits low on its panel and has eighteen options); where neither side
  // holds it, on the roomier side with rows as low as that side allows.
  float rowHeight = itemHeight;
  bool upwards = false;
  if (own && !options.empty()) {
    const Rect r = own->CanvasRect();
    const RectTransform* screen = own->canvas() ? own->canvas()->gameObject()->GetComponent<RectTransform>() : nullptr;
    const Rect view = screen ? screen->CanvasRect() : Rect{0, 0, 1080, 1920};
    // Canvas units per unit of the list, which the caption's ancestors may scale.
    const float scale = own->rectSize().y > 0 ? r.h / own->rectSize().y : 1.f;
    // Free space under and over the caption, with y growing upwards, divided by the scale so that
    // it compares with row heights.
    const float below = (r.y - view.y) / scale, above = (view.y + view.h - r.y - r.h) / scale;
    const float needed = itemHeight * float(options.size());
    if (needed > below) {
      // With 300 below, 1540 above and 18 rows of 60, the 1080 needed fits above and rows stay 60.
      // Rows of 100 need 1800, which fits neither side; above is roomier, so they shrink to
      // floor(1540 / 18) = 85.
      upwards = needed <= above || above > below;
      rowHeight = std::min(itemHeight, std::floor((upwards ? above : below) / float(options.size())));
    }
  }
  float height = rowHeight * float(options.size());
  // The list hangs on the caption's near edge and its pivot is the opposite one, so it grows away
  // from the caption.
  rt->anchorMin = rt->anchorMax = {0.5f, upwards ? 1.f : 0.f};
  rt->pivot = {0.5f, upwards ? 0.f : 1.f};
  rt->sizeDelta = {width, height};
  auto* bg = list_->AddComponent<Image>();
  bg->color = {0.12f, 0.12f, 0.2f, 0.96f};
  for (size_t i = 0; i < options.size(); ++i) {
    GameObject* item = GameObject::Create("Item " + std::to_string(i) + ": " + options[i], list_);
    auto* irt = item->AddComponent<RectTransform>();
    irt->anchorMin = {0, 1};
    irt->anchorMax = {1, 1};
    irt->pivot = {0.5f, 1};
    // Rows are placed from the list's top edge downwards, so the first option is on top in both
    // directions.
    irt->anchoredPosition = {0, -rowHeight * float(i)};
    irt->sizeDelta = {0, rowHeight};
    auto* img = item->AddComponent<Image>();
    img->color = int(i) == value ? Color{0.3f, 0.45f, 0.9f, 1} : Color{0, 0, 0, 0.01f};
    GameObject* label = GameObject::Create("Item Label", item);
    label->AddComponent<RectTransform>()->Stretch(8);
    auto* t = label->AddComponent<Text>();
    t->text = options[i];
    t->fontSize = rowHeight * 0.45f;
    auto* ib = item->AddComponent<Button>();
    int index = int(i);
    ib->onClick.AddListener([this, index] {
      // Hide destroys the row whose click is still running; that works because ClickEvent::Invoke
      // calls a copy of the listener.
      SetValue(index);
      Hide();
    });
  }
}

void Dropdown::Hide() {
  if (!list_) return;
  GameObject::Destroy(list_);
  // Clearing the pointer lets the next Show build a list from the options as they are then.
  list_ = nullptr;
}

}  // namespace engine
