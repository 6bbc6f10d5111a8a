#include "board/BoardRules.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdlib>

#include "board/CellVocabulary.h"

namespace rules {

namespace {

Kind KindOf(std::string_view gridType, std::string_view ballType) {
  if (gridType == CellVocabulary::Obstruct) return Kind::Wall;
  if (ballType == CellVocabulary::Cross) return Kind::Cross;
  if (ballType == CellVocabulary::Change) return Kind::Any;
  if (ballType == CellVocabulary::Thunder) return Kind::Thunder;
  return Kind::Plain;
}

Cell MakeCell(std::string_view gridType, std::string_view ballType, CubeColor colour) {
  Cell c;
  c.kind = KindOf(gridType, ballType);
  if (c.kind == Kind::Plain || c.kind == Kind::Cross) c.colour = IsBallColor(colour) ? colour : CubeColor::none;
  c.iceBuilt = gridType == CellVocabulary::Ice;
  return c;
}

}  // namespace

Cell CellOf(const CubeInfo& r) { return MakeCell(r.gridType, r.ballType, r.CubeColor); }
Cell CellOf(const GridData& g) { return MakeCell(g.gridType, g.ballType, GetCubeColorEnum(g.ballColor)); }

void Board::Reset(int width, int height) {
  assert(width >= 0 && height >= 0 && width <= kMaxSide && height <= kMaxSide);
  w = width;
  h = height;
  cells.assign(size_t(w * h), Cell{});
  ice.assign(size_t(w * h), 0);
}

// ---- linking ----

bool Linkable(const Cell& c) { return c.kind == Kind::Plain || c.kind == Kind::Cross || c.kind == Kind::Any; }

bool Adjacent(int col, int row, int col2, int row2) {
  int dc = std::abs(col - col2), dr = std::abs(row - row2);
  return dc <= 1 && dr <= 1 && (dc | dr) != 0;
}

CubeColor ChainColourAfter(CubeColor soFar, const Cell& c) {
  return c.colour != CubeColor::none ? c.colour : soFar;
}

bool MayFollow(const Cell* pre, CubeColor chainColour, const Cell& cur) {
  if (!Linkable(cur)) return false;
  if (!pre) return true;
  const bool preAny = pre->kind == Kind::Any;
  return (preAny && chainColour == CubeColor::none) || (preAny && cur.colour == chainColour) ||
         cur.kind == Kind::Any || cur.colour == pre->colour;
}

unsigned __int128 FollowersOf(const Board& b, int i, CubeColor colour) {
  const Cell& ci = b.cells[size_t(i)];
  unsigned __int128 set = 0;
  for (int dr = -1; dr <= 1; ++dr)
    for (int dc = -1; dc <= 1; ++dc) {
      const int c = b.ColOf(i) + dc, r = b.RowOf(i) + dr;
      if ((dc | dr) == 0 || !b.Inside(c, r)) continue;
      const int j = b.Index(c, r);
      if (MayFollow(&ci, colour, b.cells[size_t(j)])) set |= (unsigned __int128)1 << j;
    }
  return set;
}

bool CanLink(const Board& b, std::span<const int> chain, int next) {
  if (next < 0 || next >= b.size()) return false;
  const Cell& cur = b.cells[size_t(next)];
  if (chain.empty()) return MayFollow(nullptr, CubeColor::none, cur);
  if (std::find(chain.begin(), chain.end(), next) != chain.end()) return false;
  const int last = chain.back();
  if (!Adjacent(b.ColOf(last), b.RowOf(last), b.ColOf(next), b.RowOf(next))) return false;
  CubeColor colour = CubeColor::none;
  for (int i : chain) colour = ChainColourAfter(colour, b.cells[size_t(i)]);
  return MayFollow(&b.cells[size_t(last)], colour, cur);
}

// ---- what is cleared ----

void CrossLine(const Board& b, int cell, CellSet& taken, std::vector<int>& out) {
  auto take = [&](int i) {
    if (taken.Has(i) || b.cells[size_t(i)].kind == Kind::Wall) return;
    taken.Add(i);
    out.push_back(i);
  };
  take(cell);
  const int col = b.ColOf(cell), row = b.RowOf(cell);
  for (int r = 0; r < b.h; ++r) take(b.Index(col, r));
  for (int c = 0; c < b.w; ++c) take(b.Index(c, row));
}

void ClearedBy(const Board& b, std::span<const int> chain, std::vector<int>& out) {
  out.assign(chain.begin(), chain.end());
  CellSet taken;
  for (int i : chain) {
    assert(!taken.Has(i) && "a chain never holds a cell twice");
    taken.Add(i);
  }
  for (int i : chain)
    if (b.cells[size_t(i)].kind == Kind::Cross) CrossLine(b, i, taken, out);
}

void SingleCells(const Board& b, int cell, std::vector<int>& out) {
  out.clear();
  if (b.cells[size_t(cell)].kind != Kind::Wall) out.push_back(cell);
}

void BombCells(const Board& b, int cell, std::vector<int>& out) {
  SingleCells(b, cell, out);
  const int col = b.ColOf(cell), row = b.RowOf(cell);
  for (int dr = 1; dr >= -1; --dr)
    for (int dc = -1; dc <= 1; ++dc) {
      if ((dc | dr) == 0 || !b.Inside(col + dc, row + dr)) continue;
      const int i = b.Index(col + dc, row + dr);
      if (b.cells[size_t(i)].kind != Kind::Wall) out.push_back(i);
    }
}

void RocketCells(const Board& b, int cell, std::vector<int>& out) {
  out.clear();
  CellSet taken;
  CrossLine(b, cell, taken, out);
}

void StrikeOf(const Board& b, Strike& s) {
  s.row = -1;
  s.cells.clear();
  std::array<int, kMaxCells> L;
  int n = 0;
  for (int row = b.h - 1; row >= 0; --row)
    for (int col = 0; col < b.w; ++col)
      if (b.At(col, row).kind == Kind::Thunder) L[size_t(n++)] = b.Index(col, row);
  if (n < 2) return;
  // P: every lightning ball that shares its row with another, in the order the pairs are met.
  std::array<int, kMaxCells> P;
  int np = 0;
  CellSet inP;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (b.RowOf(L[size_t(i)]) == b.RowOf(L[size_t(j)]))
        for (int x : {L[size_t(i)], L[size_t(j)]})
          if (!inP.Has(x)) {
            inP.Add(x);
            P[size_t(np++)] = x;
          }
  if (np < 2) return;
  std::stable_sort(P.begin(), P.begin() + np, [&](int x, int y) { return b.ColOf(x) < b.ColOf(y); });
  const int first = P[0], last = P[size_t(np - 1)];
  s.row = b.RowOf(first);
  CellSet taken;
  for (int x : {L[0], L[1]}) {
    taken.Add(x);
    s.cells.push_back(x);
  }
  for (int col = b.ColOf(first); col <= b.ColOf(last); ++col) {
    const int i = b.Index(col, s.row);
    if (!taken.Has(i) && b.cells[size_t(i)].kind != Kind::Wall) {
      taken.Add(i);
      s.cells.push_back(i);
    }
  }
}

// ---- what a clear reports ----

std::string_view ReportName(Report r) {
  return r == Report::None ? std::string_view() : CellVocabulary::TargetTypes[size_t(r)];
}

Report ReportOf(const Cell& c) {
  if (c.iceBuilt) return Report::None;
  switch (c.kind) {
    case Kind::Plain:
    case Kind::Cross:
      return IsBallColor(c.colour) ? Report(int(c.colour)) : Report::None;
    case Kind::Any: return Report::Change;
    case Kind::Thunder: return Report::Thunder;
    default: return Report::None;
  }
}

void Tally::Add(const Tally& o) {
  for (int t = 0; t < kReports; ++t) reports[size_t(t)] += o.reports[size_t(t)];
  iceHits += o.iceHits;
  cleared += o.cleared;
}

void Count(const Board& b, std::span<const int> cells, Tally& tally) {
  for (int i : cells) {
    const Report r = ReportOf(b.cells[size_t(i)]);
    if (r != Report::None) ++tally.reports[size_t(r)];
    const int8_t hits = b.ice[size_t(i)];
    if (hits == 1) ++tally.reports[size_t(Report::Ice)];
    else if (hits > 1) ++tally.iceHits;
  }
  tally.cleared += int(cells.size());
}

int HitIce(Board& b, int cell) {
  int8_t& hits = b.ice[size_t(cell)];
  if (hits <= 0) return -1;
  return --hits;
}

// ---- falling ----

void PlanFall(const Board& b, std::span<const int> cleared, FallPlan& plan) {
  plan.drop.fill(0);
  plan.fromTop.fill(0);
  plan.underWall.assign(cleared.size(), -1);
  CellSet gone;
  for (int i : cleared) {
    assert(b.cells[size_t(i)].kind != Kind::Wall && "walls are never cleared");
    gone.Add(i);
  }
  for (int col = 0; col < b.w; ++col) {
    // Each stretch of the column between walls falls on its own; only the top one is open.
    int bottom = 0;
    while (bottom < b.h) {
      int top = bottom;
      while (top < b.h && b.At(col, top).kind != Kind::Wall) ++top;
      int below = 0;
      for (int r = bottom; r < top; ++r) {
        const int i = b.Index(col, r);
        if (gone.Has(i)) ++below;
        else plan.drop[size_t(i)] = int8_t(below);
      }
      if (top == b.h) plan.fromTop[size_t(col)] = int8_t(below);
      bottom = top + 1;
    }
  }
  // A cleared cell under a wall gets the cell right under that wall, less one row for every
  // ball left above it there: the cleared cells of one stretch fill its top cells.
  for (size_t k = 0; k < cleared.size(); ++k) {
    const int i = cleared[k], col = b.ColOf(i);
    int r = b.RowOf(i) + 1, survivors = 0;
    while (r < b.h && b.At(col, r).kind != Kind::Wall) {
      survivors += !gone.Has(b.Index(col, r));
      ++r;
    }
    if (r < b.h) plan.underWall[k] = b.Index(col, b.RowOf(i) + survivors);
  }
}

void ApplyFall(Board& b, std::span<const int> cleared, const FallPlan& plan) {
  // Cleared cells first become unknown, then the survivors fall over them, lowest first: a
  // ball only ever lands on a cell that was cleared or that its own lower neighbours have left.
  // What stays unknown at the end are exactly the refilled cells.
  for (int i : cleared) b.cells[size_t(i)] = Cell{};
  for (int col = 0; col < b.w; ++col)
    for (int r = 0; r < b.h; ++r) {
      const int i = b.Index(col, r);
      if (const int d = plan.drop[size_t(i)]; d > 0) {
        b.At(col, r - d) = b.cells[size_t(i)];
        b.cells[size_t(i)] = Cell{};
      }
    }
}

void Resolve(Board& b, std::span<const int> cleared, Tally& tally, FallPlan& plan) {
  Count(b, cleared, tally);
  for (int i : cleared) HitIce(b, i);
  PlanFall(b, cleared, plan);
  ApplyFall(b, cleared, plan);
}

// ---- chains on the board ----

bool HasAnyChain(const Board& b) {
  auto around = [&](int i, auto&& visit) {
    const int col = b.ColOf(i), row = b.RowOf(i);
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc)
        if ((dc | dr) != 0 && b.Inside(col + dc, row + dr) && visit(b.Index(col + dc, row + dr))) return true;
    return false;
  };
  for (int a = 0; a < b.size(); ++a) {
    const Cell& ca = b.cells[size_t(a)];
    if (!MayFollow(nullptr, CubeColor::none, ca)) continue;
    const CubeColor k1 = ChainColourAfter(CubeColor::none, ca);
    const bool found = around(a, [&](int m) {
      const Cell& cm = b.cells[size_t(m)];
      if (!MayFollow(&ca, k1, cm)) return false;
      const CubeColor k2 = ChainColourAfter(k1, cm);
      return around(m, [&](int z) { return z != a && MayFollow(&cm, k2, b.cells[size_t(z)]); });
    });
    if (found) return true;
  }
  return false;
}

