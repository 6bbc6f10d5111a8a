#include "platform/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Registry.h"

namespace engine {

// Colliders register while enabled so a ray cast does not walk the whole scene.
void Collider::OnEnable() { Registry<Collider>::Add(this); }

void Collider::OnDisable() { Registry<Collider>::Remove(this); }

GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }

float SphereCollider::Intersect(const Ray& ray) const {
  const Transform& t = transform();
  Vector3 s = t.lossyScale();
  float r = radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  // A ball's sphere sits on its centre, and a zero offset stays zero whatever the rotation:
  // a drag casts against every ball on every frame, so that rotation is not worked out.
  Vector3 c = center == Vector3{} ? t.position() : t.TransformPoint(center);
  Vector3 oc = ray.origin - c;
  float b = oc.x * ray.direction.x + oc.y * ray.direction.y + oc.z * ray.direction.z;
  float cc = oc.x * oc.x + oc.y * oc.y + oc.z * oc.z - r * r;
  float disc = b * b - cc;
  if (disc < 0) return -1;
  float sq = std::sqrt(disc);
  float d = -b - sq;
  if (d < 0) d = -b + sq;  // the ray starts inside the sphere
  return d;
}

float BoxCollider::Intersect(const Ray& ray) const {
  const Transform& t = transform();
  Vector3 s = t.lossyScale();
  Vector3 c = t.TransformPoint(center);
  float half[3] = {std::fabs(size.x * s.x) * .5f, std::fabs(size.y * s.y) * .5f,
                   std::fabs(size.z * s.z) * .5f};
  float o[3] = {ray.origin.x - c.x, ray.origin.y - c.y, ray.origin.z - c.z};
  float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
  float tmin = -1e30f, tmax = 1e30f;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-9f) {
      if (o[i] < -half[i] || o[i] > half[i]) return -1;
      continue;
    }
    float t1 = (-half[i] - o[i]) / d[i], t2 = (half[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return -1;
  }
  if (tmax < 0) return -1;
  return tmin >= 0 ? tmin : tmax;
}

namespace {
// Every live collider on an allowed layer that the ray meets within reach.
template <class Fn>
void ForEachHit(const Ray& ray, float maxDistance, int layerMask, Fn&& fn) {
  for (auto& r : Registry<Collider>::list()) {
    Collider* c = r.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    int layer = c->gameObject()->layer;
    if (layer < 0 || layer > 31 || !(layerMask & (1 << layer))) continue;
    float d = c->Intersect(ray);
    if (d >= 0 && d <= maxDistance) fn(RaycastHit{c, d, ray.GetPoint(d)});
  }
}
}  // namespace

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
  std::vector<RaycastHit> hits;
  ForEachHit(ray, maxDistance, layerMask, [&](const RaycastHit& h) { hits.push_back(h); });
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
  bool found = false;
  ForEachHit(ray, maxDistance, layerMask, [&](const RaycastHit& h) {
    if (found && h.distance >= hit.distance) return;
    hit = h;
    found = true;
  });
  return found;
}

}  // namespace engine
