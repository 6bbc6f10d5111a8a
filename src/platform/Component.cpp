/*
 * Turns enable and disable requests into paired OnEnable and OnDisable calls, and forwards
 * routines and delayed calls to the World singleton. Named methods live in a table per component
 * that CallMethod searches, both for messages and for Invoke by name. The lifecycle flags are
 * shared with GameObject and World, so a flag is set before its callback runs.
 */
#include "platform/Component.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace engine {

// methods_ is not copied, so a copy starts with no named methods and has to register its own.
Component::Component(const Component& o)
    : Object(o), enabled_(o.enabled_), wantsUpdate_(o.wantsUpdate_),
      wantsLateUpdate_(o.wantsLateUpdate_), cloner_(o.cloner_), typeIndex_(o.typeIndex_) {}

uint32_t detail::NextComponentTypeIndex() {
  static uint32_t next = 0;
  // Pre-increment makes the first number 1, which leaves 0 free to mean "not known".
  return ++next;
}

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }

const std::string& Component::name() const {
  static const std::string empty;
  return gameObject_ ? gameObject_->name() : empty;
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !destroyed_;
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_) return;
  if (on) {
    if (awoken_ && !enableCalled_) {
      // Set before the call, so a SetEnabled(false) made inside OnEnable finds it set and delivers
      // the matching OnDisable.
      enableCalled_ = true;
      OnEnable();
      if (!started_ && !startQueued_) World::Get().QueueStart(this);
    }
  } else if (enableCalled_) {
    enableCalled_ = false;
    OnDisable();
  }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_) {
    Log::Warning("routine not started: object \"" + name() + "\" is inactive");
    return {};
  }
  return World::Get().StartRoutine(this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) { World::Get().StopRoutine(handle); }
void Component::StopAllCoroutines() { World::Get().StopRoutinesOf(this); }

void Component::Invoke(std::function<void()> fn, float delaySeconds) {
  World::Get().AddInvoke(this, std::move(fn), delaySeconds);
}

void Component::Invoke(const std::string& methodName, float delaySeconds) {
  // The Ref is resolved and the name looked up only when the delay ends, so a method registered in
  // the meantime is found.
  Ref<Component> self(this);
  World::Get().AddInvoke(this, [self, methodName] {
    if (Component* c = self.get()) {
      if (!c->CallMethod(methodName, ""))
        Log::Warning("Invoke: no method \"" + methodName + "\" on \"" + c->name() + "\"");
    }
  }, delaySeconds);
}

void Component::CancelInvoke() { World::Get().CancelInvokes(this); }
bool Component::IsInvoking() const { return World::Get().HasInvokes(this); }

void Component::RegisterMethod(const std::string& name, std::function<void(const std::string&)> fn) {
  methods_[name] = std::move(fn);
}

bool Component::CallMethod(const std::string& name, const std::string& arg) {
  auto it = methods_.find(name);
  if (it == methods_.end()) return false;
  auto fn = it->second;  // the handler may re-register itself
  fn(arg);
  return true;
}

}  // namespace engine
