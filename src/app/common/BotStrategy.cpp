#include "app/common/BotStrategy.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

namespace bot {

namespace {

int LightningGap(const Board& b) {
  std::array<int, rules::kMaxCells> rows;
  int n = 0;
  for (int i = 0; i < b.size(); ++i)
    if (b.cells[size_t(i)].kind == Kind::Thunder) rows[size_t(n++)] = b.RowOf(i);
  int best = 100;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) best = std::min(best, std::abs(rows[size_t(i)] - rows[size_t(j)]));
  return n < 2 ? -1 : best;
}

// Counts a clear's reports towards the targets it serves, each capped at what is still missing.
void CountTowards(std::vector<Target>& targets, const rules::Tally& t, std::array<int, kTargetTypes>& progress) {
  for (int k = 0; k < kTargetTypes; ++k) {
    if (!t.reports[size_t(k)]) continue;
    for (Target& tg : targets) {
      if (int(tg.type) != k) continue;
      const int add = std::min(tg.Remaining(), t.reports[size_t(k)]);
      tg.got += add;
      progress[size_t(k)] += add;
    }
  }
}

struct Scored {
  double s;
  size_t i;
};

// Scratch space of one thread's moves: nothing is allocated per candidate once warm.
struct Scratch {
  std::vector<Scored> scored;
  std::vector<int> cleared;
  rules::FallPlan plan;
  rules::Strike strike;
  MoveResult move;
  rules::ChainSearch search, next;
};
Scratch& Buffers() {
  static thread_local Scratch s;
  return s;
}

}  // namespace

std::optional<TargetType> TargetTypeFromName(const std::string& name) {
  for (int t = 0; t < kTargetTypes; ++t)
    if (name == rules::ReportName(rules::Report(t))) return TargetType(t);
  return std::nullopt;
}

const char* TargetTypeName(TargetType t) { return rules::ReportName(rules::Report(t)).data(); }

int Board::Remaining(TargetType t) const {
  int n = 0;
  for (const Target& tg : targets)
    if (tg.type == t) n += tg.Remaining();
  return n;
}

bool Board::AllTargetsMet() const {
  // A level without targets is never won.
  if (targets.empty()) return false;
  for (const Target& t : targets)
    if (t.Remaining() > 0) return false;
  return true;
}

void Apply(const Board& b, std::span<const int> chain, MoveResult& r) {
  Scratch& s = Buffers();
  r.after = b;
  r.progress = {};
  r.iceHits = r.strikes = r.cleared = 0;
  r.after.movesLeft = std::max(0, b.movesLeft - 1);
  rules::ClearedBy(b, chain, s.cleared);
  // A strike clears its row and lets the balls fall again, which may line up another pair.
  for (int k = 0; k < 9; ++k) {
    rules::Tally t;
    rules::Resolve(r.after, s.cleared, t, s.plan);
    CountTowards(r.after.targets, t, r.progress);
    r.iceHits += t.iceHits;
    r.cleared += t.cleared;
    rules::StrikeOf(r.after, s.strike);
    if (!s.strike) break;
    ++r.strikes;
    s.cleared = s.strike.cells;
  }
}

MoveResult Apply(const Board& b, std::span<const int> chain) {
  MoveResult r;
  Apply(b, chain, r);
  return r;
}

std::optional<Strategy> StrategyFromName(const std::string& name) {
  if (name == "greedy") return Strategy::Greedy;
  if (name == "lookahead") return Strategy::Lookahead;
  return std::nullopt;
}

const char* StrategyName(Strategy s) { return s == Strategy::Greedy ? "greedy" : "lookahead"; }

namespace {

// What the score needs of the board before a move; the same for every candidate of that board.
struct Before {
  bool iceLeft = false;
  bool thunderLeft = false;
  int done = 0;
  int gap = -1;  // LightningGap, worked out only where the score asks for it
  explicit Before(const Board& b) {
    iceLeft = b.Remaining(TargetType::Ice) > 0;
    thunderLeft = b.Remaining(TargetType::Thunder) > 0;
    for (const Target& t : b.targets) done += t.Remaining() == 0;
    if (thunderLeft) gap = LightningGap(b);
  }
};

// `gapAfter` is LightningGap of the board after the move, asked only where the score needs it.
template <class GapAfter>
double Score(const Before& before, const MoveResult& r, std::span<const int> chain, GapAfter gapAfter) {
  // Rough moves of progress per unit: a colour target fills by three or four balls a move,
  // ice breaks after three hits, and special balls are rare, so each one is worth a move.
  constexpr std::array<double, kTargetTypes> kWorth = {0.28, 0.28, 0.28, 0.28, 1.0, 1.0, 1.2};
  double s = 0;
  for (int t = 0; t < kTargetTypes; ++t) s += kWorth[size_t(t)] * r.progress[size_t(t)];
  if (before.iceLeft) s += 0.4 * r.iceHits;
  // Finishing a target, and above all the level, is worth more than its balls.
  int doneAfter = 0;
  for (const Target& t : r.after.targets) doneAfter += t.Remaining() == 0;
  s += 0.3 * (doneAfter - before.done);
  if (r.after.AllTargetsMet()) s += 1000.0 + 0.01 * r.after.movesLeft;
  // Lightning only strikes across a row: bringing a pair closer together is a step to it.
  if (before.thunderLeft && before.gap > 0) {
    const int after = gapAfter();
    if (after >= 0) s += 0.25 * (before.gap - after);
  }
  // Long chains earn stars; a small nudge towards them when nothing else decides.
  int n = int(chain.size());
  s += 0.01 * n + (n >= 5 ? 0.03 * std::min((n - 3) / 2, 3) : 0.0);
  return s;
}

// The score of a move played out on the board.
double ScoreOfPlay(const Before& before, const MoveResult& r, std::span<const int> chain) {
  return Score(before, r, chain, [&] { return LightningGap(r.after); });
}

}  // namespace

