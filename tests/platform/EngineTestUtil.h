#pragma once
// A clean world for each engine test, stepped at a fixed 60 frames per second.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/GameObject.h"
#include "platform/World.h"

namespace enginetest {
constexpr float kDt = 1.f / 60.f;

// Calls fn on g and on every object below it, parents before children, inactive ones included.
inline void Walk(engine::GameObject* g, const std::function<void(engine::GameObject*)>& fn) {
  fn(g);
  for (engine::GameObject* c : g->children()) Walk(c, fn);
}
// The first object of that name in the loaded scenes, in hierarchy order; null when none.
inline engine::GameObject* Named(const std::string& name) {
  engine::GameObject* found = nullptr;
  for (engine::GameObject* root : engine::World::Get().roots())
    Walk(root, [&](engine::GameObject* g) {
      if (!found && g->name() == name) found = g;
    });
  return found;
}

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::World::Get().Reset(); }
  void TearDown() override { engine::World::Get().Reset(); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine::World::Get().Step(kDt);
  }
  // Steps until `seconds` of game time have passed since now.
  void Run(float seconds) {
    int frames = static_cast<int>(seconds / kDt + 0.5f);
    Step(frames);
  }
};
}  // namespace enginetest
