/*
 * Reuses hidden scene objects by key. Add gives each object a slot and makes the pool its hide
 * listener with the slot's index as cookie, so a hide, by the pool or by game code, arrives at
 * OnHiddenSelf and queues that slot under its key. CreateObject takes the front free entry and
 * instantiates the template only when there is none. The cache lists serve bulk hiding and
 * clearing; slots_ and freeLists_ serve the search and must change together.
 */
#include "board/EffectPool.h"

#include <cassert>

#include "platform/Log.h"

using namespace engine;

GameObject* EffectPool::CreateObject(const std::string& key, GameObject* go, Vector3 position,
                                     GameObject* parent) {
  GameObject* obj = FrontFree(key, true);
  if (obj) {
    obj->transform().SetPosition(position);
    obj->SetActive(true);
  } else {
    if (!go) {
      Log::Error("EffectPool: no template for key \"" + key + "\"");
      return nullptr;
    }
    obj = GameObject::Instantiate(go, parent);
    obj->transform().SetPosition(position);
    // Templates are kept hidden in the scene; a handed-out copy is shown.
    obj->SetActive(true);
    // Added after it is shown: Add queues hidden objects, and this one is being handed out.
    Add(key, obj);
  }
  obj->SetParent(parent ? parent : gameObject(), true);
  return obj;
}

GameObject* EffectPool::FindUsable(const std::string& key) { return FrontFree(key, false); }

// Stale entries are dropped even when only peeking; take decides whether the free one leaves too.
// With 4 and 7 queued and 4 shown again, 4 is popped and 7 returned.
GameObject* EffectPool::FrontFree(const std::string& key, bool take) {
  auto it = freeLists_.find(key);
  if (it == freeLists_.end()) return nullptr;
  std::deque<uint32_t>& list = it->second;
  while (!list.empty()) {
    Slot& s = slots_[list.front()];
    assert(s.queued && s.freeList == &list);
    GameObject* g = s.obj.get();
    bool free = g && !g->destroyRequested() && !g->activeSelf();
    if (free && !take) return g;
    list.pop_front();
    // Lets the object's next hide queue it again.
    s.queued = false;
    if (free) return g;
  }
  return nullptr;
}

void EffectPool::Enqueue(uint32_t slot) {
  Slot& s = slots_[slot];
  // A slot still queued keeps its place; a cleared key has no list to join.
  if (s.queued || !s.freeList) return;
  s.queued = true;
  s.freeList->push_back(slot);
}

void EffectPool::OnHiddenSelf(GameObject* obj, uint32_t cookie) {
  (void)obj;
  assert(cookie < slots_.size());
  if (cookie < slots_.size()) Enqueue(cookie);
}

void EffectPool::Add(const std::string& key, GameObject* obj) {
  assert(obj && !obj->hideListener() && "an object belongs to one pool under one key");
  cache[key].emplace_back(obj);
  auto slot = static_cast<uint32_t>(slots_.size());
  // The list pointer outlives later insertions: unordered_map never moves its elements, even on a
  // rehash.
  slots_.push_back({Ref<GameObject>(obj), &freeLists_[key], false});
  obj->SetHideListener(this, slot);
  if (!obj->activeSelf()) Enqueue(slot);
}

void EffectPool::Detach(const Ref<GameObject>& r) {
  if (GameObject* g = r.get(); g && g->hideListener() == this) g->SetHideListener(nullptr);
}

void EffectPool::OnDestroy() {
  // Objects parented elsewhere can outlive the pool; none may call back into it.
  for (const Slot& s : slots_) Detach(s.obj);
  slots_.clear();
  freeLists_.clear();
  SceneSingleton<EffectPool>::OnDestroy();
}

void EffectPool::CollectObject(GameObject* obj) {
  if (obj) obj->SetActive(false);
}

void EffectPool::CollectObject(GameObject* obj, float delay) {
  if (!obj) return;
  if (!isActiveAndEnabled()) {
    // A routine needs a running pool; without one the object goes at once rather than never.
    obj->SetActive(false);
    return;
  }
  StartCoroutine(CollectDelay(Ref<GameObject>(obj), delay));
}

Routine EffectPool::CollectDelay(Ref<GameObject> obj, float delay) {
  co_await WaitForSeconds(delay);
  // The handle reads empty if the object was destroyed during the wait.
  if (GameObject* g = obj.get()) g->SetActive(false);
}

void EffectPool::CollectAllObject(const std::string& Key) {
  auto it = cache.find(Key);
  if (it == cache.end()) return;
  for (const Ref<GameObject>& r : it->second)
    if (GameObject* g = r.get(); g && g->activeInHierarchy()) g->SetActive(false);
}

std::vector<Ref<GameObject>>* EffectPool::GetAllObject(const std::string& Key) {
  auto it = cache.find(Key);
  return it == cache.end() ? nullptr : &it->second;
}

void EffectPool::Clear(const std::string& key) {
  auto it = cache.find(key);
  if (it == cache.end()) return;
  for (const Ref<GameObject>& r : it->second) {
    Detach(r);  // destruction is deferred: a hide until then must not reach a forgotten key
    if (GameObject* g = r.get()) GameObject::Destroy(g);
  }
  if (auto f = freeLists_.find(key); f != freeLists_.end()) {
    // Slots are emptied, not erased, because other objects' cookies are indices into slots_. The
    // list pointer is nulled before erase frees the list it points to.
    for (Slot& s : slots_)
      if (s.freeList == &f->second) {
        s.freeList = nullptr;
        s.queued = false;
        s.obj = Ref<GameObject>();
      }
    freeLists_.erase(f);
  }
  cache.erase(it);  // last: `key` may be this entry's own key (ClearAll passes it)
  if (cache.empty()) slots_.clear();  // nothing refers to a slot any more
}

void EffectPool::ClearAll() {
  while (!cache.empty()) Clear(cache.begin()->first);
}
