/*
 * Keeps the tree of game objects, their cached world transforms and their active state, and
 * decides when components are woken. Local values are the source of truth: setters mark a subtree
 * dirty, and the next read rebuilds world values from the parent down. Parent and child links, or
 * World's root list, change together with the active flags, and only then is World told to
 * activate or deactivate, so callbacks see a finished tree. Instantiate builds a whole copy inside
 * a World batch, which holds back the lifecycle calls until the copy is in place.
 */
#include "platform/GameObject.h"

#include <algorithm>
#include <string_view>

#include "platform/Log.h"
#include "platform/World.h"

namespace engine {

// ---- Transform ----

namespace {
// A scale of zero cannot be undone, so the result is 0 rather than infinity or NaN, which would
// spread to the children.
float SafeDiv(float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.f; }
}  // namespace

// Recurses upwards until it meets a clean ancestor or the root, then applies scale, rotation and
// translation in that order. With an unrotated parent at x = 10 and scale 2, local x = 3 becomes
// 10 + 2 * 3 = 16. The returned reference is to the cache, which a later read may overwrite.
const Transform::WorldTRS& Transform::WorldValues() const {
  if (!worldDirty_) return world_;
  static const WorldTRS kRoot;
  const GameObject* p = owner_ ? owner_->parent() : nullptr;
  const WorldTRS& parent = p ? p->transform().WorldValues() : kRoot;
  world_.pos = parent.pos + parent.rot.Rotate(Vector3::Scale(parent.scale, localPosition_));
  world_.rot = parent.rot * localRotation_;
  world_.scale = Vector3::Scale(parent.scale, localScale_);
  worldDirty_ = false;
  return world_;
}

void Transform::MarkWorldDirty() {
  // Stopping here relies on a dirty transform having only dirty descendants. That holds because
  // reading a child cleans its ancestors first, so code that clears the flag must keep to that
  // order.
  if (worldDirty_) return;
  worldDirty_ = true;
  if (owner_)
    for (GameObject* ch : owner_->children()) ch->transform_.MarkWorldDirty();
}

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  // Counts changes to this transform's own local values; a move of the parent only marks it dirty
  // and leaves the number alone.
  ++version_;
  MarkWorldDirty();
}
void Transform::SetLocalRotation(Quaternion q) {
  localRotation_ = q.Normalized();
  ++version_;
  MarkWorldDirty();
}
void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  ++version_;
  MarkWorldDirty();
}

Vector3 Transform::position() const { return WorldValues().pos; }
Quaternion Transform::rotation() const { return WorldValues().rot; }
Vector3 Transform::lossyScale() const { return WorldValues().scale; }
void Transform::GetWorld(Vector3& pos, Quaternion& rot, Vector3& scale) const {
  const WorldTRS& w = WorldValues();
  pos = w.pos;
  rot = w.rot;
  scale = w.scale;
}

// Undoes the parent's steps in reverse order: translation, rotation, scale. With an unrotated
// parent at x = 10 and scale 2, world x = 16 is stored as (16 - 10) / 2 = 3.
void Transform::SetPosition(Vector3 p) {
  static const WorldTRS kRoot;
  const WorldTRS& parent = owner_->parent() ? owner_->parent()->transform().WorldValues() : kRoot;
  Vector3 local = parent.rot.Inverse().Rotate(p - parent.pos);
  SetLocalPosition({SafeDiv(local.x, parent.scale.x), SafeDiv(local.y, parent.scale.y),
                    SafeDiv(local.z, parent.scale.z)});
}

void Transform::SetRotation(Quaternion q) {
  static const WorldTRS kRoot;
  const WorldTRS& parent = owner_->parent() ? owner_->parent()->transform().WorldValues() : kRoot;
  SetLocalRotation(parent.rot.Inverse() * q);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  const WorldTRS& w = WorldValues();
  return w.pos + w.rot.Rotate(Vector3::Scale(w.scale, local));
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  const WorldTRS& w = WorldValues();
  Vector3 l = w.rot.Inverse().Rotate(world - w.pos);
  return {SafeDiv(l.x, w.scale.x), SafeDiv(l.y, w.scale.y), SafeDiv(l.z, w.scale.z)};
}