namespace {
constexpr int kStampShift = 32;
constexpr uint64_t kKeyBits = (uint64_t(1) << kStampShift) - 1;
static_assert(kMaxCells - 64 <= kStampShift, "a cell set's high word and the stamp share a word");
// Above the 17 cells 64-80 of the ends' high word: the low bits of the set's hash, so that
// growing the table needs no set hashed again, and the flag of a set counted as a chain.
constexpr int kHashShift = 20;
constexpr uint64_t kHashBits = (uint64_t(1) << 40) - 1;
constexpr uint64_t kChained = uint64_t(1) << 63;
static_assert(kMaxCells - 64 <= kHashShift && kHashShift + 40 < 63, "the ends' high word holds it all");

// The plain x86-64 target has no popcount instruction, and std::popcount is a library call
// there; processors without the instruction are rare but the build must run on them. The
// word-parallel count has no branch to mispredict, unlike clearing bit after bit.
#if defined(__x86_64__) && !defined(__POPCNT__)
#define POPCOUNT_BY_TARGET 1
bool HasPopcount() {
  static const bool has = __builtin_cpu_supports("popcnt");
  return has;
}
#else
#define POPCOUNT_BY_TARGET 0
bool HasPopcount() { return true; }
#endif
bool popcountWanted = true;
int FewBits(uint32_t x) {
  x -= (x >> 1) & 0x55555555u;
  x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
  x = (x + (x >> 4)) & 0x0f0f0f0fu;
  return int((x * 0x01010101u) >> 24);
}

// One random word per cell (splitmix64's sequence, worked out by the compiler): every bit of a
// set's hash is then an even mix of its cells, so the low bits address the table well.
constexpr std::array<uint64_t, kMaxCells> MakeCellKeys() {
  std::array<uint64_t, kMaxCells> keys{};
  uint64_t x = 0;
  for (uint64_t& key : keys) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    key = z ^ (z >> 31);
  }
  return keys;
}
constexpr std::array<uint64_t, kMaxCells> kCellKeys = MakeCellKeys();

