#include "board/EffectPool.h"

#include "platform/Log.h"

using namespace engine;

GameObject* EffectPool::CreateObject(const std::string& key, GameObject* go, Vector3 position,
                                     GameObject* parent) {
  GameObject* obj = FindUsable(key);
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
    Add(key, obj);
  }
  obj->SetParent(parent ? parent : gameObject(), true);
  return obj;
}

GameObject* EffectPool::FindUsable(const std::string& key) {
  auto it = cache.find(key);
  if (it == cache.end()) return nullptr;
  for (const Ref<GameObject>& r : it->second)
    if (GameObject* g = r.get(); g && !g->destroyRequested() && !g->activeSelf()) return g;
  return nullptr;
}

void EffectPool::Add(const std::string& key, GameObject* obj) { cache[key].emplace_back(obj); }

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
  for (const Ref<GameObject>& r : it->second)
    if (GameObject* g = r.get()) GameObject::Destroy(g);
  cache.erase(it);
}

void EffectPool::ClearAll() {
  while (!cache.empty()) Clear(cache.begin()->first);
}
