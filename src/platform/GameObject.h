#pragma once
// Scene objects: a name, a parent, ordered children, an own active flag, a layer, a
// transform and components. The world owns every object; destruction is deferred to the end
// of the frame, and Ref<GameObject> handles read as empty once it has happened.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {

class GameObject;

// Told when an object's own active flag turns off, wherever in the game that happens: an
// object pool keeps its free list from this instead of scanning every object it made.
class HideListener {
 public:
  virtual void OnHiddenSelf(GameObject* obj, uint32_t cookie) = 0;

 protected:
  ~HideListener() = default;
};

class Transform {
 public:
  GameObject* gameObject() const { return owner_; }

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q);
  Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s);

  // World values; setting one under a parent solves for the local value.
  Vector3 position() const;
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;
  // All three world values in one walk up the hierarchy (renderers need them together).
  void GetWorld(Vector3& pos, Quaternion& rot, Vector3& scale) const;

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

  // Hierarchy shortcuts (the game object holds the tree).
  Transform* parent() const;
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform* GetChild(int index) const;
  Transform* Find(const std::string& path) const;  // "BG/Text", inactive children included
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();

  // Bumped on every change of this transform, so caches (UI layout) can tell.
  uint32_t version() const { return version_; }

 private:
  friend class GameObject;
  friend class World;
  // The world values, kept until this transform or an ancestor changes or the object moves to
  // another parent. Invariant: a dirty transform's descendants are all dirty, so marking can
  // stop at the first one already marked.
  struct WorldTRS {
    Vector3 pos;
    Quaternion rot;
    Vector3 scale{1, 1, 1};
  };
  const WorldTRS& WorldValues() const;
  void MarkWorldDirty();

  GameObject* owner_ = nullptr;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  uint32_t version_ = 0;
  mutable WorldTRS world_;
  mutable bool worldDirty_ = true;
};

class GameObject final : public Object {
 public:
  // Creates an object in the current scene (or under `parent`). An object created inactive
  // gets its components' Awake on its first activation.
  static GameObject* Create(const std::string& name, GameObject* parent = nullptr);
  // Copies a template with its children and components (fields copied; Refs are not
  // remapped). The copy's Awake/OnEnable run before this returns, parents first.
  static GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr,
                                 bool worldPositionStays = false);
  // Deferred to the end of the frame (or until `delay` game seconds have passed).
  static void Destroy(Object* object, float delay = 0);
  static void DontDestroyOnLoad(GameObject* object);
  // First active object with this name in the loaded scenes (hierarchy order).
  static GameObject* Find(const std::string& name);
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false);

  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(const std::string& n) { name_ = n; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  // One listener per object (null for none) with the cookie it is handed back; a copy made by
  // Instantiate has none. The listener must outlive the object or take itself off first.
  void SetHideListener(HideListener* listener, uint32_t cookie = 0) {
    hideListener_ = listener;
    hideCookie_ = cookie;
  }
  HideListener* hideListener() const { return hideListener_; }
  int layer = 0;
  std::string tag;
  bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }

  GameObject* parent() const { return parent_; }
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  const std::vector<GameObject*>& children() const { return children_; }
  // Child by path of names separated by '/', inactive children included; nullptr if absent.
  GameObject* FindChild(std::string_view path) const;
  int siblingIndex() const;
  void SetSiblingIndex(int index);

  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the named method on every component that registered it; false when none did.
  bool SendMessage(const std::string& method, const std::string& arg = "");

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  explicit GameObject(const std::string& name);
  Component* AttachComponent(std::unique_ptr<Component> c);
  void RefreshActive(bool parentActive);

  std::string name_;
  Transform transform_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool dontDestroyOnLoad_ = false;
  bool destroying_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  uint64_t creationOrder_ = 0;
  size_t worldIndex_ = 0;  // slot in the world's object table, for O(1) removal
  HideListener* hideListener_ = nullptr;
  uint32_t hideCookie_ = 0;
};

// ---- templates ----

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = c.get();
  Component* base = raw;
  if constexpr (std::is_copy_constructible_v<T>) {
    base->cloner_ = [](const Component& src) -> Component* {
      return new T(static_cast<const T&>(src));
    };
  }
  base->typeIndex_ = ComponentTypeIndex<T>();
  // A type that does not override the frame steps stays off the per-frame lists.
  base->wantsUpdate_ = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  base->wantsLateUpdate_ = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
  AttachComponent(std::move(c));
  return raw;
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_)
    if (!c->destroyed_)
      if (T* t = ComponentCast<T>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (!c->destroyed_)
      if (T* t = ComponentCast<T>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (GameObject* ch : children_)
    if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (GameObject* ch : children_)
    for (T* t : ch->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (T* t = g->GetComponent<T>()) return t;
  return nullptr;
}

}  // namespace engine

#include "platform/World.h"

namespace engine {
template <class T>
T* GameObject::FindObjectOfType(bool includeInactive) {
  for (GameObject* root : World::Get().roots())
    if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}
}  // namespace engine
