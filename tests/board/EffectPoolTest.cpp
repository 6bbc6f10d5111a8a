// Keyed reuse of scene objects: hidden means free, creation order decides reuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/EffectPool.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace {

using engine::GameObject;
using engine::Vector3;

class EffectPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Get().Reset();
    pool_ = GameObject::Create("Pool")->AddComponent<EffectPool>();
    tmpl_ = GameObject::Create("NovaTemplate");
    tmpl_->SetActive(false);
  }
  void TearDown() override { engine::World::Get().Reset(); }
  void Step(float seconds) {
    for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) engine::World::Get().Step(1.f / 60);
  }
  EffectPool* pool_ = nullptr;
  GameObject* tmpl_ = nullptr;
};

TEST_F(EffectPoolTest, ReuseInCreationOrder) {
  GameObject* a = pool_->CreateObject("Nova", tmpl_, {1, 2, 0}, nullptr);
  GameObject* b = pool_->CreateObject("Nova", tmpl_, {3, 4, 0}, nullptr);
  ASSERT_NE(a, b);
  EXPECT_TRUE(a->activeSelf() && b->activeSelf());
  pool_->CollectAllObject("Nova");
  EXPECT_FALSE(a->activeSelf() || b->activeSelf());
  EXPECT_EQ(pool_->CreateObject("Nova", tmpl_, {5, 6, 0}, nullptr), a);
  EXPECT_EQ(pool_->CreateObject("Nova", tmpl_, {7, 8, 0}, nullptr), b);
  EXPECT_EQ(a->transform().position(), Vector3(5, 6, 0));
  EXPECT_EQ(pool_->GetAllObject("Nova")->size(), 2u);
  // Another key never takes this key's free objects.
  pool_->CollectObject(a);
  EXPECT_NE(pool_->CreateObject("_Line", tmpl_, {}, nullptr), a);
}

TEST_F(EffectPoolTest, NoParentMeansThePoolsObjectAtTheWorldPosition) {
  GameObject* holder = GameObject::Create("Holder");
  holder->transform().SetPosition({10, 0, 0});
  GameObject* a = pool_->CreateObject("Nova", tmpl_, {1, 2, -1}, nullptr);
  EXPECT_EQ(a->parent(), pool_->gameObject());
  GameObject* b = pool_->CreateObject("Nova", tmpl_, {1, 2, -1}, holder);
  EXPECT_EQ(b->parent(), holder);
  EXPECT_EQ(b->transform().position(), Vector3(1, 2, -1));
}

TEST_F(EffectPoolTest, HiddenOnlyThroughItsParentIsNotFree) {
  GameObject* holder = GameObject::Create("Holder");
  GameObject* a = pool_->CreateObject("Nova", tmpl_, {}, holder);
  holder->SetActive(false);
  EXPECT_FALSE(a->activeInHierarchy());
  EXPECT_EQ(pool_->FindUsable("Nova"), nullptr);
  pool_->CollectAllObject("Nova");
  EXPECT_TRUE(a->activeSelf()) << "CollectAllObject hides only what is active in the scene";
  EXPECT_NE(pool_->CreateObject("Nova", tmpl_, {}, nullptr), a);
}

TEST_F(EffectPoolTest, UnknownKeysAndClear) {
  EXPECT_EQ(pool_->GetAllObject("never"), nullptr);
  EXPECT_EQ(pool_->FindUsable("never"), nullptr);
  pool_->Clear("never");
  pool_->CollectAllObject("never");
  EXPECT_EQ(pool_->CreateObject("never", nullptr, {}, nullptr), nullptr);

  engine::Ref<GameObject> a = pool_->CreateObject("Nova", tmpl_, {}, nullptr);
  engine::Ref<GameObject> l = pool_->CreateObject("_Line", tmpl_, {}, nullptr);
  pool_->ClearAll();
  EXPECT_EQ(pool_->GetAllObject("Nova"), nullptr);
  EXPECT_EQ(pool_->GetAllObject("_Line"), nullptr);
  Step(0.05f);
  EXPECT_FALSE(a);
  EXPECT_FALSE(l);
  pool_->CreateObject("Nova", tmpl_, {}, nullptr);
  EXPECT_EQ(pool_->GetAllObject("Nova")->size(), 1u);
}

TEST_F(EffectPoolTest, DelayedCollectHidesEvenAfterReuse) {
  GameObject* a = pool_->CreateObject("Nova", tmpl_, {}, nullptr);
  pool_->CollectObject(a, 0.5f);
  Step(0.2f);
  EXPECT_TRUE(a->activeSelf());
  pool_->CollectObject(a);
  EXPECT_EQ(pool_->CreateObject("Nova", tmpl_, {}, nullptr), a);
  Step(0.4f);
  EXPECT_FALSE(a->activeSelf());
}

// Game code hides pooled objects itself (a cleared ball); the pool must still hand them out,
// the longest hidden first, and skip what was shown again or destroyed behind its back.
TEST_F(EffectPoolTest, ObjectsHiddenAnywhereAreFreeInTheOrderTheyWereHidden) {
  std::vector<GameObject*> made;
  for (int i = 0; i < 5; ++i) made.push_back(pool_->CreateObject("Nova", tmpl_, {}, nullptr));
  made[3]->SetActive(false);
  made[1]->SetActive(false);
  made[4]->SetActive(false);
  made[1]->SetActive(true);  // shown again by its owner: not free any more
  made[1]->SetActive(false);  // and hidden once more: free, but only once in the line
  engine::Ref<GameObject> destroyed(made[4]);
  GameObject::Destroy(made[4]);
  Step(0.05f);
  ASSERT_FALSE(destroyed);
  EXPECT_EQ(pool_->FindUsable("Nova"), made[3]) << "a query takes nothing";
  EXPECT_EQ(pool_->CreateObject("Nova", tmpl_, {}, nullptr), made[3]);
  EXPECT_EQ(pool_->CreateObject("Nova", tmpl_, {}, nullptr), made[1]);
  // The destroyed one is skipped: a new copy is made (its memory may be the old one's).
  GameObject* fresh = pool_->CreateObject("Nova", tmpl_, {}, nullptr);
  EXPECT_TRUE(std::find(made.begin(), made.begin() + 4, fresh) == made.begin() + 4);
  EXPECT_TRUE(fresh->activeSelf());
  EXPECT_EQ(pool_->GetAllObject("Nova")->size(), 6u);

  // After Clear, hiding an object that is still waiting for its deferred destruction is harmless.
  GameObject* kept = made[0];
  pool_->Clear("Nova");
  kept->SetActive(false);
  EXPECT_EQ(pool_->FindUsable("Nova"), nullptr);
  Step(0.05f);
}

// A pool that goes before the objects it handed out leaves them nothing to call.
TEST_F(EffectPoolTest, ObjectsOutlivingThePoolCanStillBeHidden) {
  GameObject* holder = GameObject::Create("Holder");
  engine::Ref<GameObject> a = pool_->CreateObject("Nova", tmpl_, {}, holder);
  GameObject::Destroy(pool_->gameObject());
  Step(0.05f);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->hideListener(), nullptr);
  a->SetActive(false);
}

}  // namespace