// A variable shift of a 128-bit word is several instructions and a branch; a table is one load.
constexpr std::array<unsigned __int128, kMaxCells> MakeCellBits() {
  std::array<unsigned __int128, kMaxCells> bits{};
  for (int i = 0; i < kMaxCells; ++i) bits[size_t(i)] = (unsigned __int128)1 << i;
  return bits;
}
constexpr std::array<unsigned __int128, kMaxCells> kCellBit = MakeCellBits();
}  // namespace

void ChainSearch::Seen::NextStamp() {
  if (++now_ == (uint64_t(1) << kStampShift)) {  // the stamp wrapped: start afresh once
    for (Slot& s : slots_) s.high = 0;
    now_ = 1;
  }
}

void ChainSearch::Seen::Begin() {
  // Boards of one play ask for much the same room move after move: the last search's table,
  // halved only when that search used less than an eighth of it, so a table sized for the
  // sets of one move is not grown again on every move, nor kept at a size one move needed.
  if (count_ * 8 < cap_) cap_ /= 2;
  cap_ = std::max<size_t>(4096, cap_);
  if (slots_.size() < cap_) slots_.resize(cap_);
  NextStamp();
  count_ = 0;
}

uint64_t ChainSearch::Seen::CellKey(int cell) {
  assert(cell >= 0 && cell < kMaxCells);
  return kCellKeys[size_t(cell)];
}

