/*
 * Recycles copies of a template through a first-in, first-out queue. Get takes the oldest queued
 * object still alive or copies the template, stamps the pool's name on its ObjectPoolInfo, shows
 * it and announces its id; Remove hides it and queues it again. Objects in use are not tracked, so
 * the limit bounds the queue alone.
 */
#include "toolutil/BaseObjectPool.h"

#include <algorithm>
#include <any>
#include <cstdint>

#include "platform/Log.h"
#include "toolutil/MessageCenter.h"
#include "toolutil/ObjectPoolInfo.h"

using engine::GameObject;

void BaseObjectPool::Init(const std::string& poolName, GameObject* parent) {
  _poolName = poolName;
  _trans = parent;
}

GameObject* BaseObjectPool::Get(engine::Vector3 position, float lifetime) {
  if (lifetime < 0) return nullptr;

  GameObject* obj = nullptr;
  // Queued objects destroyed by someone else read as empty and are skipped.
  while (!obj && !_queue.empty()) {
    obj = _queue.front().get();
    _queue.pop_front();
  }
  if (!obj) {
    GameObject* templ = _pre.get();
    if (!templ) {
      engine::Log::Error("ObjectPool \"" + _poolName + "\": no template to copy");
      return nullptr;
    }
    obj = GameObject::Instantiate(templ);
    // Hidden until its parent, position and lifetime are set, so that showing it below is a real
    // change of state.
    obj->SetActive(false);
  }

  auto* info = obj->GetComponent<ObjectPoolInfo>();
  if (!info) info = obj->AddComponent<ObjectPoolInfo>();
  info->poolName = _poolName;
  if (lifetime > 0) info->lifetime = lifetime;

  obj->SetParent(_trans.get());
  obj->transform().SetPosition(position);
  // Showing it starts its return when it has a lifetime.
  obj->SetActive(true);

  MessageCenter::DispatchMessage(
      "ReductionPool", MessageEntity("", {std::any(static_cast<int32_t>(obj->instanceId()))}));
  return obj;
}

void BaseObjectPool::Remove(GameObject* obj) {
  if (!obj) return;
  const bool queued = std::any_of(_queue.begin(), _queue.end(),
                                  [obj](const engine::Ref<GameObject>& r) { return r.get() == obj; });
  if (queued) {
    engine::Log::Warning("ObjectPool \"" + _poolName + "\": " + obj->name() + " is already back");
    return;
  }
  // Must come before the eviction below: with a limit of 0 an empty queue would pass that test
  // too, and front() on it is undefined.
  if (_maxCount == 0) {
    GameObject::Destroy(obj);
    return;
  }
  // With a limit of 30 and 30 queued, the front one is destroyed and the queue is back at 30 after
  // the push.
  if (static_cast<int>(_queue.size()) >= _maxCount) {
    if (GameObject* oldest = _queue.front().get()) GameObject::Destroy(oldest);
    _queue.pop_front();
  }
  _queue.emplace_back(obj);
  obj->SetActive(false);
}

void BaseObjectPool::Destroy() { _queue.clear(); }
