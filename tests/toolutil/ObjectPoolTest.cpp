/*
 * Checks how copies of a template object are handed out, taken back and reused. A pool is created
 * by name through the manager, gets its template from pre, and then serves Get with a position and
 * a lifetime; the copy returns hidden to the pool's queue when its time runs out or Remove is
 * called. The manager and the message listeners are shared by the whole process, so the fixture
 * empties both around each test. Object counts and Ref handles, which read as empty once their
 * object is destroyed, show whether something was created, reused or destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cstdint>
#include <vector>

#include "../platform/EngineTestUtil.h"
#include "platform/World.h"
#include "toolutil/MessageCenter.h"
#include "toolutil/ObjectPoolInfo.h"
#include "toolutil/ObjectPoolMgr.h"

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using engine::World;

namespace {

class ObjectPoolTest : public enginetest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ObjectPoolMgr::Instance()->Destroy();
    MessageCenter::ClearMsgListener();
    templ = GameObject::Create("Spark");
    // The template is hidden, so a copy that comes out active was switched on by the pool.
    templ->SetActive(false);
  }
  // Listeners and pools go before the base class tears down the world their objects live in.
  void TearDown() override {
    MessageCenter::ClearMsgListener();
    ObjectPoolMgr::Instance()->Destroy();
    WorldTest::TearDown();
  }
  BaseObjectPool* MakePool(const char* name = "sparks") {
    BaseObjectPool* p = ObjectPoolMgr::Instance()->CreatObjectPool<BaseObjectPool>(name);
    // The template must be set before the first Get; a pool without one hands out null.
    p->pre(templ);
    return p;
  }
  GameObject* templ = nullptr;
};

TEST_F(ObjectPoolTest, LifetimeReturnsTheCopyHiddenAndTheNextGetReusesIt) {
  BaseObjectPool* pool = MakePool();
  std::vector<int32_t> announced;
  // The message carries exactly one value, the instance id of the object handed out, as an
  // int32_t; any_cast throws for any other type.
  MessageCenter::AddMsgListener("ReductionPool", DelMessageDelivery::Make("probe", [&](const MessageEntity* e) {
    ASSERT_TRUE(e && e->Value && e->Value->size() == 1);
    announced.push_back(std::any_cast<int32_t>(e->Value->front()));
  }));

  GameObject* obj = ObjectPoolMgr::Instance()->GetPooledObject("sparks", {1, 2, 3}, 2.f);
  ASSERT_NE(obj, nullptr);
  EXPECT_NE(obj, templ);
  EXPECT_TRUE(obj->activeSelf());
  EXPECT_EQ(obj->parent(), pool->parent());
  EXPECT_EQ(pool->parent()->parent()->name(), "ObjectPoolMgr");
  EXPECT_EQ(obj->transform().position(), (Vector3{1, 2, 3}));
  EXPECT_EQ(obj->GetComponent<ObjectPoolInfo>()->poolName, "sparks");
  EXPECT_EQ(announced, (std::vector<int32_t>{static_cast<int32_t>(obj->instanceId())}));

  // 1.9 s and then 0.15 s put the checks on either side of the 2 s lifetime.
  Run(1.9f);
  EXPECT_TRUE(obj->activeSelf()) << "still out before its lifetime ends";
  Run(0.15f);
  EXPECT_FALSE(obj->activeSelf());
  EXPECT_EQ(pool->QueuedCount(), 1u);

  // Reused, not copied again; handed out with no lifetime it keeps the 2 s it had.
  const size_t objects = World::Get().objectCount();
  EXPECT_EQ(pool->Get({0, 0, 0}, 0.f), obj);
  EXPECT_EQ(World::Get().objectCount(), objects);
  EXPECT_EQ(pool->QueuedCount(), 0u);
  Run(2.05f);
  EXPECT_FALSE(obj->activeSelf());
}

TEST_F(ObjectPoolTest, AnObjectFirstOutWithoutLifetimeWaitsItsFullLaterLifetime) {
  BaseObjectPool* pool = MakePool();
  GameObject* obj = pool->Get({0, 0, 0}, 0.f);
  Run(3.f);
  EXPECT_TRUE(obj->activeSelf()) << "no lifetime: stays out";
  pool->Remove(obj);
  ASSERT_EQ(pool->Get({0, 0, 0}, 1.f), obj);
  Run(0.5f);
  EXPECT_TRUE(obj->activeSelf()) << "waits the lifetime it was given now, not one frame";
  Run(0.55f);
  EXPECT_FALSE(obj->activeSelf());
}

TEST_F(ObjectPoolTest, RemoveBeyondMaxCountDestroysTheOldestAndNothingIsQueuedTwice) {
  BaseObjectPool* pool = MakePool();
  std::vector<Ref<GameObject>> out;
  // All 31 are out at the same time, so none can be a reuse of another.
  for (int i = 0; i < 31; ++i) out.emplace_back(pool->Get({0, 0, 0}, 0.f));
  for (int i = 0; i < 30; ++i) pool->Remove(out[i].get());
  EXPECT_EQ(pool->QueuedCount(), 30u);

  pool->Remove(out[30].get());
  // Gives the destruction of the surplus object a frame to take effect before the handles are
  // read.
  Step();
  EXPECT_EQ(pool->QueuedCount(), 30u);
  EXPECT_FALSE(out[0]) << "the oldest queued object is destroyed";
  EXPECT_TRUE(out[1]);
  EXPECT_FALSE(out[30]->activeSelf());

  // A second return of an object already back (its lifetime and a caller both returning it)
  // must not let two later Gets hand out the same object.
  pool->Remove(out[30].get());
  EXPECT_EQ(pool->QueuedCount(), 30u);
  std::vector<GameObject*> handed;
  for (int i = 0; i < 30; ++i) handed.push_back(pool->Get({0, 0, 0}, 0.f));
  // Sorting puts equal pointers side by side, so finding no equal neighbours proves that all 30
  // objects differ.
  std::sort(handed.begin(), handed.end());
  EXPECT_EQ(std::adjacent_find(handed.begin(), handed.end()), handed.end());
}

TEST_F(ObjectPoolTest, ManagerLookupsAndRefusals) {
  BaseObjectPool* pool = MakePool();
  // Asking for a name that already exists returns the same pool instead of replacing it.
  EXPECT_EQ(ObjectPoolMgr::Instance()->CreatObjectPool<BaseObjectPool>("sparks"), pool);

  const size_t objects = World::Get().objectCount();
  EXPECT_EQ(ObjectPoolMgr::Instance()->GetPooledObject("nobody", {0, 0, 0}, 1.f), nullptr);
  // A negative lifetime is refused, while 0 is valid and means that no lifetime is set by this
  // call.
  EXPECT_EQ(pool->Get({0, 0, 0}, -1.f), nullptr);
  EXPECT_EQ(World::Get().objectCount(), objects) << "refusals create nothing";
  ObjectPoolMgr::Instance()->RemovePooledObject("nobody", templ);
  EXPECT_TRUE(templ) << "removing into an unknown pool leaves the object alone";

  BaseObjectPool* empty = ObjectPoolMgr::Instance()->CreatObjectPool<BaseObjectPool>("no template");
  EXPECT_EQ(empty->Get({0, 0, 0}, 0.f), nullptr);

  Ref<GameObject> holder = pool->parent();
  ObjectPoolMgr::Instance()->Destroy();
  Step();
  EXPECT_FALSE(holder);
  EXPECT_EQ(ObjectPoolMgr::Instance()->FindPool("sparks"), nullptr);
}

TEST_F(ObjectPoolTest, PoolsSurviveASceneLoad) {
  World::Get().RegisterScene(0, [] {});
  // The test has to protect its own template from the load; the pool and its copies must survive
  // without such help.
  GameObject::DontDestroyOnLoad(templ);
  BaseObjectPool* pool = MakePool();
  GameObject* obj = pool->Get({0, 0, 0}, 0.f);
  Ref<GameObject> ref = obj;
  World::Get().LoadSceneNow(0);
  EXPECT_TRUE(ref);
  EXPECT_EQ(ObjectPoolMgr::Instance()->FindPool("sparks"), pool);
}

}  // namespace