uint64_t ChainSearch::Seen::Hash(uint64_t low, uint64_t high) {
  uint64_t h = 0;
  for (int word = 0; word < 2; ++word)
    for (uint64_t bits = word ? high : low; bits; bits &= bits - 1) h ^= CellKey(word * 64 + __builtin_ctzll(bits));
  return h;
}

void ChainSearch::Seen::Prefetch(uint64_t hash) const {
  if (cap_) __builtin_prefetch(&slots_[size_t(hash) & (cap_ - 1)]);
}

size_t ChainSearch::Seen::Find(uint64_t low, uint64_t high, uint64_t hash) {
  assert(high <= kKeyBits);
  const uint64_t stamped = high | (now_ << kStampShift);
  const size_t mask = cap_ - 1;
  for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
    Slot& s = slots_[i];
    if ((s.high >> kStampShift) != now_) {
      s = {low, stamped, 0, (hash & kHashBits) << kHashShift};
      ++count_;
      return i;
    }
    if (s.high == stamped && s.low == low) return i;
  }
}

size_t ChainSearch::Seen::AddState(uint64_t low, uint64_t high, uint64_t hash, int last) {
  assert(last >= 0 && last < kMaxCells);
  if ((count_ + 1) * 2 > cap_) Grow();
  const size_t i = Find(low, high, hash);
  Slot& s = slots_[i];
  uint64_t& ends = last < 64 ? s.endsLow : s.endsHigh;
  const uint64_t bit = uint64_t(1) << (last & 63);
  if (ends & bit) return kNone;
  ends |= bit;
  return i;
}