double ScoreMove(const Board& before, const MoveResult& r, std::span<const int> chain) {
  return ScoreOfPlay(Before(before), r, chain);
}

namespace {

int LightningCount(const Board& b) {
  int n = 0;
  for (const Cell& c : b.cells) n += c.kind == Kind::Thunder;
  return n;
}

using Bits = unsigned __int128;
constexpr Bits Bit(int i) { return Bits(1) << i; }

// Count adds up cell by cell, so a chain's tally is the sum of its cells' tallies. A cell's
// tally alone is packed a byte per field, the seven reports and then the ice hits: adding the
// words adds the fields, and no field of a chain passes 255 while a cell adds at most 3.
constexpr int kPackedFields = rules::kReports + 1;
static_assert(kPackedFields * 8 <= 64 && 3 * rules::kMaxCells <= 255, "a chain's packed tally fits a word");
// No ball of a chain is a lightning ball, so in a sum over a chain's cells the lightning byte
// is free: it counts the balls that make the chain's score more than its tally and length.
constexpr int kSpecialShift = 8 * int(rules::Report::Thunder);
uint64_t Pack(const rules::Tally& t) {
  uint64_t w = 0;
  for (int k = 0; k < kPackedFields; ++k) {
    const int v = k < rules::kReports ? t.reports[size_t(k)] : t.iceHits;
    assert(v >= 0 && v <= 3);
    w |= uint64_t(v) << (8 * k);
  }
  return w;
}
void Unpack(uint64_t w, rules::Tally& t) {
  for (int k = 0; k < rules::kReports; ++k) t.reports[size_t(k)] = int((w >> (8 * k)) & 0xff);
  t.iceHits = int((w >> (8 * rules::kReports)) & 0xff);
}

// A board's part in scoring its candidates, worked out once for all of them.
struct Candidates {
  const Board& b;
  Before before;
  int lightning;
  // A strike would follow any move: the lightning balls already share a row.
  bool strikeNow = false;
  // The cells whose clearing moves or takes a lightning ball, where two or more could strike:
  // each one's own cell and every cell below it in its column.
  Bits moving = 0;
  Bits walls = 0;
  std::array<Bits, rules::kMaxSide> rowCells{}, colCells{};
  std::array<uint64_t, rules::kMaxCells> alone{};  // each cell's tally, packed
  // alone, plus one in the lightning byte for a cross ball or a cell of `moving`.
  std::array<uint64_t, rules::kMaxCells> inChain{};
  // A chain's score follows from its tally and its length alone unless it holds such a ball,
  // and most of a board's thousands of chains share a few of those: the last score for each.
  struct Known {
    uint64_t tally = 0;
    int length = -1;
    double score = 0;
  };
  std::array<Known, 64> known{};
  explicit Candidates(const Board& board) : b(board), before(board), lightning(LightningCount(board)) {
    if (lightning >= 2) {
      rules::Strike strike;
      rules::StrikeOf(b, strike);
      strikeNow = bool(strike);
    }
    for (int i = 0; i < b.size(); ++i) {
      const Cell& c = b.cells[size_t(i)];
      if (c.kind == Kind::Wall) walls |= Bit(i);
      rowCells[size_t(b.RowOf(i))] |= Bit(i);
      colCells[size_t(b.ColOf(i))] |= Bit(i);
      if (lightning >= 2 && c.kind == Kind::Thunder)
        for (int row = b.RowOf(i); row >= 0; --row) moving |= Bit(b.Index(b.ColOf(i), row));
    }
    for (int i = 0; i < b.size(); ++i) {
      rules::Tally t;
      rules::Count(b, std::span<const int>(&i, 1), t);
      assert(t.cleared == 1);
      alone[size_t(i)] = Pack(t);
      const bool special = b.cells[size_t(i)].kind == Kind::Cross || (moving & Bit(i));
      assert(!rules::Linkable(b.cells[size_t(i)]) || t.reports[size_t(rules::Report::Thunder)] == 0);
      inChain[size_t(i)] = alone[size_t(i)] + (uint64_t(special) << kSpecialShift);
    }
  }
};

// The score of a move that cannot strike or move a lightning ball, from what it clears:
// ScoreMove without building the board after the move.
double ScoreOfTally(const Candidates& c, const rules::Tally& t, std::span<const int> chain) {
  const Board& b = c.b;
  MoveResult& r = Buffers().move;
  r.after.targets = b.targets;
  r.after.movesLeft = std::max(0, b.movesLeft - 1);
  r.progress = {};
  CountTowards(r.after.targets, t, r.progress);
  r.iceHits = t.iceHits;
  r.strikes = 0;
  r.cleared = t.cleared;
  // The lightning balls stand where they stood.
  return Score(c.before, r, chain, [&] { return c.before.gap; });
}

// ScoreMove without building the board after the move where it cannot matter: unless the
// clear takes or moves a lightning ball while two or more are left, nothing the fall does can
// strike or bring a pair together, and the score needs only the targets. Scores every
// candidate of a move, so it has to be cheap.
double QuickScore(Candidates& c, std::span<const int> chain) {
  Scratch& s = Buffers();
  const Board& b = c.b;
  if (c.strikeNow) {
    Apply(b, chain, s.move);
    return ScoreOfPlay(c.before, s.move, chain);
  }
  uint64_t sum = 0;
  for (int i : chain) sum += c.inChain[size_t(i)];
  rules::Tally t;
  if ((sum >> kSpecialShift) & 0xff) {
    // A cross ball clears its row and column too, walls excepted; each cell counts once.
    Bits cleared = 0;
    for (int i : chain) {
      cleared |= Bit(i);
      if (b.cells[size_t(i)].kind == Kind::Cross) cleared |= c.rowCells[size_t(b.RowOf(i))] | c.colCells[size_t(b.ColOf(i))];
    }
    cleared &= ~c.walls;
    if (cleared & c.moving) {
      Apply(b, chain, s.move);
      return ScoreOfPlay(c.before, s.move, chain);
    }
    uint64_t tally = 0;
    for (int word = 0; word < 2; ++word)
      for (uint64_t bits = uint64_t(cleared >> (64 * word)); bits; bits &= bits - 1) {
        tally += c.alone[size_t(64 * word + __builtin_ctzll(bits))];
        ++t.cleared;
      }
    Unpack(tally, t);
    return ScoreOfTally(c, t, chain);
  }
  // A chain of plain balls clears just its own cells: its tally is the sum of theirs.
  const int length = int(chain.size());
  t.cleared = length;
  Candidates::Known& k = c.known[size_t(((sum ^ uint64_t(length)) * 0x9E3779B97F4A7C15ull) >> 58)];
  if (k.tally == sum && k.length == length) return k.score;
  Unpack(sum, t);
  k = {sum, length, ScoreOfTally(c, t, chain)};
  return k.score;
}

}  // namespace

