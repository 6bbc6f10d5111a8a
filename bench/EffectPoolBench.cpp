// The effect pool on a board far larger than any level: every request while all objects are
// shown (a board being filled) and, after hiding them all, every request reusing one.
#include <benchmark/benchmark.h>

#include <vector>

#include "board/EffectPool.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace {

struct PoolScene {
  EffectPool* pool;
  engine::GameObject* tmpl;
  PoolScene() {
    engine::World::Get().Reset();
    pool = engine::GameObject::Create("Pool")->AddComponent<EffectPool>();
    tmpl = engine::GameObject::Create("Ball");
    tmpl->SetActive(false);
  }
  ~PoolScene() { engine::World::Get().Reset(); }
};

}  // namespace

// n requests with nothing free, then n hidden by their owner and n requests again.
static void BM_EffectPoolFillHideRefill(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    {
      PoolScene scene;
      std::vector<engine::GameObject*> shown;
      shown.reserve(n);
      state.ResumeTiming();
      for (int i = 0; i < n; ++i) shown.push_back(scene.pool->CreateObject("e_red", scene.tmpl, {}, nullptr));
      for (engine::GameObject* g : shown) g->SetActive(false);
      for (int i = 0; i < n; ++i)
        benchmark::DoNotOptimize(scene.pool->CreateObject("e_red", scene.tmpl, {}, nullptr));
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 2 * n);
}
BENCHMARK(BM_EffectPoolFillHideRefill)->Arg(1000)->Arg(10000)->Arg(160000)->Unit(benchmark::kMillisecond);
