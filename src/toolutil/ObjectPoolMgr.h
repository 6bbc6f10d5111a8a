#pragma once
// The named pools of the tool layer, each with its own child object under "ObjectPoolMgr",
// an object that survives scene loads. Main thread only, like every scene object.
#include <map>
#include <memory>
#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "toolutil/BaseObjectPool.h"
#include "toolutil/Singleton.h"

class ObjectPoolMgr : public SingletonNormal<ObjectPoolMgr> {
 public:
  // The pool of that name, created (as a T) when there is none. The caller then sets its
  // template (pre) and, if 30 does not fit, its maxCount. Null if the name holds another kind.
  template <class T>
  T* CreatObjectPool(const std::string& poolName);

  // Null, creating nothing, when no pool has that name.
  engine::GameObject* GetPooledObject(const std::string& poolName, engine::Vector3 position,
                                      float lifeTime);
  void RemovePooledObject(const std::string& poolName, engine::GameObject* go);
  // Forgets every pool and destroys every pool's object.
  void Destroy();

  BaseObjectPool* FindPool(const std::string& poolName) const;
  // The "ObjectPoolMgr" object, made again if something destroyed it (a world reset).
  engine::GameObject* parentTrans();

 private:
  std::map<std::string, std::unique_ptr<BaseObjectPool>> _poolDic;
  engine::Ref<engine::GameObject> _parentTrans;
};

template <class T>
T* ObjectPoolMgr::CreatObjectPool(const std::string& poolName) {
  static_assert(std::is_base_of_v<BaseObjectPool, T>, "pools derive from BaseObjectPool");
  if (auto it = _poolDic.find(poolName); it != _poolDic.end()) {
    T* existing = dynamic_cast<T*>(it->second.get());
    if (!existing) engine::Log::Error("ObjectPoolMgr: pool \"" + poolName + "\" is of another kind");
    return existing;
  }
  engine::GameObject* holder = engine::GameObject::Create(poolName, parentTrans());
  auto pool = std::make_unique<T>();
  T* raw = pool.get();
  raw->Init(poolName, holder);
  _poolDic.emplace(poolName, std::move(pool));
  return raw;
}