Transform* Transform::parent() const {
  return owner_->parent() ? &owner_->parent()->transform() : nullptr;
}
void Transform::SetParent(Transform* p, bool stays) {
  owner_->SetParent(p ? p->gameObject() : nullptr, stays);
}
int Transform::childCount() const { return static_cast<int>(owner_->children().size()); }
Transform* Transform::GetChild(int i) const {
  const auto& ch = owner_->children();
  if (i < 0 || i >= static_cast<int>(ch.size())) {
    Log::Warning("Transform::GetChild: index " + std::to_string(i) + " out of range on \"" +
                 owner_->name() + "\"");
    return nullptr;
  }
  return &ch[static_cast<size_t>(i)]->transform();
}
Transform* Transform::Find(const std::string& path) const {
  GameObject* g = owner_->FindChild(path);
  return g ? &g->transform() : nullptr;
}
int Transform::GetSiblingIndex() const { return owner_->siblingIndex(); }
void Transform::SetSiblingIndex(int i) { owner_->SetSiblingIndex(i); }
// For a child, SetSiblingIndex clamps this large number to the end of the list.
void Transform::SetAsLastSibling() { owner_->SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { owner_->SetSiblingIndex(0); }

// ---- GameObject ----

GameObject::GameObject(const std::string& name) : name_(name) { transform_.owner_ = this; }
GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, GameObject* parent) {
  return World::Get().CreateObject(name, parent);
}

void GameObject::Destroy(Object* object, float delay) {
  if (!object) return;
  World::Get().RequestDestroy(object, delay);
}

void GameObject::DontDestroyOnLoad(GameObject* g) {
  if (!g) return;
  while (g->parent_) g = g->parent_;
  // The mark goes on the topmost ancestor, and SetParent clears it once an object becomes a child.
  g->dontDestroyOnLoad_ = true;
}

GameObject* GameObject::Find(const std::string& name) {
  // Depth-first search in sibling order. Children are pushed in reverse so that the first one is
  // popped first: roots A (with child A1) and B are visited as A, A1, B. An inactive object hides
  // its whole subtree from the search.
  std::vector<GameObject*> stack(World::Get().roots().rbegin(), World::Get().roots().rend());
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    if (!g->activeInHierarchy_ || g->destroying_) continue;
    if (g->name_ == name) return g;
    for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

// Walks one path segment per level, inactive children included. For "a/b" it takes the first child
// named "a", then looks for "b" under it. It does not go back to try a second "a", so duplicate
// names can hide a match.
GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* cur = this;
  size_t start = 0;
  while (cur && start <= path.size()) {
    size_t slash = path.find('/', start);
    // A view, not a copy: boards look balls' parts up by name many times a frame.
    std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    const GameObject* next = nullptr;
    for (GameObject* ch : cur->children_)
      if (ch->name_ == part && !ch->destroying_) { next = ch; break; }
    cur = next;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

int GameObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : World::Get().roots();
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void GameObject::SetSiblingIndex(int index) {
  if (!parent_) {
    World::Get().MoveRoot(this, index);
    return;
  }
  auto& list = parent_->children_;
  list.erase(std::find(list.begin(), list.end(), this));
  // Clamped after the removal, so the index counts the other siblings: in [a, b, c], moving a to 1
  // gives [b, a, c], and moving it to 99 gives [b, c, a].
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // A cycle would make the upward walks and the recursion over children endless, so it is refused
  // before anything changes.
  for (GameObject* p = newParent; p; p = p->parent_) {
    if (p == this) {
      Log::Error("SetParent: \"" + name_ + "\" cannot become a child of its own descendant");
      return;
    }
  }
  Vector3 wp, ws;
  Quaternion wr;
  // The world values must be read while the old parent is still linked; afterwards they would be
  // computed from the new one.
  if (worldPositionStays) {
    wp = transform_.position();
    wr = transform_.rotation();
    ws = transform_.lossyScale();
  }
  bool wasActive = activeInHierarchy_;
  if (parent_) {
    auto& list = parent_->children_;
    list.erase(std::find(list.begin(), list.end(), this));
  } else {
    World::Get().RemoveRoot(this);
  }
  parent_ = newParent;
  transform_.MarkWorldDirty();
  if (parent_) {
    parent_->children_.push_back(this);
    dontDestroyOnLoad_ = false;
  } else {
    World::Get().AddRoot(this);
  }
  if (worldPositionStays) {
    transform_.SetPosition(wp);
    transform_.SetRotation(wr);
    // World scale 6 under a parent of scale 2 becomes local scale 3; an axis on which the parent's
    // scale is zero gets 0.
    Vector3 ps = parent_ ? parent_->transform_.lossyScale() : Vector3::one();
    transform_.SetLocalScale({SafeDiv(ws.x, ps.x), SafeDiv(ws.y, ps.y), SafeDiv(ws.z, ps.z)});
  }
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
  if (wasActive && !activeInHierarchy_) World::Get().Deactivate(this);
  if (!wasActive && activeInHierarchy_) World::Get().Activate(this);
}

// Updates the flags of the whole subtree without any callback; callers compare the old and new
// value and tell World themselves.
void GameObject::RefreshActive(bool parentActive) {
  activeInHierarchy_ = parentActive && activeSelf_;
  for (GameObject* ch : children_) ch->RefreshActive(activeInHierarchy_);
}

// Under an inactive parent only the object's own flag changes and World hears nothing, yet the
// hide listener is still told. activeSelf_ is tested again at the end because a callback may have
// switched the object back on.
void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  bool was = activeInHierarchy_;
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
  if (was != activeInHierarchy_) {
    if (activeInHierarchy_)
      World::Get().Activate(this);
    else
      World::Get().Deactivate(this);
  }
  // After the components heard of it, so the listener sees the object as it now is.
  if (!active && !activeSelf_ && hideListener_) hideListener_->OnHiddenSelf(this, hideCookie_);
}

// Takes ownership and returns a plain pointer for use. On an inactive object, or one being
// destroyed, no lifecycle call is made here.
Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  World& w = World::Get();
  w.OnComponentAttached(raw);
  if (destroying_) return raw;
  if (activeInHierarchy_ && !w.inBatch()) {
    raw->awoken_ = true;
    raw->Awake();
    // Awake may have disabled the component, deactivated the object, or switched the component off
    // and on again, which already delivered OnEnable through SetEnabled. Hence every condition is
    // read afresh.
    if (raw->enabled_ && activeInHierarchy_ && !raw->destroyed_ && !raw->enableCalled_) {
      raw->enableCalled_ = true;
      raw->OnEnable();
    }
    if (!raw->startQueued_) w.QueueStart(raw);
  } else if (activeInHierarchy_) {
    w.Activate(this);  // recorded for the batch's end
  }
  return raw;
}

