#include "toolutil/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "../platform/EngineTestUtil.h"

using engine::GameObject;
using engine::World;

// Named namespaces, so the full and short names of the probes differ the way the game's do.
namespace SingletonProbe {

struct Pool : SceneSingleton<Pool> {
  static inline int inits = 0;
  int initsHere = 0;
 protected:
  void Init() override {
    ++inits;
    ++initsHere;
  }
};

// Replaces the base's wake entry point, so only the accessor's search registers it.
struct OwnWake : SceneSingleton<OwnWake> {
  bool woke = false;
  void Awake() override { woke = true; }
};

struct Tips : Singleton<Tips> {
  static inline int created = 0;
  Tips() { ++created; }
};

struct Lang : SingletonComponent<Lang> {};

struct PlainMgr : SingletonNormal<PlainMgr> {
  static inline std::atomic<int> constructed{0};
  int value = 0;
  PlainMgr() {
    ++constructed;
    // Widens the window in which a second thread could slip past an unlocked test.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
};

}  // namespace SingletonProbe

namespace {
using namespace SingletonProbe;

class SingletonTest : public enginetest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Pool::inits = 0;
    Tips::created = 0;
  }
  // An empty scene 0, so loading it destroys everything not marked to survive.
  void LoadEmptyScene() {
    World::Get().RegisterScene(0, [] {});
    World::Get().LoadSceneNow(0);
  }
};

TEST_F(SingletonTest, SceneSingletonFirstToWakeWinsAndAnyDestroyEmptiesTheRegistration) {
  GameObject* a = GameObject::Create("A");
  Pool* first = a->AddComponent<Pool>();
  GameObject* b = GameObject::Create("B");
  b->AddComponent<Pool>();
  GameObject* c = GameObject::Create("C");
  Pool* third = c->AddComponent<Pool>();

  EXPECT_EQ(Pool::instance(), first);
  // Hidden, the registered one is still the instance while it stays registered...
  a->SetActive(false);
  EXPECT_EQ(Pool::instance(), first);

  // ...but the unregistered B going empties the registration, so the accessor searches
  // again and takes the active C, creating nothing.
  GameObject::Destroy(b);
  Step();
  size_t objects = World::Get().objectCount();
  EXPECT_EQ(Pool::instance(), third);
  EXPECT_EQ(World::Get().objectCount(), objects);
  EXPECT_EQ(Pool::inits, 0);

  // Destroying the registered one: the handle reads as empty, not as freed memory, and the
  // accessor makes a new one (its address may well be the old one's, so compare no pointers).
  engine::Ref<Pool> thirdRef(third);
  GameObject::Destroy(a);
  GameObject::Destroy(c);
  Step();
  ASSERT_FALSE(thirdRef);
  Pool* made = Pool::instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject()->name(), "Singleton of SingletonProbe.Pool");
  EXPECT_EQ(made->initsHere, 1);
}

TEST_F(SingletonTest, SceneSingletonCreatesNamedObjectAndInitsItOnce) {
  Pool* p = Pool::instance();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->gameObject()->name(), "Singleton of SingletonProbe.Pool");
  EXPECT_EQ(Pool::instance(), p);
  Step(3);
  EXPECT_EQ(Pool::instance(), p);
  EXPECT_EQ(Pool::inits, 1);
  EXPECT_EQ(p->initsHere, 1);
  EXPECT_EQ(GameObject::Find("Singleton of SingletonProbe.Pool"), p->gameObject());
}

TEST_F(SingletonTest, SceneSingletonFoundInSceneGetsNoInit) {
  Pool* placed = GameObject::Create("Placed")->AddComponent<Pool>();
  EXPECT_EQ(Pool::instance(), placed);
  EXPECT_EQ(Pool::inits, 0);
}

TEST_F(SingletonTest, SceneSingletonWithOwnWakeIsFoundBySearchAndInactiveOnesAreSkipped) {
  GameObject* hidden = GameObject::Create("Hidden");
  hidden->SetActive(false);
  hidden->AddComponent<OwnWake>();
  OwnWake* visible = GameObject::Create("Visible")->AddComponent<OwnWake>();
  EXPECT_TRUE(visible->woke);
  EXPECT_EQ(OwnWake::instance(), visible);
}

