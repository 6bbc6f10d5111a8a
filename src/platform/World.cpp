/*
 * Owns the game objects and drives them through each frame: messages, first Starts, updates,
 * routines, delayed calls, tweens, late updates, then end-of-frame work. Activation runs Awake and
 * OnEnable and queues Start, and a component gets updates only once RunStarts has started it.
 * Destroy requests and LoadScene are only noted when made and carried out in EndOfFrame, while
 * LoadSceneNow and Reset act at once. Callbacks may create, disable or stop things while a list is
 * being walked, so the walks go over Refs, copies, moved-out lists or indices, and entries are
 * marked first and erased later.
 */
#include "platform/World.h"
#include "platform/TweenManager.h"

#include <algorithm>
#include <cassert>

#include "platform/AudioBackend.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace engine {

// One routine started on a component. Routines it awaits have no entry of their own; they hang
// below `top` through the child links of the promises.
struct World::RoutineEntry {
  uint64_t id = 0;
  Ref<Component> owner;
  // Used only for comparing addresses, so it still identifies the entry when the Ref has gone
  // empty.
  const Component* ownerKey = nullptr;
  Routine::Handle top;
  // True while the coroutine body is on the call stack. Its frame must not be destroyed then, so
  // whoever stops it only sets `stopped` and StepRoutine cleans up after the body returns.
  bool executing = false;
  bool stopped = false;
  bool finished = false;
};

namespace {
// Slack in seconds for clocks that add up rounded steps: a wait due at 0.5 already ends at
// 0.499995 instead of costing one more frame. Routines, invokes and delayed destroys share it.
constexpr double kWaitEpsilon = 1e-5;

// Finds the one routine of a chain that can be resumed; those above it are waiting for their child
// to finish.
Routine::Handle Innermost(Routine::Handle h) {
  while (h && h.promise().child) h = h.promise().child;
  return h;
}

// Destroys from the innermost frame outwards, so a nested routine goes while the one awaiting it
// still exists. The links are collected first because a promise cannot be read once its frame is
// destroyed.
void DestroyChain(Routine::Handle top) {
  std::vector<Routine::Handle> chain;
  for (Routine::Handle h = top; h; h = h.promise().child) chain.push_back(h);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) it->destroy();
}
}  // namespace

World& World::Get() {
  static World* w = new World();  // never destroyed: objects may outlive static teardown
  return *w;
}

void World::RegisterScene(int index, SceneBuilder builder) { scenes_[index] = std::move(builder); }
bool World::HasScene(int index) const { return scenes_.count(index) != 0; }

void World::LoadScene(int index) {
  if (!HasScene(index)) {
    Log::Error("LoadScene: there is no scene " + std::to_string(index));
    return;
  }
  // EndOfFrame does the loading. A second request in the same frame replaces the first.
  pendingScene_ = index;
}

void World::LoadSceneNow(int index) {
  if (!HasScene(index)) {
    Log::Error("LoadScene: there is no scene " + std::to_string(index));
    return;
  }
  // Drops an earlier LoadScene request, which would otherwise replace this scene at the end of the
  // frame.
  pendingScene_ = -1;
  DoLoadScene(index);
}

// ---- objects ----

GameObject* World::CreateObject(const std::string& name, GameObject* parent) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(name));
  GameObject* g = owned.get();
  g->creationOrder_ = ++creationCounter_;
  // The object's own slot in objects_, which lets FreeObject remove it without a search.
  g->worldIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  g->parent_ = parent;
  if (parent) {
    parent->children_.push_back(g);
  } else {
    roots_.push_back(g);
  }
  g->RefreshActive(parent ? parent->activeInHierarchy_ : true);
  if (inBatch()) batchObjects_.emplace_back(g);
  return g;
}

void World::RemoveRoot(GameObject* g) {
  auto it = std::find(roots_.begin(), roots_.end(), g);
  if (it != roots_.end()) roots_.erase(it);
}
void World::AddRoot(GameObject* g) { roots_.push_back(g); }
// The index counts positions after the removal: with roots A, B, C, moving A to 2 gives B, C, A.
// Out-of-range indices are clamped to the ends.
void World::MoveRoot(GameObject* g, int index) {
  RemoveRoot(g);
  index = std::clamp(index, 0, static_cast<int>(roots_.size()));
  roots_.insert(roots_.begin() + index, g);
}

