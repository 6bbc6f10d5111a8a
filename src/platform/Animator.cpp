/*
 * Keeps a table of state lengths and one playing state per layer; Update only adds scaled time,
 * and a query turns it into a fraction of the state's length.
 */
#include "platform/Animator.h"

#include <cassert>

#include "platform/Log.h"
#include "platform/Time.h"

namespace engine {

void Animator::AddState(const std::string& name, float seconds) {
  assert(!name.empty());
  lengths_[name] = seconds;
}

void Animator::Play(const std::string& state, int layer) {
  if (layer < 0 || !lengths_.count(state)) {
    Log::Warning("Animator: no state \"" + state + "\" on layer " + std::to_string(layer));
    return;
  }
  // Playing on layer 2 first also creates layers 0 and 1, whose empty states are skipped
  // elsewhere.
  if (static_cast<size_t>(layer) >= layers_.size()) layers_.resize(static_cast<size_t>(layer) + 1);
  layers_[static_cast<size_t>(layer)] = {state, 0.f};
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return info;
  const Layer& l = layers_[static_cast<size_t>(layer)];
  if (l.state.empty()) return info;
  info.name = l.state;
  // The lookup cannot miss: Play refuses names not in lengths_, and nothing removes an entry.
  float length = lengths_.at(l.state);
  // A state with no length has played through the moment it starts.
  info.normalizedTime = length > 0.f ? l.elapsed / length : 1.f + l.elapsed;
  return info;
}

void Animator::Update() {
  float dt = Time::deltaTime() * speed;
  for (Layer& l : layers_)
    if (!l.state.empty()) l.elapsed += dt;
}

}  // namespace engine
