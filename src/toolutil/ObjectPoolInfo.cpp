/*
 * Times a pooled object's stay from each enabling and then returns it through its pool's name.
 */
#include "toolutil/ObjectPoolInfo.h"

#include "platform/GameObject.h"
#include "toolutil/ObjectPoolMgr.h"

void ObjectPoolInfo::OnEnable() {
  if (lifetime > 0) StartCoroutine(ReturnAfter(lifetime));
}

void ObjectPoolInfo::OnDestroy() { StopAllCoroutines(); }

engine::Routine ObjectPoolInfo::ReturnAfter(float seconds) {
  co_await engine::WaitForSeconds(seconds);
  // If no pool has this name by then, the call does nothing.
  ObjectPoolMgr::Instance()->RemovePooledObject(poolName, gameObject());
}