bool ChainSearch::Seen::FirstChain(size_t slot) {
  uint64_t& flags = slots_[slot].endsHigh;
  if (flags & kChained) return false;
  flags |= kChained;
  return true;
}

void ChainSearch::Seen::Grow() {
  std::vector<Slot>& live = live_;
  live.clear();
  for (size_t i = 0; i < cap_; ++i)
    if ((slots_[i].high >> kStampShift) == now_) live.push_back(slots_[i]);
  cap_ *= 2;
  if (slots_.size() < cap_) slots_.resize(cap_);
  // A new stamp empties the table without touching it; the live sets go back in under it.
  NextStamp();
  count_ = 0;
  for (const Slot& s : live) {
    assert(cap_ - 1 <= kHashBits);
    Slot& moved = slots_[Find(s.low, s.high & kKeyBits, (s.endsHigh >> kHashShift) & kHashBits)];
    moved.endsLow = s.endsLow;
    moved.endsHigh = s.endsHigh;
  }
}

std::span<const int> ChainSearch::chain(size_t k) const {
  assert(k < starts_.size());
  const size_t from = starts_[k], to = k + 1 < starts_.size() ? starts_[k + 1] : flatUsed_;
  return {flat_.data() + from, to - from};
}

std::span<const int> ChainSearch::Longest() const {
  size_t best = starts_.size();
  for (size_t k = 0; k < starts_.size(); ++k)
    if (best == starts_.size() || chain(k).size() > chain(best).size()) best = k;
  return best == starts_.size() ? std::span<const int>() : chain(best);
}

void ChainSearch::Enumerate(const Board& b, size_t budget) {
  assert(b.size() <= kMaxCells);
  flatUsed_ = 0;
  starts_.clear();
  steps_ = 0;
  seen_.Begin();
  const int n = b.size();
  int linkable = 0;
  for (int i = 0; i < n; ++i) {
    const Cell& ci = b.cells[size_t(i)];
    if (!Linkable(ci)) continue;
    ++linkable;
    own_[size_t(i)] = int(ci.colour);
    low_[size_t(i)] = std::max(0, i - b.w - 1);
    static_assert(2 * kMaxSide + 3 <= 32, "a cell's neighbours fit a window");
    // Only an any-colour ball lets the chain's colour decide what follows it.
    const int colours = ci.kind == Kind::Any ? kCubeColorCount : 1;
    for (int k = 0; k < colours; ++k) near_[size_t(i)][size_t(k)] = Window(i, FollowersOf(b, i, CubeColor(k)));
    if (colours == 1) near_[size_t(i)].fill(near_[size_t(i)][0]);
  }
  if (linkable == 0) return;
  const size_t perStart = std::max<size_t>(64, budget / size_t(linkable));
  for (int s = 0; s < n; ++s) {
    const Cell& c = b.cells[size_t(s)];
    if (!Linkable(c)) continue;
    path_[0] = s;
    Frame& f = frames_[0];
    f.hash = Seen::CellKey(s);
    f.colour = int(ChainColourAfter(CubeColor::none, c));
    // A path of one ball is never a state seen before: every longer one holds two balls.
    const size_t slot = seen_.AddState(s < 64 ? uint64_t(1) << s : 0, s < 64 ? 0 : uint64_t(1) << (s - 64), f.hash, s);
    assert(slot != Seen::kNone);
    if (popcountWanted && HasPopcount()) WalkWithPopcount(steps_ + perStart, slot);
    else WalkPlain(steps_ + perStart, slot);
  }
}

