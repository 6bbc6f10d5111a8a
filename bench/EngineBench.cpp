// One engine frame of a busy scene, and the draw list of a thousand visible objects.
#include <benchmark/benchmark.h>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Renderer.h"
#include "platform/RenderHooks.h"
#include "platform/World.h"

using namespace engine;

namespace {
// Two benchmarks share one synthetic scene, which BuildBusyScene lays out in the global World.
// Each rebuilds it before its timed loop and resets the World after, so neither inherits the
// other's objects. Spinners supply per-frame updates and Waiters supply suspended coroutines.
struct Spinner : Component {
  float angle = 0;
  void Update() override { angle += 1.f; }
};
struct Waiter : Component {
  // The 0.05 s wait spans about three 1/60 s steps, so most steps only check a waiting routine.
  Routine Loop() {
    while (true) co_await WaitForSeconds(0.05f);
  }
  void Start() override { StartCoroutine(Loop()); }
};

void BuildBusyScene() {
  World::Get().Reset();
  Screen::SetSize(1080, 1920);
  GameObject* cam = GameObject::Create("cam");
  cam->transform().SetPosition({0, 0, -10});
  cam->AddComponent<Camera>();
  // 100 parents of 9 children plus 99 loose objects: 1,000 objects in a shallow tree.
  int made = 1;
  for (int p = 0; p < 100; ++p) {
    GameObject* parent = GameObject::Create("row");
    ++made;
    for (int c = 0; c < 9; ++c, ++made) {
      GameObject* g = GameObject::Create("ball", parent);
      // Columns run from x = -3 to 2.6; p % 10 repeats the rows, stacking ten balls on each spot.
      g->transform().SetLocalPosition({float(c) * 0.7f - 3, float(p % 10) * 0.7f - 3, 0});
      auto* r = g->AddComponent<MeshRenderer>();
      r->material().texture = Sprite{"Sprites/Ball/red", TextureRegistry::Id("Sprites/Ball/red"), 160, 160};
      r->size = {0.32f, 0.32f};
      if ((p * 9 + c) % 2 == 0) g->AddComponent<Spinner>();
      // True only for c == 0, giving one Waiter per parent: p = 2 gives 18, which also gets a
      // Spinner, while 27 gets only the Waiter.
      if ((p * 9 + c) % 9 == 0 && (p * 9 + c) / 9 < 100) g->AddComponent<Waiter>();
    }
  }
  for (; made < 1000; ++made) GameObject::Create("loose");
  World::Get().Step(1.f / 60.f);
}
}  // namespace

static void BM_SceneStep1k(benchmark::State& state) {
  BuildBusyScene();
  for (auto _ : state) World::Get().Step(1.f / 60.f);
  state.counters["objects"] = double(World::Get().objectCount());
  state.counters["routines"] = double(World::Get().routineCount());
  World::Get().Reset();
}
BENCHMARK(BM_SceneStep1k)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_DrawList1k(benchmark::State& state) {
  BuildBusyScene();
  DrawList dl;
  // The world is not stepped here, so only list building is timed.
  for (auto _ : state) {
    BuildDrawList(dl);
    benchmark::DoNotOptimize(dl.vertices.data());
  }
  state.counters["quads"] = double(dl.vertices.size() / 6);
  World::Get().Reset();
}
BENCHMARK(BM_DrawList1k)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
