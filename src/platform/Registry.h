#pragma once
// A list of live components of one kind (cameras, colliders, canvases), kept by the components
// themselves while they are enabled, so lookups need not walk the scene. Entries are handles:
// one whose object went away reads as empty and is dropped at the next removal.
#include <algorithm>
#include <vector>

#include "platform/Object.h"

namespace engine {

template <class T>
struct Registry {
  static std::vector<Ref<T>>& list() {
    static std::vector<Ref<T>> items;
    return items;
  }
  static void Add(T* t) { list().push_back(t); }
  static void Remove(const T* t) {
    auto& l = list();
    l.erase(std::remove_if(l.begin(), l.end(), [t](const Ref<T>& r) { return !r || r.get() == t; }),
            l.end());
  }
};

}  // namespace engine