void World::RequestDestroy(Object* o, float delay) {
  if (!o) return;
  if (delay > 0) {
    // A delayed request does not set destroyRequested_, so the object can still be destroyed
    // earlier by an immediate request; the delayed entry then finds its Ref empty and is dropped.
    delayedDestroys_.push_back({Ref<Object>(o), Time::timeD() + delay});
    return;
  }
  if (o->destroyRequested_) return;
  o->destroyRequested_ = true;
  destroyQueue_.emplace_back(o);
}

void World::OnComponentAttached(Component* c) {
  if (c->wantsUpdate_) updateList_.emplace_back(c);
  if (c->wantsLateUpdate_) lateList_.emplace_back(c);
}
void World::OnComponentDetached(Component*) {}  // lists hold Refs and drop dead entries

void World::QueueStart(Component* c) {
  // The flag keeps an object that is switched off and on again before its first Start from being
  // queued twice.
  c->startQueued_ = true;
  startQueue_.emplace_back(c);
}

// Takes the lists of the current nesting level, empty, and gives them back on leaving.
class World::LifecycleScratch {
 public:
  explicit LifecycleScratch(World& w) : w_(w), lists(Take(w)) {}
  ~LifecycleScratch() {
    lists.comps.clear();
    lists.refs.clear();
    lists.stack.clear();
    assert(w_.lifecycleDepth_ > 0);
    --w_.lifecycleDepth_;
  }
  LifecycleScratch(const LifecycleScratch&) = delete;
  LifecycleScratch& operator=(const LifecycleScratch&) = delete;

 private:
  World& w_;

 public:
  LifecycleLists& lists;

 private:
  static LifecycleLists& Take(World& w) {
    // The lists sit behind pointers because outer levels hold references to theirs while a nested
    // activation grows this vector.
    if (w.lifecycleDepth_ == w.lifecycleLists_.size())
      w.lifecycleLists_.push_back(std::make_unique<LifecycleLists>());
    LifecycleLists& l = *w.lifecycleLists_[w.lifecycleDepth_++];
    assert(l.comps.empty() && l.refs.empty() && l.stack.empty());
    return l;
  }
};

// Gathers components parent first, then child by child. An inactive or dying object ends the
// descent, so nothing below it is collected.
void World::CollectLifecycle(GameObject* g, std::vector<Component*>& out) {
  if (!g->activeInHierarchy_ || g->destroying_) return;
  for (auto& c : g->components_) out.push_back(c.get());
  for (GameObject* ch : g->children_) CollectLifecycle(ch, out);
}

void World::Activate(GameObject* g) {
  if (inBatch()) {
    batchObjects_.emplace_back(g);
    return;
  }
  LifecycleScratch scratch(*this);
  std::vector<Component*>& comps = scratch.lists.comps;
  CollectLifecycle(g, comps);
  std::vector<Ref<Component>>& refs = scratch.lists.refs;
  // Refs are taken before the first callback, because an Awake may destroy components collected
  // after it.
  refs.assign(comps.begin(), comps.end());
  for (auto& r : refs) {
    Component* c = r.get();
    if (!c || c->destroyed_ || !c->gameObject_->activeInHierarchy_) continue;
    if (!c->awoken_) {
      // Set before the call, so an Awake that activates its object again does not run twice. Awake
      // does not depend on enabled_; OnEnable does.
      c->awoken_ = true;
      c->Awake();
    }
    // The state is tested again since Awake may have disabled, destroyed or deactivated the
    // component.
    if (c->enabled_ && !c->enableCalled_ && !c->destroyed_ && c->gameObject_->activeInHierarchy_) {
      c->enableCalled_ = true;
      c->OnEnable();
    }
    // Disabled components are queued too; RunStarts holds them back until they are active and
    // enabled.
    if (!c->started_ && !c->startQueued_) QueueStart(c);
  }
}

// Expects activeInHierarchy_ to be cleared already for the objects concerned; a subtree still
// marked active is skipped. Routines are stopped here, but pending invokes stay and can still fire
// on an inactive object.
void World::Deactivate(GameObject* g) {
  LifecycleScratch scratch(*this);
  std::vector<Component*>& comps = scratch.lists.comps;
  std::vector<GameObject*>& stack = scratch.lists.stack;
  stack.push_back(g);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o->activeInHierarchy_) continue;  // still active (cannot be, but be safe)
    for (auto& c : o->components_) comps.push_back(c.get());
    // Pushed in reverse so that the first child is popped first and OnDisable runs in hierarchy
    // order.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
  std::vector<Ref<Component>>& refs = scratch.lists.refs;
  refs.assign(comps.begin(), comps.end());
  for (auto& r : refs) {
    Component* c = r.get();
    if (!c) continue;
    StopRoutinesOf(c);
    // enableCalled_ pairs the callbacks: a component that never got OnEnable gets no OnDisable.
    if (c->enableCalled_) {
      c->enableCalled_ = false;
      c->OnDisable();
    }
  }
}

