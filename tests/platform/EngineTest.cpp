/*
 * Checks the order in which the world runs component callbacks, and how it treats deferred
 * destruction, lookups, transforms, copies, scene loads and queued messages. Small components
 * append "tag.Callback" entries to one shared log, which the tests compare with an exact sequence;
 * since the log is global, a test that reads it empties it first. Step runs one frame and Run a
 * span of time, so what is logged before a Step happened at the call itself, and what appears
 * after it belongs to the frame.
 */
#include <string>
#include <vector>

#include "EngineTestUtil.h"
#include "platform/Time.h"

using namespace engine;
using enginetest::WorldTest;

namespace {
std::vector<std::string> g_log;

// Writes the tag as it stands when the callback runs, so a tag set after Awake would leave a
// "p.Awake" entry behind.
struct Probe : Component {
  std::string tag = "p";
  void Awake() override { g_log.push_back(tag + ".Awake"); }
  void OnEnable() override { g_log.push_back(tag + ".OnEnable"); }
  void Start() override { g_log.push_back(tag + ".Start"); }
  void Update() override { g_log.push_back(tag + ".Update"); }
  void OnDisable() override { g_log.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { g_log.push_back(tag + ".OnDestroy"); }
};

// The batch holds Awake and OnEnable back until EndBatch. On an active object both are in the log
// when this returns; on an inactive one they wait for its first activation.
Probe* AddProbe(GameObject* g, const std::string& tag) {
  World::Get().BeginBatch();  // set the tag before Awake sees it
  auto* p = g->AddComponent<Probe>();
  p->tag = tag;
  World::Get().EndBatch();
  return p;
}

// Creates its child from within Update, once: the flag is set first, and later frames log the
// update and return.
struct Spawner : Component {
  bool spawned = false;
  void Update() override {
    g_log.push_back("spawner.Update");
    if (spawned) return;
    spawned = true;
    AddProbe(GameObject::Create("child"), "new");
  }
};

// The handle reads as empty once its object is gone, so the test in Update keeps a later frame
// from destroying the victim twice.
struct Killer : Component {
  Ref<GameObject> victim;
  void Update() override {
    if (victim) GameObject::Destroy(victim.get());
  }
};
}  // namespace

TEST_F(WorldTest, LifecycleOrderForActiveAndInactiveObjects) {
  g_log.clear();
  GameObject* a = GameObject::Create("a");
  AddProbe(a, "a");
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));

  GameObject* b = GameObject::Create("b");
  // Switched off before the probe is added, so the probe logs nothing, not even Awake, through the
  // next frame.
  b->SetActive(false);
  AddProbe(b, "b");
  Step();
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));

  g_log.clear();
  b->SetActive(true);  // created on first activation
  EXPECT_EQ(g_log, (std::vector<std::string>{"b.Awake", "b.OnEnable"}));
  g_log.clear();
  // Pending Start calls run ahead of the frame's updates: b.Start comes before a.Update although a
  // is the older object.
  Step();
  EXPECT_EQ(g_log, (std::vector<std::string>{"b.Start", "a.Update", "b.Update"}));

  g_log.clear();
  b->SetActive(false);
  b->SetActive(true);
  // Switching off and on is logged at once and does not repeat Awake, while Destroy adds nothing
  // until the frame runs.
  GameObject::Destroy(b);
  EXPECT_EQ(g_log, (std::vector<std::string>{"b.OnDisable", "b.OnEnable"}));
  Step();
  // The frame also logs updates ahead of these, so just the last two entries are compared:
  // OnDisable, then OnDestroy.
  EXPECT_EQ(g_log.back(), "b.OnDestroy");
  EXPECT_EQ(g_log[g_log.size() - 2], "b.OnDisable");
}

TEST_F(WorldTest, ObjectsCreatedDuringAFrameStartNextFrame) {
  g_log.clear();
  GameObject::Create("s")->AddComponent<Spawner>();
  Step();
  // Awake/OnEnable happen at creation; the new component is not updated in the same frame.
  EXPECT_EQ(g_log, (std::vector<std::string>{"spawner.Update", "new.Awake", "new.OnEnable"}));
  g_log.clear();
  Step();
  EXPECT_EQ(g_log, (std::vector<std::string>{"new.Start", "spawner.Update", "new.Update"}));
}

