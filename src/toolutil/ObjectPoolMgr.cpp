/*
 * Finds pools by name and forwards get and return calls to them; an unknown name gives null or
 * does nothing.
 */
#include "toolutil/ObjectPoolMgr.h"

using engine::GameObject;

GameObject* ObjectPoolMgr::parentTrans() {
  // The handle reads as empty once the object is destroyed, so a new parent is made on the next
  // call.
  if (!_parentTrans) {
    GameObject* g = GameObject::Create("ObjectPoolMgr");
    GameObject::DontDestroyOnLoad(g);
    _parentTrans = g;
  }
  return _parentTrans.get();
}

BaseObjectPool* ObjectPoolMgr::FindPool(const std::string& poolName) const {
  auto it = _poolDic.find(poolName);
  return it == _poolDic.end() ? nullptr : it->second.get();
}

GameObject* ObjectPoolMgr::GetPooledObject(const std::string& poolName, engine::Vector3 position,
                                           float lifeTime) {
  BaseObjectPool* pool = FindPool(poolName);
  return pool ? pool->Get(position, lifeTime) : nullptr;
}

void ObjectPoolMgr::RemovePooledObject(const std::string& poolName, GameObject* go) {
  if (BaseObjectPool* pool = FindPool(poolName)) pool->Remove(go);
}

void ObjectPoolMgr::Destroy() {
  // The parent object itself stays, ready to hold pools created later.
  _poolDic.clear();
  if (GameObject* p = _parentTrans.get())
    for (GameObject* child : p->children()) GameObject::Destroy(child);
}
