#pragma once
// The four ways a manager is reached through a static accessor of its own class. A class
// names itself as the base's argument (class EffectPool : public SceneSingleton<EffectPool>).
// The rules differ on purpose: which instance wins, whether the scene is searched, whether
// the instance survives a scene load and what a created object is called.
//
// The component bases keep an engine::Ref, never a raw pointer: once the scene object of an
// instance is destroyed (a scene load, Destroy), the handle reads as empty and the next access
// finds or creates a new one instead of touching freed memory.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"

// A component that belongs to its scene. The accessor takes a T found in the loaded scenes,
// otherwise creates "Singleton of <Ns.Class>" and runs Init() on it.
template <class T>
class SceneSingleton : public engine::Component {
 public:
  static T* instance() {
    if (!m_Instance) {
      if (T* found = engine::GameObject::FindObjectOfType<T>()) {
        m_Instance = found;
      } else {
        engine::GameObject* go = engine::GameObject::Create("Singleton of " + engine::FullTypeName<T>());
        T* created = go->template AddComponent<T>();
        m_Instance = created;
        // Through the base, so a derived class may keep its Init() private or protected.
        static_cast<SceneSingleton<T>*>(created)->Init();
      }
    }
    return m_Instance.get();
  }

  // The first T to wake registers itself; a later one is left alone. A derived class that
  // overrides Awake without calling this one is registered only by the accessor's search.
  void Awake() override {
    if (!m_Instance) m_Instance = static_cast<T*>(this);
  }
  // Any T going away empties the registration, even one that was never registered; the next
  // access searches again. Derived classes that override these should call them.
  void OnDestroy() override { m_Instance = nullptr; }
  void OnApplicationQuit() override { m_Instance = nullptr; }

 protected:
  // Runs only on an instance the accessor created, after its Awake and OnEnable.
  virtual void Init() {}

  static inline engine::Ref<T> m_Instance;
};

// A component that belongs to its scene and never registers itself: only the accessor sets
// the instance, from the scene or by creating an object named after T's full name.
template <class T>
class Singleton : public engine::Component {
 public:
  static T* Instance() {
    if (!instance) {
      if (T* found = engine::GameObject::FindObjectOfType<T>()) {
        instance = found;
      } else {
        engine::GameObject* go = engine::GameObject::Create(engine::FullTypeName<T>());
        instance = go->template AddComponent<T>();
      }
    }
    return instance.get();
  }

  // Destroys the registered component (its object stays) and forgets it.
  static void RemoveInstance() {
    if (T* t = instance.get()) engine::GameObject::Destroy(t);
    instance = nullptr;
  }

  // Whether an instance is registered and still alive; nothing is searched or created.
  static bool exists() { return static_cast<bool>(instance); }

 protected:
  static inline engine::Ref<T> instance;
};

// A component that lives for the whole run. The scene is never searched: the accessor makes
// its own object, named after T's short name, and marks it to survive scene loads, so a T
// placed in a scene is a different object from the one returned here.
template <class T>
class SingletonComponent : public engine::Component {
 public:
  static T* Instance() {
    if (!_instance) {
      engine::GameObject* go = engine::GameObject::Create(engine::ShortTypeName<T>());
      engine::GameObject::DontDestroyOnLoad(go);
      _instance = go->template AddComponent<T>();
    }
    return _instance.get();
  }

 protected:
  static inline engine::Ref<T> _instance;
};

// A plain object, created on first access. The only base that may be reached from more than
// one thread: creation tests, locks and tests again, so two first accesses make one T.
template <class T>
class SingletonNormal {
 public:
  static T* Instance() {
    T* p = _instance.load(std::memory_order_acquire);
    if (!p) {
      std::lock_guard<std::mutex> lock(locker);
      p = _instance.load(std::memory_order_relaxed);
      if (!p) {
        p = new T();
        _instance.store(p, std::memory_order_release);
      }
    }
    return p;
  }

  // Forgets the instance; the next access creates a new T. The old T is kept alive rather than
  // deleted, because callers may still hold the pointer the accessor gave them.
  static void Des() {
    std::lock_guard<std::mutex> lock(locker);
    if (T* p = _instance.exchange(nullptr, std::memory_order_acq_rel)) Retired().emplace_back(p);
  }

 protected:
  static inline std::atomic<T*> _instance{nullptr};
  static inline std::mutex locker;

 private:
  static std::vector<std::unique_ptr<T>>& Retired() {
    static std::vector<std::unique_ptr<T>> retired;
    return retired;
  }
};
