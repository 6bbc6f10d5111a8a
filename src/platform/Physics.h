#pragma once
// 3D colliders and ray casts. Only spheres and boxes (axis-aligned in the object's frame,
// scaled by its world scale; rotation is ignored): the board's balls are spheres and nothing
// in the game needs more.
#include <vector>

#include "platform/Camera.h"
#include "platform/Component.h"

namespace engine {

class Collider : public Component {
 public:
  Vector3 center;  // in the object's local frame
  // Distance along the ray to the first hit, or a negative number.
  virtual float Intersect(const Ray& ray) const = 0;
  void OnEnable() override;
  void OnDisable() override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  float Intersect(const Ray& ray) const override;
};

class BoxCollider : public Collider {
 public:
  Vector3 size{1, 1, 1};
  float Intersect(const Ray& ray) const override;
};

struct RaycastHit {
  Collider* collider = nullptr;
  float distance = 0;
  Vector3 point;
  GameObject* gameObject() const;
};

struct Physics {
  static constexpr int kAllLayers = ~0;
  // The nearest hit within maxDistance on an active, enabled collider whose object's layer is
  // in layerMask (bit n = layer n).
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = 1e30f,
                      int layerMask = kAllLayers);
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = 1e30f,
                                            int layerMask = kAllLayers);
};

}  // namespace engine
