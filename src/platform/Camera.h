#pragma once
// The main camera: orthographic, looking along +z (objects at larger z are farther away), with
// no rotation. The board is 2D, so an orthographic view is all the game needs; the ray it casts
// is still a 3D ray so colliders at any depth can be hit.
#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {

struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The camera's projection frozen for one frame's drawing, so renderers project points without
// walking the camera's hierarchy for every corner.
struct View {
  Vector3 camPos;
  float ppu = 1, halfW = 0, halfH = 0;
  Vector2 Project(Vector3 w) const { return {(w.x - camPos.x) * ppu + halfW, (w.y - camPos.y) * ppu + halfH}; }
  float PixelsPerUnit() const { return ppu; }
};

class Camera : public Component {
 public:
  float orthographicSize = 5;  // half the view height in world units
  Color backgroundColor{0.05f, 0.05f, 0.12f, 1};
  float nearClip = 0.3f, farClip = 1000.f;

  // The camera marked main (the first enabled one, by creation, when none is marked).
  static Camera* main();
  bool isMain = false;

  // Screen points are pixels, origin bottom-left; z of the result is screen.z in front of the
  // camera (distance along the view), as is usual for orthographic cameras.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Ray ScreenPointToRay(Vector2 screen) const;
  float PixelsPerUnit() const;
  View MakeView() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