void World::BeginBatch() { ++batchDepth_; }

void World::EndBatch() {
  if (batchDepth_ == 0) return;
  if (--batchDepth_ > 0) return;
  // The depth is zero by now, so objects activated by the callbacks below go through at once, and
  // a batch opened by one of them fills a fresh list. An object listed twice is no problem, since
  // its components' flags stop a second Awake or OnEnable.
  auto pending = std::move(batchObjects_);
  batchObjects_.clear();
  for (auto& r : pending) {
    GameObject* g = r.get();
    if (g && g->activeInHierarchy_ && !g->destroying_) Activate(g);
  }
}

// ---- routines ----

RoutineHandle World::StartRoutine(Component* owner, Routine r) {
  Routine::Handle h = r.Release();
  if (!h) return {};
  auto e = std::make_unique<RoutineEntry>();
  e->id = nextRoutineId_++;
  e->owner = owner;
  e->ownerKey = owner;
  e->top = h;
  // The entry lives on the heap, so this pointer holds even when the first part of the routine
  // starts others and routines_ grows.
  RoutineEntry* raw = e.get();
  routines_.push_back(std::move(e));
  RoutineHandle handle{raw->id};
  StepRoutine(*raw);  // the first part runs at once
  return handle;
}

// Time waits also need their frame to be reached, so a wait of zero seconds cannot end before
// resumeFrame. An empty Until condition counts as met, and a routine no longer listed counts as
// finished.
static bool Ready(const Routine::promise_type& p, uint64_t frame, const World& w) {
  switch (p.wait) {
    case WaitKind::None: return true;
    case WaitKind::Frames: return frame >= p.resumeFrame;
    case WaitKind::Seconds:
      return frame >= p.resumeFrame && Time::timeD() + kWaitEpsilon >= p.resumeAt;
    case WaitKind::SecondsRealtime:
      return frame >= p.resumeFrame && Time::unscaledTimeD() + kWaitEpsilon >= p.resumeAt;
    case WaitKind::Until: return frame >= p.resumeFrame && (!p.until || p.until());
    case WaitKind::Routine: return !w.RoutineRunning(p.waitRoutine);
  }
  return true;
}

// Resumes the innermost routine and keeps going until one suspends on a wait, the whole chain ends
// or it is stopped. When a child finishes, its parent continues in the same step, so nesting costs
// no extra frames. Returns whether the routine is still alive.
bool World::StepRoutine(RoutineEntry& e) {
  if (e.stopped || e.finished) return false;
  e.executing = true;
  while (true) {
    Routine::Handle h = Innermost(e.top);
    auto& p = h.promise();
    if (p.started && !Ready(p, frame_, *this)) break;
    p.started = true;
    // Cleared before resuming, because the body sets its next wait during resume(); clearing
    // afterwards would erase it.
    p.wait = WaitKind::None;
    p.until = nullptr;
    h.resume();
    // The body stopped itself, perhaps by disabling its owner. The frames are destroyed below, now
    // that nothing runs in them.
    if (e.stopped) break;
    if (p.done) {
      // Read before destroy(), since the promise is part of the frame.
      Routine::Handle parent = p.parent;
      h.destroy();
      if (!parent) {
        e.top = nullptr;
        e.finished = true;
        break;
      }
      parent.promise().child = nullptr;
      continue;  // the awaiting routine goes on at once
    }
    if (p.child) continue;  // it started a nested routine: run its first part now
    break;
  }
  e.executing = false;
  if (e.stopped && e.top) {
    DestroyChain(e.top);
    e.top = nullptr;
  }
  return !e.finished && !e.stopped;
}

void World::StopRoutine(RoutineHandle h) {
  if (!h) return;
  for (auto& e : routines_) {
    if (e->id != h.id || e->stopped || e->finished) continue;
    // The entry is only marked, not erased, because RunRoutines may be walking the list at this
    // moment.
    e->stopped = true;
    if (!e->executing && e->top) {
      DestroyChain(e->top);
      e->top = nullptr;
    }
  }
}

