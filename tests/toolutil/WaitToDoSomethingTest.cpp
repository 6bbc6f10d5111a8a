/*
 * Checks delayed calls against game time: several waits are started on the shared waiter, one is
 * stopped, and a scene is loaded while the others are pending.
 */
#include "toolutil/WaitToDoSomething.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform/EngineTestUtil.h"
#include "platform/World.h"

using engine::World;

namespace {

using WaitTest = enginetest::WorldTest;

TEST_F(WaitTest, ActionsRunOnceInGameSecondsAndOutliveASceneLoad) {
  // An empty scene, so that the load below has something to load.
  World::Get().RegisterScene(0, [] {});
  std::vector<std::string> log;
  WaitToDoSomething* w = WaitToDoSomething::Instance();
  w->WaitForTimeToDo(0.5f, [&] { log.push_back("half"); });
  w->WaitForTimeToDo(0.25f, [&] { log.push_back("quarter"); });
  engine::RoutineHandle stopped = w->WaitForTimeToDo(0.3f, [&] { log.push_back("stopped"); });
  w->WaitForTimeToDo(0.1f, nullptr);  // nothing to call: no harm
  w->StopCoroutine(stopped);

  Run(0.2f);
  EXPECT_TRUE(log.empty());
  World::Get().LoadSceneNow(0);
  EXPECT_EQ(WaitToDoSomething::Instance(), w) << "the waiter's object survives the load";
  // Now at 0.3 s, past 0.25; the next run reaches 0.55 s, past 0.5.
  Run(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"quarter"}));
  Run(0.25f);
  EXPECT_EQ(log, (std::vector<std::string>{"quarter", "half"}));
  Run(1.f);
  EXPECT_EQ(log.size(), 2u) << "each runs once";
}

}  // namespace
