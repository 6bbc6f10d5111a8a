#pragma once
// Behaviour attached to a game object. The engine calls, in this order:
//   Awake      once, when the object is first active in the hierarchy (at once if it is
//              active when the component is added; otherwise on its first activation)
//   OnEnable   after Awake, and each time the component or its object becomes enabled/active
//   Start      once, before the component's first Update (at the start of the next frame step)
//   Update / LateUpdate   every frame while enabled and active
//   OnDisable  when the component or its object is disabled/deactivated, and before destroy
//   OnDestroy  once, when destroyed (the end of the frame of Destroy, or scene unload)
//   OnApplicationPause(bool), OnApplicationQuit   application moments, active objects only
#include <functional>
#include <cstdint>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/Object.h"
#include "platform/Routine.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& o);  // used by Instantiate: fields copy, engine state starts fresh
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Routines. Starting on an inactive object logs a warning and starts nothing.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();

  // "Call this after a delay" in game seconds; runs even while the object is inactive, like
  // the engines this mirrors, but not after the component is destroyed.
  void Invoke(std::function<void()> fn, float delaySeconds);
  // Calls a method registered with RegisterMethod after the delay.
  void Invoke(const std::string& methodName, float delaySeconds);
  void CancelInvoke();
  bool IsInvoking() const;

  // Named entry points reachable by GameObject::SendMessage and the between-frames message
  // queue (the native ad plug-in answers this way).
  void RegisterMethod(const std::string& name, std::function<void(const std::string&)> fn);
  bool CallMethod(const std::string& name, const std::string& arg);

  // Lifecycle moments; override what you need.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  // The concrete class's number (see typeIndex_ below); 0 when it is not known.
  uint32_t typeIndex() const { return typeIndex_; }

 private:
  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enableCalled_ = false;   // OnEnable delivered and OnDisable not yet
  bool destroyed_ = false;      // OnDestroy delivered
  bool wantsUpdate_ = false;
  bool wantsLateUpdate_ = false;
  std::unordered_map<std::string, std::function<void(const std::string&)>> methods_;
  Component* (*cloner_)(const Component&) = nullptr;
  // The concrete class, numbered when AddComponent first meets it (0: not known), so a lookup
  // by type asks a table instead of dynamic_cast (which walks the class tree and compares
  // type names on every call).
  uint32_t typeIndex_ = 0;
  template <class T>
  friend T* ComponentCast(Component* c);
};

namespace detail {
uint32_t NextComponentTypeIndex();
}  // namespace detail

template <class T>
uint32_t ComponentTypeIndex() {
  static const uint32_t index = detail::NextComponentTypeIndex();
  return index;
}

// `c` as a T, or null: dynamic_cast's answer, worked out once per concrete class and asked T.
// The engine runs on one thread, so the tables need no lock.
template <class T>
T* ComponentCast(Component* c) {
  using Base = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<Base, Component>) {
    return c;
  } else if constexpr (!std::is_base_of_v<Component, Base>) {
    return dynamic_cast<T*>(c);  // an interface beside Component: no shortcut
  } else {
    if (!c) return nullptr;
    const uint32_t k = c->typeIndex_;
    if (k == 0) return dynamic_cast<T*>(c);
    static std::vector<uint8_t> known;  // by concrete class: 0 not asked yet, 1 is a T, 2 is not
    if (k >= known.size()) known.resize(k + 1, 0);
    uint8_t& is = known[k];
    if (is == 0) is = dynamic_cast<T*>(c) ? 1 : 2;
    return is == 1 ? static_cast<T*>(c) : nullptr;
  }
}
template <class T>
const T* ComponentCast(const Component* c) {
  return ComponentCast<const T>(const_cast<Component*>(c));
}

}  // namespace engine
