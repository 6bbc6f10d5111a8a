// The bot choosing one move, as it does on every move of every play: every chain of the board
// found and scored. Boards of three to five colours with a few any-colour and cross balls,
// drawn from a fixed seed, so each run times the same searches; few colours make the large
// one-colour regions that cost the search the most.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "app/common/BotStrategy.h"

namespace {

std::vector<bot::Board> BotBoards(int colours) {
  std::mt19937 rng(uint32_t(1000 + colours));
  std::vector<bot::Board> boards;
  for (int n = 0; n < 24; ++n) {
    bot::Board b;
    b.Reset(9, 9);
    for (rules::Cell& c : b.cells) {
      const uint32_t roll = rng() % 100;
      if (roll < 3) c = {rules::Kind::Any};
      else c = {roll < 6 ? rules::Kind::Cross : rules::Kind::Plain, CubeColor(rng() % uint32_t(colours))};
    }
    b.targets = {{bot::TargetType::Red, 0, 30}, {bot::TargetType::Blue, 0, 30}};
    b.movesLeft = 20;
    boards.push_back(std::move(b));
  }
  return boards;
}

void BM_BotChooseMove(benchmark::State& state) {
  const std::vector<bot::Board> boards = BotBoards(int(state.range(0)));
  size_t candidates = 0;
  for (auto _ : state) {
    candidates = 0;
    for (const bot::Board& b : boards) {
      auto choice = bot::ChooseMove(b, bot::Strategy::Greedy);
      candidates += choice ? choice->candidates : 0;
      benchmark::DoNotOptimize(choice);
    }
  }
  state.counters["chains_per_board"] = double(candidates) / double(boards.size());
}
BENCHMARK(BM_BotChooseMove)->Arg(3)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond);

// The search alone on the same boards: what of the move is finding the chains, not scoring them.
void BM_BotChainSearch(benchmark::State& state) {
  const std::vector<bot::Board> boards = BotBoards(int(state.range(0)));
  rules::ChainSearch search;
  size_t chains = 0;
  for (auto _ : state) {
    chains = 0;
    for (const bot::Board& b : boards) {
      search.Enumerate(b);
      chains += search.count();
    }
    benchmark::DoNotOptimize(chains);
  }
  state.counters["chains_per_board"] = double(chains) / double(boards.size());
}
BENCHMARK(BM_BotChainSearch)->Arg(3)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
