#include <algorithm>
#include <cassert>
#include <cstdint>

#include "board/BoardRules.h"

namespace rules {

namespace {

using Bits = LongestChain::Bits;

Bits Bit(int i) { return Bits(1) << i; }

// Plain x86-64 has no popcount instruction and the library's is a call; the board's 81 bits
// are counted at nearly every step of the walk.
int Count64(uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555ull);
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return int((x * 0x0101010101010101ull) >> 56);
}
int Count(Bits x) { return Count64(uint64_t(x)) + Count64(uint64_t(x >> 64)); }

int Lowest(Bits x) {
  const uint64_t lo = uint64_t(x);
  return lo ? __builtin_ctzll(lo) : 64 + __builtin_ctzll(uint64_t(x >> 64));
}

}  // namespace

Bits LongestChain::Flood(Bits seed, Bits allowed) const {
  Bits r = seed & allowed;
  for (;;) {
    const Bits next = WithNeighbours(r) & allowed;
    if (next == r) return r;
    r = next;
  }
}

bool LongestChain::Reaches(Bits seed, Bits allowed, size_t more) const {
  Bits r = seed & allowed;
  for (;;) {
    if (size_t(Count(r)) > more) return true;
    const Bits next = WithNeighbours(r) & allowed;
    if (next == r) return false;
    r = next;
  }
}

std::span<const int> LongestChain::Find(const Board& b, size_t budget) {
  assert(b.size() <= kMaxCells);
  const int n = b.size();
  b_ = &b;
  w_ = b.w;
  const Bits all = n ? (Bits(1) << n) - 1 : 0;
  notFirstCol_ = notLastCol_ = all;
  for (int r = 0; r < b.h; ++r) {
    notFirstCol_ &= ~Bit(b.Index(0, r));
    notLastCol_ &= ~Bit(b.Index(b.w - 1, r));
  }
  region_.fill(0);
  path_.clear();
  best_.clear();
  steps_ = 0;
  done_ = cut_ = false;

  // Who may follow whom, from the rules themselves; only an any-colour ball lets the chain's
  // colour decide it.
  Bits linkable = 0;
  for (int i = 0; i < n; ++i) {
    if (Linkable(b.cells[size_t(i)])) linkable |= Bit(i);
    colour_[size_t(i)] = int8_t(b.cells[size_t(i)].colour);
  }
  for (int i = 0; i < n; ++i) {
    const Cell& ci = b.cells[size_t(i)];
    if (!(linkable & Bit(i))) continue;
    const int colours = ci.kind == Kind::Any ? kCubeColorCount : 1;
    for (int k = 0; k < colours; ++k) follow_[size_t(i)][size_t(k)] = FollowersOf(b, i, CubeColor(k));
    if (colours == 1) follow_[size_t(i)].fill(follow_[size_t(i)][0]);
    // A chain of one colour keeps to balls of that colour and colourless ones.
    const CubeColor own = ci.colour;
    for (int k = 0; k < kCubeColorCount; ++k)
      if (own == CubeColor::none || int(own) == k || k == int(CubeColor::none)) region_[size_t(k)] |= Bit(i);
  }

  // Each start's region: the balls a chain from it could ever take. The largest regions are
  // tried first, and in each the balls with the fewest neighbours, where a chain through the
  // whole region most often has an end.
  struct Start {
    int cell;
    int reach;
    int ways;
  };
  std::vector<Start> starts;
  std::array<Bits, kMaxCells> regionOf{};
  std::array<bool, kMaxCells> known{};
  for (int s = 0; s < n; ++s) {
    if (!(linkable & Bit(s))) continue;
    const int colour = int(ChainColourAfter(CubeColor::none, b.cells[size_t(s)]));
    if (!known[size_t(s)]) {
      const Bits r = Flood(Bit(s), region_[size_t(colour)]);
      for (Bits rest = r; rest; rest &= rest - 1) {
        const int t = Lowest(rest);
        if (int(ChainColourAfter(CubeColor::none, b.cells[size_t(t)])) != colour) continue;
        regionOf[size_t(t)] = r;
        known[size_t(t)] = true;
      }
    }
    starts.push_back({s, Count(regionOf[size_t(s)]), Count(follow_[size_t(s)][size_t(colour)])});
  }
  std::sort(starts.begin(), starts.end(), [](const Start& x, const Start& y) {
    if (x.reach != y.reach) return x.reach > y.reach;
    if (x.ways != y.ways) return x.ways < y.ways;
    return x.cell < y.cell;
  });
  goal_ = starts.empty() ? 0 : size_t(starts.front().reach);
  for (size_t k = 0; k < starts.size(); ++k) {
    const Start& s = starts[k];
    if (done_ || size_t(s.reach) <= best_.size()) break;
    if (steps_ >= budget) {
      cut_ = true;
      break;
    }
    // What is left is shared by the starts that could still beat the best. A walk's first way
    // down (the fewest ways on first) finds most of what a start holds, so many starts tried
    // beat one start's many turns; but each gets enough steps to walk its whole region once.
    size_t end = k + 1;
    while (end < starts.size() && size_t(starts[end].reach) > best_.size()) ++end;
    limit_ = std::min(budget, steps_ + std::max(size_t(s.reach), (budget - steps_) / (end - k)));
    path_.assign(1, s.cell);
    Walk(s.cell, int(ChainColourAfter(CubeColor::none, b.cells[size_t(s.cell)])), Bit(s.cell));
  }
  proven_ = !cut_;
  if (best_.size() < 3) best_.clear();
  return best_;
}

void LongestChain::Walk(int last, int colour, Bits taken) {
  if (steps_ >= limit_) {
    cut_ = true;
    return;
  }
  ++steps_;
  if (path_.size() > best_.size()) {
    best_ = path_;
    if (best_.size() >= goal_) {
      done_ = true;
      return;
    }
  }
  const Bits ways = follow_[size_t(last)][size_t(colour)] & ~taken;
  if (!ways) return;
  // However it turns, the chain takes no more balls than those still joined to its end. Only a
  // branch that trails the best needs the count, and only until it is large enough.
  if (path_.size() <= best_.size() && !Reaches(ways, region_[size_t(colour)] & ~taken, best_.size() - path_.size()))
    return;
  // The way with the fewest ways on first: it keeps the chain from walling itself in.
  std::array<std::pair<int, int>, 8> next;
  int k = 0;
  for (Bits rest = ways; rest; rest &= rest - 1) {
    const int j = Lowest(rest);
    const int after = AfterJoining(colour, j);
    assert(after == int(ChainColourAfter(CubeColor(colour), b_->cells[size_t(j)])));
    next[size_t(k++)] = {Count(follow_[size_t(j)][size_t(after)] & ~taken & ~Bit(j)), j};
  }
  for (int x = 1; x < k; ++x)
    for (int y = x; y > 0 && next[size_t(y)] < next[size_t(y - 1)]; --y) std::swap(next[size_t(y)], next[size_t(y - 1)]);
  for (int t = 0; t < k; ++t) {
    const int j = next[size_t(t)].second;
    path_.push_back(j);
    Walk(j, AfterJoining(colour, j), taken | Bit(j));
    path_.pop_back();
    if (done_) return;
    if (steps_ >= limit_) {
      cut_ = cut_ || t + 1 < k;
      return;
    }
  }
}

}  // namespace rules
