/*
 * Routes static calls by Java class name to local objects held in one shared table, looking the
 * name up at each call, so a handle may be made before its class is registered.
 */
#include "platform/services/JavaBridge.h"

#include <map>

#include "platform/Log.h"

namespace engine::services {

namespace {
std::map<std::string, std::shared_ptr<JavaStaticClass>>& Classes() {
  static std::map<std::string, std::shared_ptr<JavaStaticClass>> m;
  return m;
}
}  // namespace

void RegisterJavaClass(const std::string& className, std::shared_ptr<JavaStaticClass> cls) {
  // Registering a name again replaces the earlier object; a null object makes calls to that name
  // count as not available.
  Classes()[className] = std::move(cls);
}
void UnregisterJavaClasses() { Classes().clear(); }

void AndroidJavaClass::CallStatic(const std::string& method, const std::vector<std::string>& args) const {
  CallStaticString(method, args);
}

std::string AndroidJavaClass::CallStaticString(const std::string& method, const std::vector<std::string>& args) const {
  auto it = Classes().find(className_);
  if (it == Classes().end() || !it->second) {
    Log::Warning("Java class " + className_ + " is not available; " + method + " not called");
    return "";
  }
  // Hold a reference: a call may replace the registration.
  std::shared_ptr<JavaStaticClass> cls = it->second;
  return cls->CallStatic(method, args);
}

}  // namespace engine::services