std::optional<Choice> ChooseMove(const Board& b, Strategy strategy) {
  Scratch& buf = Buffers();
  rules::ChainSearch& search = buf.search;
  search.Enumerate(b);
  if (search.count() == 0) return std::nullopt;
  std::vector<Scored>& scored = buf.scored;
  scored.clear();
  Candidates now(b);
  for (size_t i = 0; i < search.count(); ++i) scored.push_back({QuickScore(now, search.chain(i)), i});
  // Ties go to the chain found first, so a board always gets the same answer. Only the best
  // few are ever looked at.
  const size_t kWidth = 10;
  const size_t top = std::min(strategy == Strategy::Greedy ? size_t(1) : kWidth, scored.size());
  std::partial_sort(scored.begin(), scored.begin() + std::ptrdiff_t(top), scored.end(),
                    [](const Scored& x, const Scored& y) { return x.s > y.s || (x.s == y.s && x.i < y.i); });
  auto chainOf = [&](size_t i) {
    std::span<const int> c = search.chain(i);
    return Chain(c.begin(), c.end());
  };
  Choice best{chainOf(scored[0].i), scored[0].s, search.count()};
  if (strategy == Strategy::Greedy || scored[0].s >= 1000.0 || b.movesLeft <= 1) return best;

  // One move ahead on the model: the balls that fall are known, the refills are not.
  constexpr double kDiscount = 0.8;
  double bestTotal = -1e9;
  for (size_t k = 0; k < top; ++k) {
    const Scored& c = scored[k];
    const Board after = Apply(b, search.chain(c.i)).after;
    Candidates then(after);
    double next = 0;
    buf.next.Enumerate(after, 6000);
    for (size_t f = 0; f < buf.next.count(); ++f) next = std::max(next, QuickScore(then, buf.next.chain(f)));
    double total = c.s + kDiscount * next;
    if (total > bestTotal + 1e-9) {
      bestTotal = total;
      best = {chainOf(c.i), total, search.count()};
    }
  }
  return best;
}

}  // namespace bot
