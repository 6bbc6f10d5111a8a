#pragma once
// Buttons and drop-downs. A click is a press and release over the same button without the
// pointer having dragged a scroll view in between.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace engine {

class Graphic;
class Text;

struct ClickEvent {
  void AddListener(std::function<void()> fn) { listeners.push_back(std::move(fn)); }
  void RemoveAllListeners() { listeners.clear(); }
  void Invoke() const;
  std::vector<std::function<void()>> listeners;
};

class Button : public Component {
 public:
  ClickEvent onClick;
  bool interactable = true;
  // The pressed look: the object shrinks to this scale while held, the target darkens.
  float pressedScale = 0.94f;
  Graphic* targetGraphic = nullptr;  // the object's own graphic when null

  bool pressed() const { return pressed_; }
  // Pointer moments from the event system.
  void OnPointerDown();
  void OnPointerUp(bool click);
  void Click();  // as if tapped (scripts and tests)

  // The sound of a click, played before the listeners. Unset: the game's default button
  // sound (defaultClickSound); a clip name: that clip instead; empty: silent (for a button
  // whose handler plays its own sound). One button, one sound, never two.
  std::optional<std::string> clickSound;
  static std::string& defaultClickSound();
  // How a click sound is played; the game plugs its audio in here.
  static std::function<void(const std::string& clip)>& playClickSound();

 private:
  bool pressed_ = false;
  float restScale_ = 1;
};

// A caption that opens a list of options on a click; choosing one sets `value`.
class Dropdown : public Component {
 public:
  std::vector<std::string> options;
  int value = 0;
  Text* captionText = nullptr;
  std::function<void(int)> onValueChanged;
  float itemHeight = 90;  // canvas units

  void SetValue(int v);  // clamps, updates the caption, notifies when it changed
  void Show();           // opens the list under the caption
  void Hide();
  bool isShown() const { return list_ != nullptr; }
  void Start() override;

 private:
  class GameObject* list_ = nullptr;
  void RefreshCaption();
};

}  // namespace engine
