#pragma once
// Base of every engine object (game objects and components) and the generation-checked
// handle that game code keeps instead of a raw pointer. A destroyed object's slot gets a new
// generation, so every Ref to it reads as empty from then on, however long it was kept.
#include <cstddef>
#include <cstdint>
#include <string>
#include <typeinfo>

namespace engine {

class Object;
namespace detail {
// The slot table that Ref reads on every get(), visible here so the check inlines: it is the
// most frequent call of a game frame. Object.cpp owns it and keeps `data` and `size` current.
struct ObjectSlot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
struct ObjectSlotView {
  const ObjectSlot* data = nullptr;
  size_t size = 0;
};
inline ObjectSlotView objectSlots;
}  // namespace detail

class Object {
 public:
  virtual ~Object();
  Object& operator=(const Object&) = delete;
  uint32_t instanceId() const { return index_; }
  uint32_t generation() const { return generation_; }
  // True when Destroy() has been asked for; the object still exists until the end of the frame.
  bool destroyRequested() const { return destroyRequested_; }

  // Slot lookup used by Ref: the live object in `index` if its generation matches.
  static Object* Lookup(uint32_t index, uint32_t generation) {
    const detail::ObjectSlotView& v = detail::objectSlots;
    if (index == 0 || index >= v.size) return nullptr;
    const detail::ObjectSlot& s = v.data[index];
    return s.generation == generation ? s.object : nullptr;
  }
  static size_t LiveCount();

 protected:
  Object();
  Object(const Object&);  // a copy is a new object with its own slot

 private:
  friend class World;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
  bool destroyRequested_ = false;
  void Register();
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }
  template <class U>
  Ref(const Ref<U>& o) { Reset(o.get()); }
  Ref& operator=(T* p) { Reset(p); return *this; }

  T* get() const {
    if (!ptr_) return nullptr;
    return Object::Lookup(index_, generation_) ? ptr_ : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void Reset(T* p = nullptr) {
    ptr_ = p;
    if (p) {
      const Object* o = p;
      index_ = o->instanceId();
      generation_ = o->generation();
    } else {
      index_ = generation_ = 0;
    }
  }

 private:
  T* ptr_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

// "Namespace.Class" for a C++ type, the way object names built from types are written.
std::string DemangledTypeName(const std::type_info& info, bool withNamespace);
template <class T>
std::string FullTypeName() { return DemangledTypeName(typeid(T), true); }
template <class T>
std::string ShortTypeName() { return DemangledTypeName(typeid(T), false); }

}  // namespace engine
