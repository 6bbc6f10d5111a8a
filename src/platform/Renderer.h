#pragma once
// Renderers are data: each describes what its object looks like, and the scene renderer turns
// the visible ones into draw commands every frame (BuildDrawList in RenderHooks.h).
// World units map to screen pixels through the main camera; a renderer's rotation on screen is
// its object's world rotation about z.
#include <memory>
#include <vector>

#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/DrawList.h"
#include "platform/Resources.h"

namespace engine {

// An object's world placement, worked out once per frame by the scene renderer on its way down
// the hierarchy rather than by each renderer walking up it.
struct Pose {
  Vector3 pos;
  Quaternion rot;
  Vector3 scale{1, 1, 1};
};

class Renderer : public Component {
 public:
  // Lower orders draw first; within one order, farther objects (larger world z) first, then
  // hierarchy order.
  int sortingOrder = 0;
  // Adds this renderer's primitives to the list.
  virtual void Emit(DrawList& out, const View& cam, const Pose& pose) const = 0;
};

// What a mesh looks like. Balls are meshes in the game's terms; ours are drawn as a textured
// quad (the ball's picture) tinted by the colour.
struct Material {
  Color color{1, 1, 1, 1};
  Sprite texture;
};

class MeshRenderer : public Renderer {
 public:
  Vector2 size{1, 1};  // world units at scale 1
  // The renderer's own material: copied on first write access when it is shared, as a copy of
  // a template shares its original's material until then.
  Material& material();
  const Material& sharedMaterial() const { return *material_; }
  void SetSharedMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }
  void Emit(DrawList& out, const View& cam, const Pose& pose) const override;

 private:
  std::shared_ptr<Material> material_ = std::make_shared<Material>();
};

class SpriteRenderer : public Renderer {
 public:
  Sprite sprite;
  Color color{1, 1, 1, 1};
  // World size at scale 1; zero means the sprite's native size at 100 pixels per unit.
  Vector2 size{0, 0};
  bool flipX = false, flipY = false;
  // Fraction of the sprite shown from the left (progress bars drawn in the world).
  float fillX = 1;
  Vector2 WorldSize() const;
  void Emit(DrawList& out, const View& cam, const Pose& pose) const override;
};

class LineRenderer : public Renderer {
 public:
  std::vector<Vector3> positions;
  float startWidth = 0.1f, endWidth = 0.1f;  // world units
  Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 1};
  bool useWorldSpace = true;  // false: positions are in the object's local frame
  Sprite texture;
  void SetPositions(std::vector<Vector3> p) { positions = std::move(p); }
  void SetPosition(int index, Vector3 p);
  int positionCount() const { return int(positions.size()); }
  void SetPositionCount(int n) { positions.resize(size_t(std::max(n, 0))); }
  void Emit(DrawList& out, const View& cam, const Pose& pose) const override;
};

// A small particle emitter: particles start at the object's position, fly in a random
// direction in the x/y plane at startSpeed, shrink and fade over their lifetime.
class ParticleSystem : public Renderer {
 public:
  struct Burst { float time = 0; int count = 10; };
  Sprite sprite;
  Color startColor{1, 1, 1, 1};
  float startSize = 0.2f;      // world units
  float startSpeed = 2.f;      // world units per second
  float startLifetime = 0.6f;  // seconds
  float gravity = 0;           // world units per second², pulls down
  float emissionRate = 0;      // particles per second while playing
  std::vector<Burst> bursts;   // at times after Play
  float duration = 1.f;
  bool loop = false;
  bool playOnAwake = true;
  // Restricts the emission to one direction (degrees, 0 = +x) ± spread; spread 180 = all round.
  float direction = 0, spread = 180;

  void Play();
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return int(particles_.size()); }

  void OnEnable() override;
  void Update() override;
  void Emit(DrawList& out, const View& cam, const Pose& pose) const override;

 private:
  struct Particle { Vector3 pos, vel; float age = 0, life = 1, size = 0.2f; Color color; };
  std::vector<Particle> particles_;
  bool playing_ = false;
  float time_ = 0, emitCarry_ = 0;
  size_t nextBurst_ = 0;
};

}  // namespace engine