TEST_F(WorldTest, DestroyDuringIterationIsDeferredAndHandlesEmpty) {
  g_log.clear();
  GameObject* victim = GameObject::Create("victim");
  // Hangs below the victim, so destroying the parent must take this object and its probe along.
  GameObject* child = GameObject::Create("child", victim);
  AddProbe(child, "c");
  auto* k = GameObject::Create("killer")->AddComponent<Killer>();
  k->victim = victim;
  Ref<GameObject> vRef(victim), cRef(child);
  g_log.clear();
  Step();
  // Destroyed at the end of the frame, after its own Update of that frame ran.
  EXPECT_FALSE(vRef);
  EXPECT_FALSE(cRef);
  EXPECT_EQ(g_log, (std::vector<std::string>{"c.Start", "c.Update", "c.OnDisable", "c.OnDestroy"}));
  EXPECT_EQ(GameObject::Find("victim"), nullptr);
  Step();  // the killer's stale handle reads as empty: no crash, nothing happens
  // Three objects were made; the victim and its child are gone, which leaves the killer.
  EXPECT_EQ(World::Get().objectCount(), 1u);
}

TEST_F(WorldTest, DelayedDestroy) {
  GameObject* g = GameObject::Create("g");
  Ref<GameObject> r(g);
  GameObject::Destroy(g, 0.5f);
  // The two runs end at 0.45 s and 0.51 s, just short of the half-second delay and just past it.
  Run(0.45f);
  EXPECT_TRUE(r);
  Run(0.06f);
  EXPECT_FALSE(r);
}

TEST_F(WorldTest, FindByNameAndChildPath) {
  GameObject* ui = GameObject::Create("UI");
  GameObject* bg = GameObject::Create("BG", ui);
  GameObject* text = GameObject::Create("Text", bg);
  bg->SetActive(false);
  EXPECT_EQ(GameObject::Find("UI"), ui);
  EXPECT_EQ(GameObject::Find("Text"), nullptr);  // inactive in hierarchy
  EXPECT_EQ(ui->FindChild("BG/Text"), text);     // paths include inactive children
  EXPECT_EQ(ui->FindChild("BG/Nope"), nullptr);
  EXPECT_EQ(ui->FindChild(""), nullptr);
  // Text's own flag stays true while BG is off, so switching BG back on is enough for Find to see
  // it again.
  EXPECT_FALSE(text->activeInHierarchy());
  EXPECT_TRUE(text->activeSelf());
  bg->SetActive(true);
  EXPECT_EQ(GameObject::Find("Text"), text);
}

TEST_F(WorldTest, WorldTransformUnderParent) {
  GameObject* p = GameObject::Create("p");
  p->transform().SetPosition({10, 0, 0});
  p->transform().SetLocalScale({2, 2, 2});
  p->transform().SetLocalEulerAngles({0, 0, 90});
  GameObject* c = GameObject::Create("c", p);
  c->transform().SetLocalPosition({1, 0, 0});
  // The local point (1, 0, 0) is scaled by 2 to (2, 0, 0), turned 90 degrees about z to (0, 2, 0),
  // then moved by the parent's position to (10, 2, 0).
  Vector3 w = c->transform().position();
  EXPECT_NEAR(w.x, 10, 1e-4);
  EXPECT_NEAR(w.y, 2, 1e-4);
  c->transform().SetPosition({10, -4, 0});
  // The same steps backwards: (10, -4, 0) less the parent's position is (0, -4, 0), turned back it
  // is (-4, 0, 0), and halved it gives x = -2.
  EXPECT_NEAR(c->transform().localPosition().x, -2, 1e-4);
  EXPECT_NEAR(c->transform().position().y, -4, 1e-4);
  // Reparenting keeps the world position when asked to.
  c->SetParent(nullptr, true);
  EXPECT_NEAR(c->transform().position().y, -4, 1e-4);
  EXPECT_NEAR(c->transform().lossyScale().x, 2, 1e-4);
}

namespace {
// Records what the field held when Awake ran; -1 means Awake has not run yet.
struct Payload : Component {
  int value = 0;
  int awakeSeen = -1;
  void Awake() override { awakeSeen = value; }
};
}  // namespace

