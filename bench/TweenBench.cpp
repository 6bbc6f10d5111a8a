#include <benchmark/benchmark.h>

#include <vector>

#include "platform/TweenManager.h"

using namespace engine;

// One frame of a busy board: 10,000 live tweens, half floats (fades, fills) and half Vector3
// (moves, scales), on endless yoyo loops so every iteration steps all of them.
static void BM_Tweens10k(benchmark::State& state) {
  constexpr int kEach = 5000;
  TweenManager mgr;
  std::vector<float> floats(kEach, 0.f);
  std::vector<Vector3> vecs(kEach);
  for (int i = 0; i < kEach; ++i) {
    float* f = &floats[i];
    Vector3* v = &vecs[i];
    const float duration = 1.f + static_cast<float>(i % 7) * .25f;
    mgr.To([f] { return *f; }, [f](float x) { *f = x; }, 1.f, duration)
        .SetLoops(-1, LoopType::Yoyo);
    mgr.To([v] { return *v; }, [v](Vector3 x) { *v = x; }, Vector3{1, 2, 3}, duration)
        .SetEase(Ease::InOutCubic)
        .SetLoops(-1, LoopType::Yoyo);
  }
  mgr.Update(1.f / 60.f, 1.f / 60.f);  // every tween reads its start value outside the timing
  for (auto _ : state) {
    mgr.Update(1.f / 60.f, 1.f / 60.f);
    benchmark::DoNotOptimize(floats.data());
    benchmark::DoNotOptimize(vecs.data());
    benchmark::ClobberMemory();
  }
  if (mgr.ActiveCount() != 2 * kEach) state.SkipWithError("tweens died during the run");
  state.SetItemsProcessed(state.iterations() * 2 * kEach);
}
BENCHMARK(BM_Tweens10k)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);
