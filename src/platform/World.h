#pragma once
// The world: every game object, the scene registry, and the frame step.
//
// One frame, World::Step(dt):
//   1. time advances; queued between-frame messages are delivered
//   2. Start for every component waiting for it (in the order they were queued); then the
//      pre-update systems (UI event dispatch), so widgets see this frame's pointer first
//   3. Update for every enabled component on an active object (objects created during this
//      pass are first updated next frame)
//   4. routines resume whose wait is over; then delayed calls (Invoke) that are due
//   5. tweens advance
//   6. LateUpdate
//   7. end of frame: due delayed destroys, then every destroy asked for this frame (children
//      and components get OnDisable then OnDestroy); then a requested scene load; then quit
// Scene load: every object not marked to survive is destroyed, the new scene's builder runs,
// then Awake and OnEnable run for its objects in hierarchy order (roots in creation order,
// parents before children, components in the order added); their Start runs at the start of
// the next frame, in the same order.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/Routine.h"

namespace engine {

class GameObject;
class Component;

class World {
 public:
  static World& Get();

  using SceneBuilder = std::function<void()>;
  void RegisterScene(int index, SceneBuilder builder);
  bool HasScene(int index) const;
  // Takes effect at the end of the current frame (or at once between frames if `now`).
  void LoadScene(int index);
  void LoadSceneNow(int index);
  int activeScene() const { return activeScene_; }
  int pendingScene() const { return pendingScene_; }

  void Step(float unscaledDt);
  uint64_t frame() const { return frame_; }

  // Messages handed to a named object between frames: its components' registered method
  // `method` is called with `arg` at the start of the next frame.
  void QueueMessage(const std::string& objectName, const std::string& method,
                    const std::string& arg);

  void ApplicationPause(bool paused);
  void ApplicationQuit();  // OnApplicationQuit to everything, then everything is destroyed
  bool quitting() const { return quitting_; }

  // Tears everything down (tests): destroys all objects, routines and scenes' state.
  void Reset();

  const std::vector<GameObject*>& roots() const { return roots_; }
  size_t objectCount() const { return objects_.size(); }
  size_t routineCount() const;

  // Called from inside an object operation; not for game code.
  GameObject* CreateObject(const std::string& name, GameObject* parent);
  void RequestDestroy(Object* o, float delay);
  RoutineHandle StartRoutine(Component* owner, Routine r);
  void StopRoutine(RoutineHandle h);
  void StopRoutinesOf(const Component* owner);
  bool RoutineRunning(uint64_t id) const;
  void AddInvoke(Component* owner, std::function<void()> fn, float delay);
  void CancelInvokes(const Component* owner);
  bool HasInvokes(const Component* owner) const;
  void QueueStart(Component* c);
  void OnComponentAttached(Component* c);
  void OnComponentDetached(Component* c);
  void RemoveRoot(GameObject* g);
  void AddRoot(GameObject* g);
  void MoveRoot(GameObject* g, int index);
  // While a batch is open, Awake/OnEnable of new components wait until it closes (scene
  // building, Instantiate), then run in hierarchy order.
  void BeginBatch();
  void EndBatch();
  bool inBatch() const { return batchDepth_ > 0; }
  // Delivers Awake/OnEnable to every component of `g` and its active children that has not
  // had them (activation and batch close).
  void Activate(GameObject* g);
  void Deactivate(GameObject* g);

  // Hooks a subsystem can hang on the frame. Tweens of engine::Tweens() advance in step 5
  // before onTweenStep. preUpdateSystems are registered once per process and survive Reset.
  std::function<void(float scaledDt, float unscaledDt)> onTweenStep;
  std::vector<std::function<void()>> preUpdateSystems;
  std::vector<std::function<void()>> onEndOfFrame;

 private:
  World() = default;
  struct RoutineEntry;
  struct InvokeEntry {
    Ref<Component> owner;
    const Component* ownerKey = nullptr;
    double at = 0;
    std::function<void()> fn;
    bool cancelled = false;
  };
  struct DelayedDestroy {
    Ref<Object> target;
    double at = 0;
  };
  struct Message { std::string object, method, arg; };

  void RunStarts();
  void RunUpdates(bool late);
  void RunRoutines();
  bool StepRoutine(RoutineEntry& e);
  void RunInvokes();
  void EndOfFrame();
  void DestroyNow(Object* o);
  void DestroyObjectTree(GameObject* g);
  void FreeObject(GameObject* g);
  void DoLoadScene(int index);
  void DeliverMessages();
  void CollectLifecycle(GameObject* g, std::vector<Component*>& out);
  // Lists for switching objects on and off, kept between calls: pooled board objects are
  // switched many times a move. One set per level of nesting, as an Awake or OnDisable may
  // switch further objects.
  struct LifecycleLists {
    std::vector<Component*> comps;
    std::vector<Ref<Component>> refs;
    std::vector<GameObject*> stack;
  };
  class LifecycleScratch;
  std::vector<std::unique_ptr<LifecycleLists>> lifecycleLists_;
  size_t lifecycleDepth_ = 0;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::map<int, SceneBuilder> scenes_;
  int activeScene_ = -1;
  int pendingScene_ = -1;
  uint64_t frame_ = 0;
  uint64_t creationCounter_ = 0;
  int batchDepth_ = 0;
  std::vector<Ref<GameObject>> batchObjects_;
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<Component>> updateList_, lateList_;
  std::vector<Ref<Component>> updateSnapshot_;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  uint64_t nextRoutineId_ = 1;
  std::vector<InvokeEntry> invokes_;
  std::vector<Ref<Object>> destroyQueue_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<Message> messages_;
  bool quitting_ = false;

  friend class GameObject;
};

}  // namespace engine
