/*
 * Runs deferred work on the main thread by two routes: After hands it to the host component's
 * timer, while PostToMain puts it in a locked queue that the component empties on each update.
 */
#include "platform/services/ServiceHost.h"

#include <mutex>
#include <vector>

#include "platform/GameObject.h"
#include "platform/World.h"

namespace engine::services {

namespace {
std::mutex& QueueLock() {
  static std::mutex m;
  return m;
}
std::vector<std::function<void()>>& Queue() {
  static std::vector<std::function<void()>> q;
  return q;
}

// Lives across scene loads; a world reset (tests) destroys it and the next call makes another.
class ServicesHostComponent : public Component {
 public:
  void Update() override { Pump(); }
};

ServicesHostComponent* Host() {
  static Ref<ServicesHostComponent> host;
  if (!host) {
    GameObject* go = GameObject::Create("ServicesHost");
    GameObject::DontDestroyOnLoad(go);
    host = go->AddComponent<ServicesHostComponent>();
  }
  return host.get();
}
}  // namespace

void After(float seconds, std::function<void()> fn) {
  Host()->Invoke(std::move(fn), seconds < 0 ? 0 : seconds);
}

void EnsureHost() { Host(); }

void PostToMain(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(QueueLock());
  Queue().push_back(std::move(fn));
}

void Pump() {
  std::vector<std::function<void()>> run;
  {
    std::lock_guard<std::mutex> lock(QueueLock());
    // Taken out under the lock but run without it: a callback that posts again would otherwise
    // block on the mutex. Its new work waits for the next Pump.
    run.swap(Queue());
  }
  for (auto& fn : run) fn();
}

}  // namespace engine::services