template <class Count>
inline void ChainSearch::Ways(int depth, Bits taken, Count count) {
  Frame& f = frames_[size_t(depth)];
  const int last = path_[size_t(depth)];
  const int colour = f.colour;
  assert(colour >= 0 && colour < kCubeColorCount);
  // The ways on are the neighbours that may follow, less the chain's own cells.
  const int low = low_[size_t(last)];
  uint32_t ways = near_[size_t(last)][size_t(colour)] & ~Window(last, taken);
  if (!(ways & (ways - 1))) {  // no choice
    f.left = ways != 0;
    f.ways = ways ? uint64_t(low + __builtin_ctz(ways)) : 0;
    return;
  }
  // Each way as its cell, with its own ways on above it: sorting these orders by (ways on,
  // cell), a total order.
  std::array<int, 8> way;
  int k = 0;
  for (; ways; ways &= ways - 1) {
    const int j = low + __builtin_ctz(ways);
    way[size_t(k++)] = count(near_[size_t(j)][size_t(After(colour, j))] & ~Window(j, taken)) << 7 | j;
    // The table is larger than the nearest caches and the walk knows its next few sets ahead,
    // so their misses overlap instead of stalling one by one.
    seen_.Prefetch(f.hash ^ Seen::CellKey(j));
  }
  for (int x = 1; x < k; ++x)
    for (int y = x; y > 0 && way[size_t(y)] < way[size_t(y - 1)]; --y) std::swap(way[size_t(y)], way[size_t(y - 1)]);
  uint64_t packed = 0;
  for (int t = k - 1; t >= 0; --t) packed = packed << 8 | uint64_t(way[size_t(t)] & 127);
  f.left = k;
  f.ways = packed;
}

template <class Count>
inline void ChainSearch::Walk(size_t limit, size_t slot, Count count) {
  // The walk's state in locals, which no store to the members can touch.
  Bits taken = kCellBit[size_t(path_[0])];
  size_t steps = steps_;
  int depth = 0;
  for (;;) {
    // Entering path_[depth], whose state is in `slot`.
    if (steps >= limit) break;
    ++steps;
    if (depth >= 2 && seen_.FirstChain(slot)) {
      // Most chains are short: a block of kBlock balls is copied whatever the length.
      constexpr size_t kBlock = 16;
      const size_t n = size_t(depth) + 1;
      if (flatUsed_ + kMaxCells + kBlock > flat_.size()) flat_.resize(std::max<size_t>(4096, 2 * flat_.size()));
      int* out = flat_.data() + flatUsed_;
      std::copy_n(path_.data(), kBlock, out);
      if (n > kBlock) std::copy(path_.data() + kBlock, path_.data() + n, out + kBlock);
      starts_.push_back(uint32_t(flatUsed_));
      flatUsed_ += n;
    }
    Ways(depth, taken, count);
    // On to the next way not tried yet, stepping back from balls that have none left.
    bool entered = false;
    for (;;) {
      Frame& f = frames_[size_t(depth)];
      if (f.left) {
        const int j = int(f.ways & 0xff);
        f.ways >>= 8;
        --f.left;
        const uint64_t hash = f.hash ^ Seen::CellKey(j);
        taken |= kCellBit[size_t(j)];
        slot = seen_.AddState(uint64_t(taken), uint64_t(taken >> 64), hash, j);
        if (slot == Seen::kNone) {
          taken ^= kCellBit[size_t(j)];
          continue;
        }
        assert(depth + 1 < kMaxCells);
        Frame& next = frames_[size_t(++depth)];
        path_[size_t(depth)] = j;
        next.hash = hash;
        next.colour = After(f.colour, j);
        entered = true;
        break;
      }
      if (depth == 0) break;
      taken ^= kCellBit[size_t(path_[size_t(depth--)])];
      // A walk that spent the budget ends at once; the ways left are never added.
      if (steps >= limit) break;
    }
    if (!entered) break;
  }
  steps_ = steps;
}

bool UsePopcountInstruction(bool on) {
  const bool was = popcountWanted;
  popcountWanted = on;
  return was;
}

void ChainSearch::WalkPlain(size_t limit, size_t slot) { Walk(limit, slot, FewBits); }

#if POPCOUNT_BY_TARGET
__attribute__((target("popcnt"))) void ChainSearch::WalkWithPopcount(size_t limit, size_t slot) {
  Walk(limit, slot, [](uint32_t x) { return __builtin_popcount(x); });
}
#else
void ChainSearch::WalkWithPopcount(size_t limit, size_t slot) { Walk(limit, slot, [](uint32_t x) { return std::popcount(x); }); }
#endif

}  // namespace rules