TEST_F(SingletonTest, SceneSingletonDoesNotSurviveASceneLoad) {
  engine::Ref<Pool> before(Pool::instance());
  LoadEmptyScene();
  EXPECT_FALSE(before);
  EXPECT_EQ(GameObject::Find("Singleton of SingletonProbe.Pool"), nullptr);

  // The new scene's own instance wins over creating one.
  World::Get().RegisterScene(1, [] { GameObject::Create("Board")->AddComponent<Pool>(); });
  World::Get().LoadSceneNow(1);
  Pool* after = Pool::instance();
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->gameObject()->name(), "Board");
  EXPECT_EQ(Pool::inits, 1);  // only the first, created one
}

TEST_F(SingletonTest, SingletonRegistersOnlyThroughTheAccessor) {
  EXPECT_FALSE(Tips::exists());
  Tips* t = Tips::Instance();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(Tips::exists());
  EXPECT_EQ(t->gameObject()->name(), "SingletonProbe.Tips");
  EXPECT_EQ(Tips::Instance(), t);
  EXPECT_EQ(Tips::created, 1);
}

TEST_F(SingletonTest, SingletonPrefersTheSceneAndForgetsADestroyedInstance) {
  Tips* placed = GameObject::Create("Canvas")->AddComponent<Tips>();
  EXPECT_FALSE(Tips::exists());  // waking did not register it
  EXPECT_EQ(Tips::Instance(), placed);

  LoadEmptyScene();
  EXPECT_FALSE(Tips::exists());
  Tips* again = Tips::Instance();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->gameObject()->name(), "SingletonProbe.Tips");
}

TEST_F(SingletonTest, RemoveInstanceDestroysTheComponentButKeepsItsObject) {
  Tips* t = Tips::Instance();
  GameObject* holder = t->gameObject();
  engine::Ref<GameObject> holderRef(holder);
  Tips::RemoveInstance();
  EXPECT_FALSE(Tips::exists());
  Step();
  ASSERT_TRUE(holderRef);
  EXPECT_EQ(holder->GetComponent<Tips>(), nullptr);
  // The next access makes a fresh object, since no T is left in the scene.
  Tips* next = Tips::Instance();
  EXPECT_NE(next->gameObject(), holder);
  EXPECT_EQ(Tips::created, 2);
}

TEST_F(SingletonTest, SingletonComponentIgnoresTheSceneAndSurvivesSceneLoads) {
  Lang* placed = GameObject::Create("InScene")->AddComponent<Lang>();
  Lang* l = Lang::Instance();
  ASSERT_NE(l, nullptr);
  EXPECT_NE(l, placed);
  EXPECT_EQ(l->gameObject()->name(), "Lang");
  EXPECT_TRUE(l->gameObject()->dontDestroyOnLoad());

  LoadEmptyScene();
  LoadEmptyScene();
  EXPECT_EQ(Lang::Instance(), l);
  EXPECT_EQ(GameObject::Find("Lang"), l->gameObject());
  EXPECT_EQ(GameObject::Find("InScene"), nullptr);
}

TEST_F(SingletonTest, SingletonComponentReplacesADestroyedInstance) {
  Lang* l = Lang::Instance();
  GameObject::Destroy(l->gameObject());
  Step();
  Lang* next = Lang::Instance();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->gameObject()->name(), "Lang");
  EXPECT_EQ(World::Get().objectCount(), 1u);
}

TEST(SingletonNormalTest, ConcurrentFirstAccessCreatesOneInstance) {
  PlainMgr::Des();
  PlainMgr::constructed = 0;
  constexpr int kThreads = 8;
  std::latch go(kThreads);
  std::vector<PlainMgr*> seen(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      go.arrive_and_wait();
      seen[static_cast<size_t>(i)] = PlainMgr::Instance();
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(PlainMgr::constructed.load(), 1);
  for (PlainMgr* p : seen) EXPECT_EQ(p, seen[0]);
}

TEST(SingletonNormalTest, DesMakesTheNextAccessCreateANewInstanceAndKeepsTheOldOneUsable) {
  PlainMgr* old = PlainMgr::Instance();
  old->value = 7;
  PlainMgr::Des();
  PlainMgr* fresh = PlainMgr::Instance();
  EXPECT_NE(fresh, old);
  EXPECT_EQ(fresh->value, 0);
  EXPECT_EQ(old->value, 7);  // still a live object for whoever kept it
  EXPECT_EQ(PlainMgr::Instance(), fresh);
}

}  // namespace
