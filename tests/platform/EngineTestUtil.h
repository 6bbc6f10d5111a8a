#pragma once
// A clean world for each engine test, stepped at a fixed 60 frames per second.
#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/World.h"

namespace enginetest {
constexpr float kDt = 1.f / 60.f;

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
