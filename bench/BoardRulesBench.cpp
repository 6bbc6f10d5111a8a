// The board rules on a full 9x9 board: what a seven-ball chain with two cross balls clears,
// a whole fall after it, a strike, the chain search a move of the bot runs, and the any-chain
// test the rescue asks after every move.
#include <benchmark/benchmark.h>

#include <vector>

#include "board/BoardRules.h"

namespace {

using rules::Cell;
using rules::Kind;

// Four colours in a pattern without long runs, walls at two cells, ice at three, lightning on
// one row; the chain runs along row 4 with crosses at its second and sixth ball.
rules::Board BenchBoard() {
  rules::Board b;
  b.Reset(9, 9);
  for (int row = 0; row < 9; ++row)
    for (int col = 0; col < 9; ++col)
      b.At(col, row) = {Kind::Plain, CubeColor((col + 2 * row) % 4)};
  for (int col = 0; col < 7; ++col) b.At(col, 4) = {Kind::Plain, CubeColor::Red};
  b.At(1, 4).kind = Kind::Cross;
  b.At(5, 4).kind = Kind::Cross;
  b.At(3, 7) = {Kind::Wall};
  b.At(6, 2) = {Kind::Wall};
  for (int i : {b.Index(2, 1), b.Index(4, 6), b.Index(7, 3)}) b.ice[size_t(i)] = 3;
  b.At(0, 8) = {Kind::Thunder};
  b.At(8, 8) = {Kind::Thunder};
  return b;
}

std::vector<int> BenchChain(const rules::Board& b) {
  std::vector<int> chain;
  for (int col = 0; col < 7; ++col) chain.push_back(b.Index(col, 4));
  return chain;
}

void BM_ClearedBySevenChainTwoCrosses(benchmark::State& state) {
  const rules::Board b = BenchBoard();
  const std::vector<int> chain = BenchChain(b);
  std::vector<int> out;
  for (auto _ : state) {
    rules::ClearedBy(b, chain, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["cells"] = double(out.size());
}
BENCHMARK(BM_ClearedBySevenChainTwoCrosses);

// Plan and carry out the fall of that clear: every cell's drop, the refills under walls, and
// the board value after it. Each round starts from a fresh copy of the board, which is timed
// with it (pausing the clock for the copy costs more than the copy): an upper bound.
void BM_FullFall(benchmark::State& state) {
  const rules::Board start = BenchBoard();
  std::vector<int> cleared;
  rules::ClearedBy(start, BenchChain(start), cleared);
  rules::Board b = start;
  rules::FallPlan plan;
  for (auto _ : state) {
    b = start;
    rules::PlanFall(b, cleared, plan);
    rules::ApplyFall(b, cleared, plan);
    benchmark::DoNotOptimize(b.cells.data());
  }
}
BENCHMARK(BM_FullFall);

void BM_StrikeCheck(benchmark::State& state) {
  const rules::Board b = BenchBoard();
  rules::Strike s;
  for (auto _ : state) {
    rules::StrikeOf(b, s);
    benchmark::DoNotOptimize(s.cells.data());
  }
}
BENCHMARK(BM_StrikeCheck);

void BM_HasAnyChain(benchmark::State& state) {
  const rules::Board b = BenchBoard();
  for (auto _ : state) benchmark::DoNotOptimize(rules::HasAnyChain(b));
}
BENCHMARK(BM_HasAnyChain);

void BM_EnumerateChains(benchmark::State& state) {
  const rules::Board b = BenchBoard();
  rules::ChainSearch search;
  for (auto _ : state) {
    search.Enumerate(b);
    benchmark::DoNotOptimize(search.count());
  }
  state.counters["chains"] = double(search.count());
}
BENCHMARK(BM_EnumerateChains);

}  // namespace