void World::StopRoutinesOf(const Component* owner) {
  for (auto& e : routines_) {
    if (e->ownerKey != owner || e->stopped || e->finished) continue;
    e->stopped = true;
    if (!e->executing && e->top) {
      DestroyChain(e->top);
      e->top = nullptr;
    }
  }
}

bool World::RoutineRunning(uint64_t id) const {
  for (const auto& e : routines_)
    if (e->id == id) return !e->stopped && !e->finished;
  return false;
}

size_t World::routineCount() const {
  size_t n = 0;
  for (const auto& e : routines_)
    if (!e->stopped && !e->finished) ++n;
  return n;
}

void World::RunRoutines() {
  // Routines started during this pass lie beyond n; StartRoutine has already run their first part,
  // so they are next stepped in the following frame.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry* e = routines_[i].get();
    if (e->stopped || e->finished) continue;
    if (!e->owner) {  // its component is gone
      StopRoutine({e->id});
      continue;
    }
    StepRoutine(*e);
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const std::unique_ptr<RoutineEntry>& e) {
                                   return (e->stopped || e->finished) && !e->executing;
                                 }),
                  routines_.end());
}

// ---- invokes ----

void World::AddInvoke(Component* owner, std::function<void()> fn, float delay) {
  // Due on the scaled game clock; a negative delay counts as zero.
  invokes_.push_back({Ref<Component>(owner), owner, Time::timeD() + std::max(0.f, delay),
                      std::move(fn), false});
}

void World::CancelInvokes(const Component* owner) {
  for (auto& inv : invokes_)
    if (inv.ownerKey == owner) inv.cancelled = true;
}

bool World::HasInvokes(const Component* owner) const {
  for (const auto& inv : invokes_)
    if (inv.ownerKey == owner && !inv.cancelled) return true;
  return false;
}

void World::RunInvokes() {
  // The count is fixed up front, so a callback that schedules itself again with no delay runs once
  // per frame instead of looping here.
  size_t n = invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    if (invokes_[i].cancelled) continue;
    if (!invokes_[i].owner) {
      invokes_[i].cancelled = true;
      continue;
    }
    if (Time::timeD() + kWaitEpsilon < invokes_[i].at) continue;
    // The function is moved out and the entry retired before the call: the running function must
    // not sit in a vector that may reallocate, and HasInvokes no longer counts it.
    auto fn = std::move(invokes_[i].fn);
    invokes_[i].cancelled = true;
    if (fn) fn();  // may add invokes: the vector can grow, so index again afterwards
  }
  invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                [](const InvokeEntry& e) { return e.cancelled; }),
                 invokes_.end());
}

// ---- frame ----

void World::DeliverMessages() {
  // Moved out first, so messages queued by a handler are delivered in the next frame.
  auto msgs = std::move(messages_);
  messages_.clear();
  for (auto& m : msgs) {
    GameObject* g = GameObject::Find(m.object);
    if (!g) {
      Log::Warning("message \"" + m.method + "\" for unknown object \"" + m.object + "\" dropped");
      continue;
    }
    if (!g->SendMessage(m.method, m.arg))
      Log::Warning("object \"" + m.object + "\" has no method \"" + m.method + "\"");
  }
}

void World::QueueMessage(const std::string& objectName, const std::string& method,
                         const std::string& arg) {
  messages_.push_back({objectName, method, arg});
}

void World::RunStarts() {
  // Compacted in place: components waiting on an inactive object stay queued from frame to
  // frame (hidden panels), and a fresh list each frame was an allocation in every idle frame.
  // A Start may queue more; those are appended behind `i` and handled in this same pass.
  size_t kept = 0;
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    // A copy, because a Start that queues more components can reallocate the queue.
    Ref<Component> r = startQueue_[i];
    Component* c = r.get();
    if (!c || c->destroyed_ || c->started_) continue;
    if (!c->isActiveAndEnabled()) {
      // With hidden A, ready B and hidden C queued, A moves to slot 0 and C to slot 1, and the
      // resize below leaves just these two.
      startQueue_[kept++] = r;
      continue;
    }
    c->started_ = true;
    c->Start();
  }
  startQueue_.resize(kept);
  for (auto& r : startQueue_)
    if (Component* c = r.get()) c->startQueued_ = true;
}

