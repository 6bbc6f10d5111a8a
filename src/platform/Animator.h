#pragma once
// A small animation controller: named states of known length on numbered layers, played on
// game time. It drives nothing by itself; code that waits for an animation to play through
// (Tool::YieldAniFinish) reads a layer's current state and how far it has run. A state's
// normalized time is the time since it started over its length: 1 when it has played once,
// past 1 while it holds its last pose (or loops).
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Component.h"

namespace engine {

struct AnimatorStateInfo {
  std::string name;            // "" when the layer plays nothing
  float normalizedTime = 0.f;  // 0 at the start, 1 after one whole play
  bool IsName(const std::string& n) const { return !name.empty() && name == n; }
};

class Animator : public Component {
 public:
  // Declares a state and its length in seconds (a length <= 0 counts as played at once).
  void AddState(const std::string& name, float seconds);
  // Starts `state` from its beginning on `layer`; an unknown state logs and changes nothing.
  void Play(const std::string& state, int layer = 0);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  // Scales how fast every layer runs (0 holds them).
  float speed = 1.f;

  void Update() override;

 private:
  struct Layer {
    std::string state;
    float elapsed = 0.f;
  };
  std::unordered_map<std::string, float> lengths_;
  std::vector<Layer> layers_;
};

}  // namespace engine