TEST_F(WorldTest, InstantiateCopiesTreeAndComponents) {
  GameObject* tmpl = GameObject::Create("Ball");
  World::Get().BeginBatch();
  tmpl->AddComponent<Payload>()->value = 7;
  World::Get().EndBatch();
  GameObject* child = GameObject::Create("_Cube", tmpl);
  child->layer = 8;
  GameObject* eff = GameObject::Create("Effect", tmpl);
  eff->SetActive(false);
  tmpl->transform().SetLocalScale({2, 2, 2});

  GameObject* parent = GameObject::Create("Board");
  GameObject* copy = GameObject::Instantiate(tmpl, parent);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), parent);
  EXPECT_EQ(copy->GetComponent<Payload>()->awakeSeen, 7);  // fields copied before Awake
  EXPECT_NE(copy->GetComponent<Payload>(), tmpl->GetComponent<Payload>());
  ASSERT_NE(copy->FindChild("_Cube"), nullptr);
  EXPECT_EQ(copy->FindChild("_Cube")->layer, 8);
  EXPECT_FALSE(copy->FindChild("Effect")->activeSelf());
  EXPECT_EQ(copy->transform().localScale(), (Vector3{2, 2, 2}));
  // A null template gives a null result and no object.
  EXPECT_EQ(GameObject::Instantiate(nullptr), nullptr);
}

TEST_F(WorldTest, SceneLoadDestroysAllButSurvivorsAndWakesInHierarchyOrder) {
  g_log.clear();
  World& w = World::Get();
  w.RegisterScene(0, [] {
    GameObject* root = GameObject::Create("root0");
    AddProbe(root, "r0");
  });
  // Probes are added in the order B, A1, A, against the hierarchy order A, A1, B, so the log shows
  // which order a callback follows: Awake, OnEnable and Start go by hierarchy, Update by the order
  // of adding.
  w.RegisterScene(1, [] {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    AddProbe(b, "B");
    AddProbe(GameObject::Create("A1", a), "A1");
    AddProbe(a, "A");
  });
  w.LoadSceneNow(0);
  // Made after scene 0 was loaded and then marked, so it must outlast the switch to scene 1 that
  // removes root0.
  GameObject* keeper = GameObject::Create("keeper");
  GameObject::DontDestroyOnLoad(keeper);
  Step();
  g_log.clear();
  w.LoadScene(1);
  EXPECT_NE(GameObject::Find("root0"), nullptr);  // takes effect at the end of the frame
  Step();
  EXPECT_EQ(GameObject::Find("root0"), nullptr);
  EXPECT_NE(GameObject::Find("keeper"), nullptr);
  EXPECT_EQ(w.activeScene(), 1);
  // r0 still runs its frame: the load happens after every step of that frame.
  EXPECT_EQ(g_log, (std::vector<std::string>{"r0.Update", "r0.OnDisable", "r0.OnDestroy", "A.Awake", "A.OnEnable",
                                             "A1.Awake", "A1.OnEnable", "B.Awake", "B.OnEnable"}));
  g_log.clear();
  Step();
  EXPECT_EQ(g_log, (std::vector<std::string>{"A.Start", "A1.Start", "B.Start", "B.Update", "A1.Update",
                                             "A.Update"}));
  w.LoadScene(42);  // unknown: logged and ignored
  Step();
  EXPECT_EQ(w.activeScene(), 1);
}

namespace {
// Registers its handler in Awake, so it is in place as soon as AddComponent returns on an active
// object.
struct Receiver : Component {
  std::vector<std::string> got;
  void Awake() override {
    RegisterMethod("OnAdLoaded", [this](const std::string& a) { got.push_back(a); });
  }
};
}  // namespace

TEST_F(WorldTest, NamedMessagesArriveBetweenFrames) {
  auto* r = GameObject::Create("AdReceiver")->AddComponent<Receiver>();
  World::Get().QueueMessage("AdReceiver", "OnAdLoaded", "rewarded");
  World::Get().QueueMessage("Nobody", "OnAdLoaded", "x");  // dropped with a log line
  // Queueing delivers nothing by itself; the handler is called during the next Step.
  EXPECT_TRUE(r->got.empty());
  Step();
  EXPECT_EQ(r->got, (std::vector<std::string>{"rewarded"}));
}
