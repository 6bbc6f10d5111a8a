/*
 * Creates the scene object that receives the plug-in's messages and puts the receiver component on
 * it. If another receiver registered first, that one stays the registered instance and a log line
 * says so.
 */
#include "services/OrvaneNativeSdk.h"

#include "platform/GameObject.h"
#include "services/LogUtility.h"
#include "services/OrvaneNativeSdkCallbacks.h"

namespace Orvane::ad::SDK {

void OrvaneNativeSdk::init() {
  engine::GameObject* go = engine::GameObject::Create("OrvaneNativeSdkCallbacks");
  auto* c = go->AddComponent<OrvaneNativeSdkCallbacks>();
  if (OrvaneNativeSdkCallbacks::Instance() != c)
    LogUtility::instance.Log(OrvaneNativeSdkCallbacks::TAG +
                             "an OrvaneNativeSdkCallbacks component already sits on an object of the scene; remove it");
}

}  // namespace Orvane::ad::SDK
