// The idle hint's search: the longest chain within the hint's budget, on 9 x 9 boards (the
// largest a level may have). The mixed board is a level's usual board; the two-colour board,
// with long runs everywhere, is the search's hard case, where the budget rather than the board
// ends it.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "board/BoardRules.h"
#include "board/HintView.h"

namespace {

using rules::Kind;

// Four colours drawn at random with a fixed seed, as a refill lays them.
rules::Board Mixed() {
  rules::Board b;
  b.Reset(9, 9);
  uint32_t x = 12345;
  for (int row = 0; row < 9; ++row)
    for (int col = 0; col < 9; ++col) {
      x = x * 1664525u + 1013904223u;
      b.At(col, row) = {Kind::Plain, CubeColor((x >> 16) % 4)};
    }
  b.At(4, 4) = {Kind::Any};
  b.At(2, 6) = {Kind::Cross, CubeColor::Red};
  b.At(6, 1) = {Kind::Wall};
  b.At(0, 8) = {Kind::Thunder};
  return b;
}

rules::Board TwoColours() {
  rules::Board b;
  b.Reset(9, 9);
  for (int row = 0; row < 9; ++row)
    for (int col = 0; col < 9; ++col) b.At(col, row) = {Kind::Plain, (col + row / 3) % 2 ? CubeColor::Red : CubeColor::Blue};
  b.At(3, 3) = {Kind::Any};
  b.At(5, 5) = {Kind::Any};
  return b;
}

void HintSearch(benchmark::State& state, const rules::Board& b) {
  rules::LongestChain search;
  size_t longest = 0;
  for (auto _ : state) {
    longest = search.Find(b, HintView::kSearchBudget).size();
    benchmark::DoNotOptimize(longest);
  }
  state.counters["steps"] = double(search.steps());
  state.counters["longest"] = double(longest);
  state.counters["proven"] = search.proven();
}

void BM_HintSearchMixed9x9(benchmark::State& state) { HintSearch(state, Mixed()); }
BENCHMARK(BM_HintSearchMixed9x9)->Unit(benchmark::kMicrosecond);

void BM_HintSearchTwoColours9x9(benchmark::State& state) { HintSearch(state, TwoColours()); }
BENCHMARK(BM_HintSearchTwoColours9x9)->Unit(benchmark::kMicrosecond);

}  // namespace
