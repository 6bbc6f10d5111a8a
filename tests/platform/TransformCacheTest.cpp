// World placements are kept between reads; every change above an object, and every move to
// another parent, must still show in what it reports.
#include <functional>
#include <string>
#include <vector>

#include "EngineTestUtil.h"

using namespace engine;
using enginetest::WorldTest;

namespace {

// The world position worked out from the local values alone, walking up the parents.
Vector3 Expected(const GameObject* g) {
  // Starts from the object's own local position; its own turn and scale do not move it. Each
  // parent then applies scale, rotation and offset, in that order. For the leaf below: (1,0,0)
  // doubled by mid is (2,0,0), plus (0,1,0) is (2,1,0), plus top's (1,2,0) is (3,3,0).
  Vector3 p = g->transform().localPosition();
  for (const GameObject* a = g->parent(); a; a = a->parent())
    p = a->transform().localPosition() + a->transform().localRotation().Rotate(Vector3::Scale(a->transform().localScale(), p));
  return p;
}

// One edit to the small tree. Each entry gets all four objects and names just the ones it touches.
struct Change {
  const char* name;
  std::function<void(GameObject* top, GameObject* mid, GameObject* leaf, GameObject* other)> apply;
};

TEST_F(WorldTest, KeptWorldValuesFollowEveryChangeAbove) {
  const std::vector<Change> changes = {
      {"the top moves", [](GameObject* t, GameObject*, GameObject*, GameObject*) { t->transform().SetPosition({5, 1, 0}); }},
      {"the middle turns", [](GameObject*, GameObject* m, GameObject*, GameObject*) { m->transform().SetLocalEulerAngles({0, 0, 90}); }},
      {"the top scales", [](GameObject* t, GameObject*, GameObject*, GameObject*) { t->transform().SetLocalScale({3, 3, 3}); }},
      {"the leaf moves to another parent", [](GameObject*, GameObject*, GameObject* l, GameObject* o) { l->SetParent(o, false); }},
      {"the middle moves to another parent", [](GameObject*, GameObject* m, GameObject*, GameObject* o) { m->SetParent(o, false); }},
      {"the leaf becomes a root", [](GameObject*, GameObject*, GameObject* l, GameObject*) { l->SetParent(nullptr, false); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    // Every case starts from a fresh tree, so no kept value or edit carries over from the one
    // before.
    World::Get().Reset();
    GameObject* top = GameObject::Create("top");
    GameObject* mid = GameObject::Create("mid", top);
    GameObject* leaf = GameObject::Create("leaf", mid);
    GameObject* other = GameObject::Create("other");
    top->transform().SetLocalPosition({1, 2, 0});
    mid->transform().SetLocalPosition({0, 1, 0});
    mid->transform().SetLocalScale({2, 2, 2});
    leaf->transform().SetLocalPosition({1, 0, 0});
    other->transform().SetLocalPosition({-4, 0, 0});
    // The other parent is both moved and turned, so a reparented object that kept any of its old
    // placement shows up.
    other->transform().SetLocalEulerAngles({0, 0, 45});
    Vector3 before = leaf->transform().position();  // read, so the values are kept
    EXPECT_NEAR((before - Expected(leaf)).Length(), 0, 1e-4);
    c.apply(top, mid, leaf, other);
    Vector3 after = leaf->transform().position();
    EXPECT_NEAR((after - Expected(leaf)).Length(), 0, 1e-4);
    // Without this, a change that left the leaf in place would let a stale value pass. Turning
    // mid, for example, takes the leaf from (3,3,0) to (1,5,0).
    EXPECT_GT((after - before).Length(), 0.1f) << "the change must show";
  }
}

}  // namespace
