/*
 * A static flag, set by the first Awake, decides between persisting and destruction.
 */
#include "toolutil/OrvaneToolUtil.h"

#include "platform/GameObject.h"

void OrvaneToolUtil::Awake() {
  if (IsOrvaneToolUtil) {
    engine::GameObject::Destroy(gameObject());
    return;
  }
  IsOrvaneToolUtil = true;
  engine::GameObject::DontDestroyOnLoad(gameObject());
}