void World::RunUpdates(bool late) {
  auto& list = late ? lateList_ : updateList_;
  list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<Component>& r) { return !r; }),
             list.end());
  // The pass walks a copy because an Update may attach components and grow the list. The member
  // keeps its storage between frames, and newcomers are first considered in the next pass.
  updateSnapshot_ = list;
  for (auto& r : updateSnapshot_) {
    // Checked right before each call, since an earlier Update in the same pass may have destroyed
    // or disabled this one.
    Component* c = r.get();
    if (!c || !c->started_ || !c->enabled_ || c->destroyed_ || !c->gameObject_->activeInHierarchy_ ||
        c->gameObject_->destroying_)
      continue;
    if (late)
      c->LateUpdate();
    else
      c->Update();
  }
}

void World::Step(float unscaledDt) {
  // Frame number and clock move on first, so everything below sees the same new time and waits are
  // measured against it.
  ++frame_;
  Time::Advance(unscaledDt);
  DeliverMessages();
  RunStarts();
  for (auto& fn : preUpdateSystems) fn();
  RunUpdates(false);
  RunRoutines();
  RunInvokes();
  Tweens().Update(Time::deltaTime(), Time::unscaledDeltaTime());
  if (onTweenStep) onTweenStep(Time::deltaTime(), Time::unscaledDeltaTime());
  // Late updates come after routines, invokes and tweens, so they see the values those left in
  // this frame.
  RunUpdates(true);
  AudioBackend::Get().Update(Time::unscaledDeltaTime());
  EndOfFrame();
}

void World::EndOfFrame() {
  for (auto& fn : onEndOfFrame) fn();
  double now = Time::timeD();
  for (auto& d : delayedDestroys_) {
    if (d.target && now + kWaitEpsilon >= d.at) {
      // Due objects join the queue just before it is drained, so they go in this same frame.
      // Clearing the target lets the erase below remove the entry along with those whose object
      // died earlier.
      RequestDestroy(d.target.get(), 0);
      d.target = nullptr;
    }
  }
  delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                                        [](const DelayedDestroy& d) { return !d.target; }),
                         delayedDestroys_.end());
  // Repeats because OnDisable or OnDestroy may request more destruction; the frame goes on only
  // once the queue stays empty.
  while (!destroyQueue_.empty()) {
    auto batch = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& r : batch)
      if (Object* o = r.get()) DestroyNow(o);
  }
  if (pendingScene_ >= 0) {
    int s = pendingScene_;
    // Cleared before loading, so a LoadScene made by the scene builder is kept for the next end of
    // frame.
    pendingScene_ = -1;
    DoLoadScene(s);
  }
  if (AppEvents::QuitRequested() && !quitting_) ApplicationQuit();
}

// A GameObject takes its whole subtree with it. A single component is silenced first (routines,
// invokes, OnDisable), then gets OnDestroy, and is freed last by erasing it from its object.
void World::DestroyNow(Object* o) {
  if (auto* g = dynamic_cast<GameObject*>(o)) {
    DestroyObjectTree(g);
    return;
  }
  auto* c = dynamic_cast<Component*>(o);
  if (!c || c->destroyed_) return;
  GameObject* g = c->gameObject_;
  StopRoutinesOf(c);
  CancelInvokes(c);
  if (c->enableCalled_) {
    c->enableCalled_ = false;
    c->OnDisable();
  }
  c->destroyed_ = true;
  // Pairs with Awake: a component on an object that was never active gets no OnDestroy.
  if (c->awoken_) c->OnDestroy();
  if (g) {
    auto& list = g->components_;
    auto it = std::find_if(list.begin(), list.end(),
                           [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
  }
}

void World::DestroyObjectTree(GameObject* g) {
  if (g->destroying_) return;
  // Lifecycle first, for the whole subtree, while the tree is intact.
  std::vector<GameObject*> order;
  std::vector<GameObject*> stack{g};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o->destroying_) continue;
    // The whole subtree is marked before the first callback, so activation and updates skip it,
    // and destroying any part of it again returns at once.
    o->destroying_ = true;
    order.push_back(o);
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
  for (GameObject* o : order) {
    // Indexed with the size read each round, because a callback may add components to the object.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      StopRoutinesOf(c);
      CancelInvokes(c);
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
      }
    }
  }
  // A separate pass, so every OnDisable in the subtree has run before the first OnDestroy.
  for (GameObject* o : order) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->destroyed_) continue;
      c->destroyed_ = true;
      if (c->awoken_) c->OnDestroy();
      StopRoutinesOf(c);  // OnDestroy may have started one
    }
  }
  // Then unlink and free, children before parents.
  if (g->parent_) {
    auto& list = g->parent_->children_;
    auto it = std::find(list.begin(), list.end(), g);
    if (it != list.end()) list.erase(it);
    g->parent_ = nullptr;
    g->transform_.MarkWorldDirty();
  } else {
    RemoveRoot(g);
  }
  FreeObject(g);
}

