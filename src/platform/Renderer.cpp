/*
 * Turns the state of renderers into screen-space quads and lines in a DrawList. Meshes and sprites
 * share EmitQuad, while lines and particles project their own points. The drawing methods are
 * const, so movement happens elsewhere: for particles, Play and Stop set the playing state, Update
 * moves what is alive and spawns more, and the next draw reads the result.
 */
#include "platform/Renderer.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Time.h"

namespace engine {

namespace {
// Effects draw from their own generator so that how many particles fly never shifts the game's
// random sequence (boards must replay the same from a seed).
float FxRandom(float a, float b) {
  static uint64_t state = 0x9E3779B97F4A7C15ull;
  // Xorshift never leaves zero, so the state must start non-zero. The top 24 bits over 2^24 give a
  // fraction below 1.
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return a + (b - a) * float(state >> 40) / float(1ull << 24);
}

// Projects a local-frame quad of `size` through the object's world transform onto the screen.
// A rotation about x or y foreshortens the quad, as a flat card turning in 3D would.
void EmitQuad(DrawList& out, const Pose& pose, const View& cam, Vector2 size, TextureId tex,
              Color color, Vector2 uv0, Vector2 uv1, float fillX = 1) {
  if (color.a <= 0.f || size.x == 0 || size.y == 0) return;
  const Vector3& pos = pose.pos;
  const Quaternion& rot = pose.rot;
  const Vector3& scale = pose.scale;
  float hx = size.x * .5f, hy = size.y * .5f;
  // The left edge stays put as the fill shrinks: width 4 at fillX 0.25 spans -2 to -1.
  float left = -hx, right = -hx + size.x * Clamp01(fillX);
  Vector3 local[4] = {{left, -hy, 0}, {right, -hy, 0}, {right, hy, 0}, {left, hy, 0}};
  Vector2 corners[4];
  for (int i = 0; i < 4; ++i) {
    Vector3 w = pos + rot.Rotate(Vector3::Scale(scale, local[i]));
    corners[i] = cam.Project(w);
  }
  // Cuts the texture by the same share so it is not squeezed. This holds for a flipped sprite too:
  // with u running from 1 to 0, a quarter fill ends at 0.75.
  if (fillX < 1) uv1.x = uv0.x + (uv1.x - uv0.x) * Clamp01(fillX);
  out.AddQuadCorners(tex, corners, color, uv0, uv1);
}
}  // namespace

Material& MeshRenderer::material() {
  // Copies a shared material first, so edits through the returned reference stay with this
  // renderer.
  if (material_.use_count() > 1) material_ = std::make_shared<Material>(*material_);
  return *material_;
}

void MeshRenderer::Emit(DrawList& out, const View& cam, const Pose& pose) const {
  const Material& m = *material_;
  EmitQuad(out, pose, cam, size, m.texture ? m.texture.texture : kNoTexture, m.color,
           {0, 0}, {1, 1});
}

Vector2 SpriteRenderer::WorldSize() const {
  if (size.x != 0 || size.y != 0) return size;
  // With no size set, 100 sprite pixels make one world unit: 250 by 100 gives 2.5 by 1.
  return {sprite.width / 100.f, sprite.height / 100.f};
}

void SpriteRenderer::Emit(DrawList& out, const View& cam, const Pose& pose) const {
  if (!sprite) return;
  Vector2 uv0{flipX ? 1.f : 0.f, flipY ? 1.f : 0.f}, uv1{flipX ? 0.f : 1.f, flipY ? 0.f : 1.f};
  EmitQuad(out, pose, cam, WorldSize(), sprite.texture, color, uv0, uv1, fillX);
}

void LineRenderer::SetPosition(int index, Vector3 p) {
  if (index < 0) return;
  if (size_t(index) >= positions.size()) positions.resize(size_t(index) + 1);
  positions[size_t(index)] = p;
}

void LineRenderer::Emit(DrawList& out, const View& cam, const Pose& pose) const {
  size_t n = positions.size();
  if (n < 2) return;
  float ppu = cam.PixelsPerUnit();
  TextureId tex = texture ? texture.texture : kNoTexture;
  for (size_t i = 0; i + 1 < n; ++i) {
    Vector3 a = positions[i], b = positions[i + 1];
    if (!useWorldSpace) {
      a = pose.pos + pose.rot.Rotate(Vector3::Scale(pose.scale, a));
      b = pose.pos + pose.rot.Rotate(Vector3::Scale(pose.scale, b));
    }
    // Each segment has one width and colour. Four points give f of 0, 0.5 and 1; two points would
    // divide by zero, so f is 0.
    float f = n > 2 ? float(i) / float(n - 2) : 0.f;
    float width = (startWidth + (endWidth - startWidth) * f) * ppu;
    Color c = Color::Lerp(startColor, endColor, f);
    out.AddLine(cam.Project(a), cam.Project(b), width, c, tex);
  }
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::Play() {
  playing_ = true;
  time_ = 0;
  emitCarry_ = 0;
  nextBurst_ = 0;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
  // Particles keep world positions from here on, so they do not follow the object, and drawing
  // them ignores the pose.
  Vector3 origin = transform().position();
  for (int i = 0; i < count; ++i) {
    float ang = (direction + FxRandom(-spread, spread)) * kDeg2Rad;
    float speed = startSpeed * FxRandom(0.6f, 1.f);
    Particle p;
    p.pos = origin;
    p.vel = {std::cos(ang) * speed, std::sin(ang) * speed, 0};
    p.life = startLifetime * FxRandom(0.8f, 1.f);
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
  }
}

void ParticleSystem::Update() {
  float dt = Time::deltaTime();
  for (auto& p : particles_) {
    p.age += dt;
    p.vel.y -= gravity * dt;
    p.pos = p.pos + p.vel * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  // A stopped system returns only here, after the particles have moved, so those in flight finish.
  if (!playing_) return;
  // Bursts must be sorted by time, as the loop below waits at the first one not yet due.
  time_ += dt;
  while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= time_) Emit(bursts[nextBurst_++].count);
  if (emissionRate > 0) {
    // The fraction carries over: 20 a second at 0.03 s adds 0.6, so the first update spawns none
    // and the next spawns 1, keeping 0.2.
    emitCarry_ += emissionRate * dt;
    int n = int(emitCarry_);
    emitCarry_ -= float(n);
    Emit(n);
  }
  if (time_ >= duration) {
    if (loop) {
      time_ = 0;
      nextBurst_ = 0;
    } else {
      playing_ = false;
    }
  }
}

void ParticleSystem::Emit(DrawList& out, const View& cam, const Pose&) const {
  float ppu = cam.PixelsPerUnit();
  TextureId tex = sprite ? sprite.texture : kNoTexture;
  for (const auto& p : particles_) {
    // Falls from 1 at birth towards 0; at half life alpha is halved and size is 0.7 of full.
    float k = 1.f - p.age / p.life;
    Color c = p.color;
    c.a *= k;
    float px = p.size * ppu * (0.4f + 0.6f * k);
    out.AddQuad(tex, cam.Project(p.pos), {px, px}, 0, c);
  }
}

}  // namespace engine