bool GameObject::SendMessage(const std::string& method, const std::string& arg) {
  bool any = false;
  // Goes by index and reads the size each time, because a handler may add components and so
  // reallocate the vector. Every live component with the method gets the message, not just the
  // first.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->destroyed_ && c->CallMethod(method, arg)) any = true;
  }
  return any;
}

GameObject* GameObject::Instantiate(const GameObject* original, GameObject* parent,
                                    bool worldPositionStays) {
  if (!original) {
    Log::Error("Instantiate: the template is missing");
    return nullptr;
  }
  World& w = World::Get();
  // The missing-template return comes before this, so each batch opened here reaches EndBatch
  // below.
  w.BeginBatch();
  // Clone the tree first (no lifecycle), then attach, then let the batch wake it.
  struct Cloner {
    static GameObject* Clone(const GameObject* src, GameObject* parent) {
      GameObject* g = World::Get().CreateObject(src->name_, parent);
      g->layer = src->layer;
      g->tag = src->tag;
      // Written past the setters, without marking anything dirty, so the clone's world values must
      // not have been read before this point.
      g->transform_.localPosition_ = src->transform_.localPosition_;
      g->transform_.localRotation_ = src->transform_.localRotation_;
      g->transform_.localScale_ = src->transform_.localScale_;
      g->activeSelf_ = src->activeSelf_;
      // Has to come before the components are attached, since AttachComponent goes by
      // activeInHierarchy_.
      g->RefreshActive(parent ? parent->activeInHierarchy_ : true);
      for (const auto& c : src->components_) {
        if (c->destroyed_) continue;
        if (!c->cloner_) {
          Log::Warning("Instantiate: a component of \"" + src->name_ + "\" cannot be copied");
          continue;
        }
        std::unique_ptr<Component> copy(c->cloner_(*c));
        g->AttachComponent(std::move(copy));
      }
      for (const GameObject* ch : src->children_)
        if (!ch->destroying_) Clone(ch, g);
      return g;
    }
  };
  Vector3 wp = original->transform_.position();
  Quaternion wr = original->transform_.rotation();
  // Cloned as a root first, so the source's child lists do not grow while they are being walked,
  // even if the new parent lies inside the source.
  GameObject* copy = Cloner::Clone(original, nullptr);
  copy->name_ = original->name_ + "(Clone)";
  // Without a parent the copy takes the original's world position and rotation but keeps its local
  // scale. Take an original at local x = 1 under a parent at x = 10: the copy lands at x = 11.
  // Given a new parent at x = 5 and worldPositionStays false, it keeps local x = 1 and lands at 6
  // if that parent is unrotated and unscaled.
  if (!parent) {
    copy->transform_.SetPosition(wp);
    copy->transform_.SetRotation(wr);
  } else {
    copy->SetParent(parent, worldPositionStays);
    if (worldPositionStays) {
      copy->transform_.SetPosition(wp);
      copy->transform_.SetRotation(wr);
    }
  }
  w.EndBatch();
  return copy;
}

}  // namespace engine