void World::FreeObject(GameObject* g) {
  // Taken, not copied: a scene's teardown frees thousands of objects.
  std::vector<GameObject*> children = std::move(g->children_);
  g->children_.clear();
  for (GameObject* ch : children) {
    // Cut before the parent is freed, so no child is left pointing at it.
    ch->parent_ = nullptr;
    ch->transform_.MarkWorldDirty();
    FreeObject(ch);
  }
  size_t idx = g->worldIndex_;
  if (idx < objects_.size() && objects_[idx].get() == g) {
    // Removal by swapping with the last: freeing B from A, B, C, D moves D into slot 1 and updates
    // its worldIndex_. The object is held in `dead` until the list is consistent again, and only
    // then does its destructor run.
    std::unique_ptr<GameObject> dead = std::move(objects_[idx]);
    if (idx != objects_.size() - 1) {
      objects_[idx] = std::move(objects_.back());
      objects_[idx]->worldIndex_ = idx;
    }
    objects_.pop_back();
    dead.reset();
  }
}

void World::DoLoadScene(int index) {
  auto it = scenes_.find(index);
  if (it == scenes_.end()) {
    Log::Error("LoadScene: there is no scene " + std::to_string(index));
    return;
  }
  // A copy, since DestroyObjectTree takes each root out of roots_.
  auto roots = roots_;
  for (GameObject* g : roots)
    if (!g->dontDestroyOnLoad_) DestroyObjectTree(g);
  // Also drains requests made during the teardown, so these objects are gone before the builder
  // runs.
  while (!destroyQueue_.empty()) {
    auto batch = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& r : batch)
      if (Object* o = r.get()) DestroyNow(o);
  }
  activeScene_ = index;
  // Activation waits until the builder has returned, so an Awake can find objects that were
  // created after its own.
  BeginBatch();
  it->second();
  EndBatch();
}

void World::ApplicationPause(bool paused) {
  std::vector<Component*> comps;
  for (GameObject* r : roots_) CollectLifecycle(r, comps);
  // The callbacks may destroy components, so Refs are taken before the first one.
  std::vector<Ref<Component>> refs(comps.begin(), comps.end());
  for (auto& r : refs)
    if (Component* c = r.get(); c && c->enabled_ && c->awoken_) c->OnApplicationPause(paused);
}

void World::ApplicationQuit() {
  if (quitting_) return;
  quitting_ = true;
  std::vector<Component*> comps;
  for (GameObject* r : roots_) CollectLifecycle(r, comps);
  std::vector<Ref<Component>> refs(comps.begin(), comps.end());
  // Unlike the pause callback, this one also reaches disabled components, as long as they were
  // awoken.
  for (auto& r : refs)
    if (Component* c = r.get(); c && c->awoken_) c->OnApplicationQuit();
}

void World::Reset() {
  // Tweens go first: their kill callbacks may still touch the objects they animate.
  Tweens().KillAll();
  auto roots = roots_;
  for (GameObject* g : roots) DestroyObjectTree(g);
  // An entry holds a plain handle, so clearing the list alone would leak the coroutine frames that
  // remain.
  for (auto& e : routines_)
    if (e->top && !e->executing) DestroyChain(e->top);
  // nextRoutineId_ is not set back, so a handle kept from before the reset cannot match a later
  // routine.
  routines_.clear();
  invokes_.clear();
  destroyQueue_.clear();
  delayedDestroys_.clear();
  messages_.clear();
  startQueue_.clear();
  updateList_.clear();
  lateList_.clear();
  batchObjects_.clear();
  batchDepth_ = 0;
  scenes_.clear();
  activeScene_ = pendingScene_ = -1;
  frame_ = 0;
  quitting_ = false;
  onTweenStep = nullptr;
  onEndOfFrame.clear();
  AppEvents::ClearQuit();
  Time::Reset();
  Input::Reset();
}

void AppEvents::Pause(bool paused) { World::Get().ApplicationPause(paused); }

}  // namespace engine
