/*
 * Converts between screen pixels and world units by a single scale, with the camera's position at
 * the centre of the screen, and picks the main camera from the enabled ones.
 */
#include "platform/Camera.h"

#include <algorithm>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Registry.h"

namespace engine {

void Camera::OnEnable() { Registry<Camera>::Add(this); }

void Camera::OnDisable() { Registry<Camera>::Remove(this); }

Camera* Camera::main() {
  Camera* first = nullptr;
  for (auto& r : Registry<Camera>::list()) {
    Camera* c = r.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (c->isMain) return c;
    // Remembered only as a fallback: the loop goes on, as a later camera may be marked main.
    if (!first) first = c;
  }
  return first;
}

float Camera::PixelsPerUnit() const {
  // A screen 1000 pixels high with size 5 gives 100 pixels per unit. The lower bound keeps a zero
  // or negative size from breaking the divisions by this scale.
  return float(Screen::height()) / (2.f * std::max(orthographicSize, 1e-4f));
}

View Camera::MakeView() const {
  return {transform().position(), PixelsPerUnit(), Screen::width() * 0.5f, Screen::height() * 0.5f};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  Vector3 cam = transform().position();
  float ppu = PixelsPerUnit();
  return {cam.x + (screen.x - Screen::width() * 0.5f) / ppu,
          cam.y + (screen.y - Screen::height() * 0.5f) / ppu, cam.z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 cam = transform().position();
  float ppu = PixelsPerUnit();
  return {(world.x - cam.x) * ppu + Screen::width() * 0.5f,
          (world.y - cam.y) * ppu + Screen::height() * 0.5f, world.z - cam.z};
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
  Vector3 o = ScreenToWorldPoint({screen.x, screen.y, nearClip});
  return {o, {0, 0, 1}};
}

}  // namespace engine
