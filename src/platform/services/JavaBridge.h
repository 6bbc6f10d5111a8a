#pragma once
// The platform's Java bridge as the game uses it: static methods of a named Java class, called
// with string arguments, returning at once. A plug-in answers later only by text messages to a
// named scene object (World::QueueMessage), never through the call. On the desktop the classes
// are local objects registered under their Java class name.
#include <memory>
#include <string>
#include <vector>

namespace engine::services {

class JavaStaticClass {
 public:
  virtual ~JavaStaticClass() = default;
  // Returns the method's string result ("" for methods without one).
  virtual std::string CallStatic(const std::string& method, const std::vector<std::string>& args) = 0;
};

void RegisterJavaClass(const std::string& className, std::shared_ptr<JavaStaticClass> cls);
void UnregisterJavaClasses();

// A handle on a Java class by name, like the engine's AndroidJavaClass. Calling a class that is
// not there logs a warning and returns "" (a missing plug-in leaves the game running).
class AndroidJavaClass {
 public:
  explicit AndroidJavaClass(std::string className) : className_(std::move(className)) {}
  void CallStatic(const std::string& method, const std::vector<std::string>& args = {}) const;
  std::string CallStaticString(const std::string& method, const std::vector<std::string>& args = {}) const;
  const std::string& className() const { return className_; }

 private:
  std::string className_;
};

}  // namespace engine::services
