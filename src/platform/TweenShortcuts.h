/*
 * Builds ready-made tweens on To() and Shake(). Each shortcut hands the manager a getter and a
 * setter that capture a raw pointer to the animated object, then tags the tween with that pointer
 * as its key and with a liveness check on the owning GameObject. The getter supplies the start
 * value when the tween starts, not when the shortcut is called, so a delayed tween begins from
 * wherever the object is by then. Tweens of different properties run side by side, while two that
 * write the same property overwrite each other and the last setter called in a frame wins.
 */
#pragma once
// Tweens of engine objects. Each is keyed by the object it animates (its Transform, material
// or widget), so Tweens().Kill(&transform) stops every tween of that object, and each dies
// quietly once its object is destroyed.
#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "platform/TweenManager.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace detail {
inline std::function<bool()> AliveWhile(GameObject* g) {
  // The check captures a Ref instead of the raw pointer, so it can still be asked after the object
  // is gone and then answers false.
  Ref<GameObject> ref = g;
  return [ref] { return bool(ref); };
}
}  // namespace detail

inline Tween DOMove(Transform& t, Vector3 to, float d) {
  Transform* p = &t;
  return Tweens().To<Vector3>([p] { return p->position(); }, [p](Vector3 v) { p->SetPosition(v); }, to, d)
      .SetTarget(p, detail::AliveWhile(t.gameObject()));
}
inline Tween DOLocalMove(Transform& t, Vector3 to, float d) {
  Transform* p = &t;
  return Tweens().To<Vector3>([p] { return p->localPosition(); }, [p](Vector3 v) { p->SetLocalPosition(v); }, to, d)
      .SetTarget(p, detail::AliveWhile(t.gameObject()));
}
// One axis of the world position (0 x, 1 y, 2 z); the other axes stay free for other tweens.
inline Tween DOMoveAxis(Transform& t, int axis, float to, float d) {
  Transform* p = &t;
  // An axis other than 0 or 1 reads z, and the setter picks its component the same way.
  auto get = [p, axis] { Vector3 v = p->position(); return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
  auto set = [p, axis](float f) {
    // The whole position is read again on each call and one component replaced: at (1, 2, 3) with
    // axis 1 and f = 5 it writes (1, 5, 3). A vector captured at the start would undo what tweens
    // of the other axes wrote since.
    Vector3 v = p->position();
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = f;
    p->SetPosition(v);
  };
  return Tweens().To<float>(get, set, to, d).SetTarget(p, detail::AliveWhile(t.gameObject()));
}
inline Tween DOMoveX(Transform& t, float to, float d) { return DOMoveAxis(t, 0, to, d); }
inline Tween DOMoveY(Transform& t, float to, float d) { return DOMoveAxis(t, 1, to, d); }
inline Tween DOLocalMoveY(Transform& t, float to, float d) {
  Transform* p = &t;
  // Same read, replace, write pattern as DOMoveAxis, but on the local position, so local x and z
  // keep what others write to them.
  return Tweens().To<float>([p] { return p->localPosition().y; },
                            [p](float f) { Vector3 v = p->localPosition(); v.y = f; p->SetLocalPosition(v); }, to, d)
      .SetTarget(p, detail::AliveWhile(t.gameObject()));
}
inline Tween DOScale(Transform& t, Vector3 to, float d) {
  Transform* p = &t;
  return Tweens().To<Vector3>([p] { return p->localScale(); }, [p](Vector3 v) { p->SetLocalScale(v); }, to, d)
      .SetTarget(p, detail::AliveWhile(t.gameObject()));
}
// Each axis still starts from its own scale: (1, 2, 1) with to = 4 ends at (4, 4, 4), with y
// covering a shorter way than x and z.
inline Tween DOScale(Transform& t, float to, float d) { return DOScale(t, Vector3{to, to, to}, d); }
// Euler angles, interpolated per component (so 0 → 360 turns once round).
inline Tween DORotate(Transform& t, Vector3 euler, float d) {
  Transform* p = &t;
  // No shortest way is sought: from a reading of 350 to a target of 10 the angle runs back through
  // 180, not forward over 20 degrees.
  return Tweens().To<Vector3>([p] { return p->eulerAngles(); }, [p](Vector3 v) { p->SetEulerAngles(v); }, euler, d)
      .SetTarget(p, detail::AliveWhile(t.gameObject()));
}
inline Tween DOLocalRotate(Transform& t, Vector3 euler, float d) {
  Transform* p = &t;
  return Tweens().To<Vector3>([p] { return p->localEulerAngles(); }, [p](Vector3 v) { p->SetLocalEulerAngles(v); }, euler, d)
      .SetTarget(p, detail::AliveWhile(t.gameObject()));
}
inline Tween DOShakePosition(Transform& t, float d, Vector3 strength, int vibrato = 10,
                             float randomness = 90, bool snapping = false, bool fadeOut = true) {
  Transform* p = &t;
  // The offsets are laid around the local position found at the start and written as a whole
  // vector, so a DOLocalMove of the same transform running meanwhile competes with the shake.
  return Tweens().Shake([p] { return p->localPosition(); }, [p](Vector3 v) { p->SetLocalPosition(v); },
                        d, strength, vibrato, randomness, snapping, fadeOut)
      .SetTarget(p, detail::AliveWhile(t.gameObject()));
}
inline Tween DOShakeRotation(Transform& t, float d, Vector3 strength, int vibrato = 10,
                             float randomness = 90, bool fadeOut = true) {
  Transform* p = &t;
  // The false is the snapping argument: shake angles are not rounded to whole degrees.
  return Tweens().Shake([p] { return p->localEulerAngles(); }, [p](Vector3 v) { p->SetLocalEulerAngles(v); },
                        d, strength, vibrato, randomness, false, fadeOut)
      .SetTarget(p, detail::AliveWhile(t.gameObject()));
}

// Materials: the renderer's own copy, keyed by the renderer.
inline Tween DOFade(MeshRenderer& r, float alpha, float d) {
  MeshRenderer* p = &r;
  // material() is asked anew on each read and write, so no reference to a material is kept between
  // frames.
  return Tweens().To<float>([p] { return p->material().color.a; }, [p](float a) { p->material().color.a = a; }, alpha, d)
      .SetTarget(p, detail::AliveWhile(r.gameObject()));
}
inline Tween DOColor(MeshRenderer& r, Color c, float d) {
  MeshRenderer* p = &r;
  // A Color carries its alpha, so this also drives what DOFade animates on the same renderer.
  return Tweens().To<Color>([p] { return p->material().color; }, [p](Color v) { p->material().color = v; }, c, d)
      .SetTarget(p, detail::AliveWhile(r.gameObject()));
}
inline Tween DOFade(SpriteRenderer& r, float alpha, float d) {
  SpriteRenderer* p = &r;
  return Tweens().To<float>([p] { return p->color.a; }, [p](float a) { p->color.a = a; }, alpha, d)
      .SetTarget(p, detail::AliveWhile(r.gameObject()));
}

// Widgets.
inline Tween DOFade(Graphic& g, float alpha, float d) {
  Graphic* p = &g;
  return Tweens().To<float>([p] { return p->color.a; }, [p](float a) { p->color.a = a; }, alpha, d)
      .SetTarget(p, detail::AliveWhile(g.gameObject()));
}
inline Tween DOColor(Graphic& g, Color c, float d) {
  Graphic* p = &g;
  return Tweens().To<Color>([p] { return p->color; }, [p](Color v) { p->color = v; }, c, d)
      .SetTarget(p, detail::AliveWhile(g.gameObject()));
}
inline Tween DOFillAmount(Image& img, float to, float d) {
  Image* p = &img;
  // The setter clamps because eased values can leave the range when the ease overshoots or the
  // target does: from 0 to 1.5 with a linear ease, the stored amount reaches 1 after two thirds of
  // the time and stays there.
  return Tweens().To<float>([p] { return p->fillAmount; }, [p](float f) { p->fillAmount = Clamp01(f); }, to, d)
      .SetTarget(p, detail::AliveWhile(img.gameObject()));
}
inline Tween DOAnchorPos(RectTransform& rt, Vector2 to, float d) {
  RectTransform* p = &rt;
  return Tweens().To<Vector2>([p] { return p->anchoredPosition; }, [p](Vector2 v) { p->anchoredPosition = v; }, to, d)
      .SetTarget(p, detail::AliveWhile(rt.gameObject()));
}

}  // namespace engine
