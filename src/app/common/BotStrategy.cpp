#include "app/common/BotStrategy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

namespace bot {

namespace {

constexpr std::array<const char*, kTargetTypes> kTargetNames = {
    "e_blue", "e_green", "e_red", "e_yellow", "e_change", "e_thunder", "e_ice"};

bool Linkable(const Cell& c) {
  return c.kind == Kind::Plain || c.kind == Kind::Cross || c.kind == Kind::Any;
}

int ColourFromName(const std::string& s) {
  // The level file's names; the scene may also report the enumeration's own names.
  if (s == "e_blue" || s == "Blue") return 0;
  if (s == "e_green" || s == "Green") return 1;
  if (s == "e_red" || s == "Red") return 2;
  if (s == "e_yellow" || s == "Yellow") return 3;
  return kNoColour;
}

// What one cleared ball reports to the targets, if anything.
std::optional<TargetType> ReportOf(const Cell& c) {
  if (c.iceBuilt) return std::nullopt;
  switch (c.kind) {
    case Kind::Plain:
    case Kind::Cross:
      if (c.colour >= 0 && c.colour < 4) return TargetType(c.colour);
      return std::nullopt;
    case Kind::Any: return TargetType::Change;
    case Kind::Thunder: return TargetType::Thunder;
    default: return std::nullopt;
  }
}

// Up to 9 x 9 cells: two words.
struct Mask {
  uint64_t a = 0, b = 0;
  void Set(int i) { (i < 64 ? a : b) |= uint64_t(1) << (i & 63); }
  void Reset(int i) { (i < 64 ? a : b) &= ~(uint64_t(1) << (i & 63)); }
  bool Has(int i) const { return ((i < 64 ? a : b) >> (i & 63)) & 1; }
  bool operator==(const Mask&) const = default;
};
struct MaskHash {
  size_t operator()(const Mask& m) const {
    uint64_t h = m.a * 0x9E3779B97F4A7C15ull ^ (m.b + 0x632BE59BD9B4E019ull) * 0xBF58476D1CE4E5B9ull;
    return size_t(h ^ (h >> 29));
  }
};
struct StateKey {
  Mask m;
  int last = 0;
  bool operator==(const StateKey&) const = default;
};
struct StateHash {
  size_t operator()(const StateKey& k) const { return MaskHash{}(k.m) * 31 + size_t(k.last); }
};

// An insert-only set with open addressing: the walk asks it once per step, and a node-based
// set spent most of a move's time in the allocator.
template <class K, class H>
class FlatSet {
 public:
  explicit FlatSet(size_t expected) {
    size_t cap = 64;
    while (cap < expected * 2) cap <<= 1;
    slots_.resize(cap);
    used_.assign(cap, 0);
  }
  // True when k was not there yet.
  bool insert(const K& k) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    return Put(k);
  }

 private:
  bool Put(const K& k) {
    size_t mask = slots_.size() - 1;
    for (size_t i = H{}(k) & mask;; i = (i + 1) & mask) {
      if (!used_[i]) {
        used_[i] = 1;
        slots_[i] = k;
        ++count_;
        return true;
      }
      if (slots_[i] == k) return false;
    }
  }
  void Grow() {
    std::vector<K> old;
    old.reserve(count_);
    for (size_t i = 0; i < slots_.size(); ++i)
      if (used_[i]) old.push_back(slots_[i]);
    slots_.assign(slots_.size() * 2, K{});
    used_.assign(slots_.size(), 0);
    count_ = 0;
    for (const K& k : old) Put(k);
  }
  std::vector<K> slots_;
  std::vector<uint8_t> used_;
  size_t count_ = 0;
};

// The colour the chain has taken so far: its last coloured ball's.
int ChainColour(const Board& b, const Chain& chain) {
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Cell& c = b.cells[size_t(*it)];
    if (c.kind != Kind::Any && c.colour != kNoColour) return c.colour;
  }
  return kNoColour;
}

bool Adjacent(const Board& b, int i, int j) {
  int dc = std::abs(b.ColOf(i) - b.ColOf(j)), dr = std::abs(b.RowOf(i) - b.RowOf(j));
  return dc <= 1 && dr <= 1 && (dc | dr) != 0;
}

// Balls fall into the cleared cells; walls hold up everything above them, and the cells
// emptied at the top of each stretch of a column are refilled with balls nobody can predict.
void Fall(Board& b, const std::vector<char>& gone) {
  for (int col = 0; col < b.w; ++col) {
    int row = 0;
    while (row < b.h) {
      // One stretch: from `row` up to the next wall or the top.
      int top = row;
      while (top < b.h && b.At(col, top).kind != Kind::Wall) ++top;
      int write = row;
      for (int r = row; r < top; ++r) {
        if (gone[size_t(b.Index(col, r))]) continue;
        b.At(col, write++) = b.At(col, r);
      }
      for (int r = write; r < top; ++r) b.At(col, r) = Cell{};
      row = top + 1;
    }
  }
}

// Counts one clear of `cells` into `r` and the board's targets and ice.
void ClearInto(Board& b, const std::vector<int>& cells, MoveResult& r) {
  ClearResult c = Clear(b, cells);
  for (int t = 0; t < kTargetTypes; ++t) {
    if (!c.counted[size_t(t)]) continue;
    for (Target& tg : b.targets) {
      if (int(tg.type) != t) continue;
      int add = std::min(tg.Remaining(), c.counted[size_t(t)]);
      tg.got += add;
      r.progress[size_t(t)] += add;
    }
  }
  r.iceHits += c.iceHits;
  r.cleared += int(c.cleared.size());
  for (int i : cells)
    if (b.ice[size_t(i)] > 0) --b.ice[size_t(i)];
  std::vector<char> gone(b.cells.size(), 0);
  for (int i : cells) gone[size_t(i)] = 1;
  Fall(b, gone);
}

// Two known lightning balls on one row strike, by the board's own rule: of all lightning balls
// that share a row with another, the leftmost and the rightmost bound the segment, on the
// leftmost one's row (walls excepted), and the first two lightning balls of the board go with
// it. The board visits its balls in the order they were made, top row first; the model takes
// that order from where they stand now, which is the same until refills bring new ones.
std::vector<int> StrikeCells(const Board& b) {
  std::vector<int> L;
  for (int row = b.h - 1; row >= 0; --row)
    for (int col = 0; col < b.w; ++col)
      if (b.At(col, row).kind == Kind::Thunder) L.push_back(b.Index(col, row));
  if (L.size() < 2) return {};
  std::vector<int> P;
  auto add = [&](int i) {
    if (std::find(P.begin(), P.end(), i) == P.end()) P.push_back(i);
  };
  for (size_t i = 0; i < L.size(); ++i)
    for (size_t j = i + 1; j < L.size(); ++j)
      if (b.RowOf(L[i]) == b.RowOf(L[j])) {
        add(L[i]);
        add(L[j]);
      }
  if (P.size() < 2) return {};
  std::stable_sort(P.begin(), P.end(), [&](int x, int y) { return b.ColOf(x) < b.ColOf(y); });
  const int row = b.RowOf(P.front()), from = b.ColOf(P.front()), to = b.ColOf(P.back());
  std::vector<int> out = {L[0], L[1]};
  for (int col = from; col <= to; ++col) {
    int i = b.Index(col, row);
    if (b.cells[size_t(i)].kind != Kind::Wall && std::find(out.begin(), out.end(), i) == out.end())
      out.push_back(i);
  }
  return out;
}

int LightningGap(const Board& b) {
  std::vector<int> rows;
  for (size_t i = 0; i < b.cells.size(); ++i)
    if (b.cells[i].kind == Kind::Thunder) rows.push_back(b.RowOf(int(i)));
  int best = 100;
  for (size_t i = 0; i < rows.size(); ++i)
    for (size_t j = i + 1; j < rows.size(); ++j) best = std::min(best, std::abs(rows[i] - rows[j]));
  return rows.size() < 2 ? -1 : best;
}

}  // namespace

std::optional<TargetType> TargetTypeFromName(const std::string& name) {
  for (int t = 0; t < kTargetTypes; ++t)
    if (name == kTargetNames[size_t(t)]) return TargetType(t);
  return std::nullopt;
}

const char* TargetTypeName(TargetType t) { return kTargetNames[size_t(t)]; }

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

std::optional<Board> BoardFromState(const std::string& stateJson, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Board> {
    if (error) *error = why;
    return std::nullopt;
  };
  nlohmann::json j = nlohmann::json::parse(stateJson, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("the state is not a JSON object");
  if (!j.contains("cells") || !j["cells"].is_array()) return fail("the state has no cells");
  Board b;
  int maxCol = -1, maxRow = -1;
  for (const auto& c : j["cells"]) {
    if (!c.is_object() || !c.value("col", nlohmann::json()).is_number_integer() ||
        !c.value("row", nlohmann::json()).is_number_integer())
      return fail("a cell without col and row");
    maxCol = std::max(maxCol, c["col"].get<int>());
    maxRow = std::max(maxRow, c["row"].get<int>());
  }
  b.w = j.value("w", maxCol + 1);
  b.h = j.value("h", maxRow + 1);
  if (b.w < 1 || b.h < 1 || b.w > 9 || b.h > 9) return fail("the board size is out of range");
  b.cells.assign(size_t(b.w * b.h), Cell{});
  b.ice.assign(size_t(b.w * b.h), 0);
  for (const auto& c : j["cells"]) {
    int col = c["col"].get<int>(), row = c["row"].get<int>();
    if (!b.Inside(col, row)) return fail("a cell outside the board");
    auto str = [&](const char* k) {
      auto it = c.find(k);
      return it != c.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    std::string ballType = str("ballType"), grid = str("gridType");
    std::string colour = c.contains("color") ? str("color") : str("ballColor");
    Cell cell;
    if (grid == "e_obstruct") {
      cell.kind = Kind::Wall;
    } else {
      if (ballType == "e_cross") cell.kind = Kind::Cross;
      else if (ballType == "e_change") cell.kind = Kind::Any;
      else if (ballType == "e_thunder") cell.kind = Kind::Thunder;
      else cell.kind = Kind::Plain;
      if (cell.kind == Kind::Plain || cell.kind == Kind::Cross) cell.colour = int8_t(ColourFromName(colour));
      cell.iceBuilt = grid == "e_ice";
    }
    b.At(col, row) = cell;
  }
  if (j.contains("ice") && j["ice"].is_array())
    for (const auto& e : j["ice"]) {
      if (!e.is_object()) continue;
      int col = e.value("col", -1), row = e.value("row", -1), hits = e.value("hits", 0);
      if (b.Inside(col, row)) b.ice[size_t(b.Index(col, row))] = int8_t(std::clamp(hits, 0, 3));
    }
  if (j.contains("targets") && j["targets"].is_array())
    for (const auto& t : j["targets"]) {
      if (!t.is_object()) continue;
      auto type = TargetTypeFromName(t.value("type", std::string()));
      if (!type) continue;  // an unknown target can never be met; the bot ignores it
      b.targets.push_back({*type, t.value("got", 0), t.value("need", 0)});
    }
  b.movesLeft = j.value("step", 0);
  return b;
}

Board BoardFromRows(const std::vector<std::string>& rows) {
  Board b;
  std::vector<std::vector<std::pair<Cell, bool>>> parsed;
  for (const std::string& line : rows) {
    std::vector<std::pair<Cell, bool>> row;
    for (char ch : line) {
      if (ch == ' ') continue;
      if (ch == '~') {
        if (!row.empty()) row.back().second = true;
        continue;
      }
      Cell c;
      switch (ch) {
        case 'b': c = {Kind::Plain, 0}; break;
        case 'g': c = {Kind::Plain, 1}; break;
        case 'r': c = {Kind::Plain, 2}; break;
        case 'y': c = {Kind::Plain, 3}; break;
        case 'B': c = {Kind::Cross, 0}; break;
        case 'G': c = {Kind::Cross, 1}; break;
        case 'R': c = {Kind::Cross, 2}; break;
        case 'Y': c = {Kind::Cross, 3}; break;
        case '*': c = {Kind::Any}; break;
        case '!': c = {Kind::Thunder}; break;
        case '#': c = {Kind::Wall}; break;
        default: c = {}; break;
      }
      row.push_back({c, false});
    }
    parsed.push_back(row);
  }
  b.h = int(parsed.size());
  b.w = b.h ? int(parsed[0].size()) : 0;
  b.cells.assign(size_t(b.w * b.h), Cell{});
  b.ice.assign(size_t(b.w * b.h), 0);
  for (int i = 0; i < b.h; ++i)
    for (int col = 0; col < b.w && col < int(parsed[size_t(i)].size()); ++col) {
      int row = b.h - 1 - i;
      auto [cell, ice] = parsed[size_t(i)][size_t(col)];
      if (ice) {
        cell.iceBuilt = true;
        b.ice[size_t(b.Index(col, row))] = 3;
      }
      b.At(col, row) = cell;
    }
  return b;
}

bool CanLink(const Board& b, const Chain& chain, int next) {
  if (next < 0 || size_t(next) >= b.cells.size()) return false;
  const Cell& cur = b.cells[size_t(next)];
  if (!Linkable(cur)) return false;
  if (chain.empty()) return true;
  if (std::find(chain.begin(), chain.end(), next) != chain.end()) return false;
  if (!Adjacent(b, chain.back(), next)) return false;
  if (cur.kind == Kind::Any) return true;
  int colour = ChainColour(b, chain);
  return colour == kNoColour || cur.colour == colour;
}

std::vector<Chain> EnumerateChains(const Board& b, size_t budget) {
  std::vector<Chain> out;
  FlatSet<Mask, MaskHash> seenSets(budget / 4);
  FlatSet<StateKey, StateHash> seenStates(budget);
  const int n = int(b.cells.size());
  std::vector<int> starts;
  for (int i = 0; i < n; ++i)
    if (Linkable(b.cells[size_t(i)])) starts.push_back(i);
  if (starts.empty()) return out;
  // Every start gets its share, so the last starts are not starved by a huge first region.
  const size_t perStart = std::max<size_t>(64, budget / starts.size());

  std::vector<std::array<int, 8>> nbr(static_cast<size_t>(n));
  std::vector<int> nbrCount(size_t(n), 0);
  for (int i = 0; i < n; ++i)
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc) {
        int c = b.ColOf(i) + dc, r = b.RowOf(i) + dr;
        if ((dc | dr) == 0 || !b.Inside(c, r)) continue;
        int j = b.Index(c, r);
        if (Linkable(b.cells[size_t(j)])) nbr[size_t(i)][size_t(nbrCount[size_t(i)]++)] = j;
      }

  Chain path;
  Mask mask;
  size_t steps = 0;
  auto colourOk = [&](int colour, int j) {
    const Cell& c = b.cells[size_t(j)];
    return c.kind == Kind::Any || colour == kNoColour || c.colour == colour;
  };
  // colour: the chain's colour so far (kNoColour while it is all any-colour balls).
  auto walk = [&](auto&& self, int colour, size_t limit) -> void {
    if (steps >= limit) return;
    ++steps;
    int last = path.back();
    if (path.size() >= 3 && seenSets.insert(mask)) out.push_back(path);
    // The neighbour with the fewest ways on first: long chains turn up early.
    std::array<std::pair<int, int>, 8> next;
    int k = 0;
    for (int t = 0; t < nbrCount[size_t(last)]; ++t) {
      int j = nbr[size_t(last)][size_t(t)];
      if (mask.Has(j) || !colourOk(colour, j)) continue;
      int onward = 0;
      for (int u = 0; u < nbrCount[size_t(j)]; ++u) {
        int q = nbr[size_t(j)][size_t(u)];
        if (!mask.Has(q) && q != j && colourOk(colour, q)) ++onward;
      }
      next[size_t(k++)] = {onward, j};
    }
    // Insertion sort: at most eight entries.
    for (int x = 1; x < k; ++x)
      for (int y = x; y > 0 && next[size_t(y)] < next[size_t(y - 1)]; --y) std::swap(next[size_t(y)], next[size_t(y - 1)]);
    for (int t = 0; t < k; ++t) {
      int j = next[size_t(t)].second;
      Mask m2 = mask;
      m2.Set(j);
      if (!seenStates.insert({m2, j})) continue;
      const Cell& c = b.cells[size_t(j)];
      int colour2 = c.kind == Kind::Any ? colour : c.colour;
      path.push_back(j);
      mask = m2;
      self(self, colour2, limit);
      mask.Reset(j);
      path.pop_back();
      if (steps >= limit) return;
    }
  };
  for (int s : starts) {
    path.assign(1, s);
    mask = Mask{};
    mask.Set(s);
    seenStates.insert({mask, s});
    const Cell& c = b.cells[size_t(s)];
    size_t limit = steps + perStart;
    walk(walk, c.kind == Kind::Any ? kNoColour : c.colour, limit);
  }
  return out;
}

std::vector<int> ClearedBy(const Board& b, const Chain& chain) {
  std::vector<int> out = chain;
  if (chain.size() < 3) return out;
  std::vector<char> in(b.cells.size(), 0);
  for (int i : chain) in[size_t(i)] = 1;
  for (int i : chain) {
    if (b.cells[size_t(i)].kind != Kind::Cross) continue;
    int col = b.ColOf(i), row = b.RowOf(i);
    for (size_t j = 0; j < b.cells.size(); ++j) {
      if (in[j] || b.cells[j].kind == Kind::Wall) continue;
      if (b.ColOf(int(j)) != col && b.RowOf(int(j)) != row) continue;
      in[j] = 1;
      out.push_back(int(j));
    }
  }
  return out;
}

ClearResult Clear(const Board& b, const std::vector<int>& cells) {
  ClearResult r;
  r.cleared = cells;
  for (int i : cells) {
    const Cell& c = b.cells[size_t(i)];
    if (auto t = ReportOf(c)) ++r.counted[size_t(*t)];
    int8_t hits = b.ice[size_t(i)];
    if (hits == 1) {
      ++r.iceBroken;
      ++r.counted[size_t(TargetType::Ice)];
    } else if (hits > 1) {
      ++r.iceHits;
    }
  }
  return r;
}

MoveResult Apply(const Board& b, const Chain& chain) {
  MoveResult r;
  r.after = b;
  r.after.movesLeft = std::max(0, b.movesLeft - 1);
  ClearInto(r.after, ClearedBy(b, chain), r);
  // A strike clears its row and lets the balls fall again, which may line up another pair.
  for (int k = 0; k < 8; ++k) {
    std::vector<int> strike = StrikeCells(r.after);
    if (strike.empty()) break;
    ++r.strikes;
    ClearInto(r.after, strike, r);
  }
  return r;
}

std::optional<Strategy> StrategyFromName(const std::string& name) {
  if (name == "greedy") return Strategy::Greedy;
  if (name == "lookahead") return Strategy::Lookahead;
  return std::nullopt;
}

const char* StrategyName(Strategy s) { return s == Strategy::Greedy ? "greedy" : "lookahead"; }

double ScoreMove(const Board& before, const MoveResult& r, const Chain& chain) {
  // Rough moves of progress per unit: a colour target fills by three or four balls a move,
  // ice breaks after three hits, and special balls are rare, so each one is worth a move.
  constexpr std::array<double, kTargetTypes> kWorth = {0.28, 0.28, 0.28, 0.28, 1.0, 1.0, 1.2};
  double s = 0;
  for (int t = 0; t < kTargetTypes; ++t) s += kWorth[size_t(t)] * r.progress[size_t(t)];
  if (before.Remaining(TargetType::Ice) > 0) s += 0.4 * r.iceHits;
  // Finishing a target, and above all the level, is worth more than its balls.
  int doneBefore = 0, doneAfter = 0;
  for (const Target& t : before.targets) doneBefore += t.Remaining() == 0;
  for (const Target& t : r.after.targets) doneAfter += t.Remaining() == 0;
  s += 0.3 * (doneAfter - doneBefore);
  if (r.after.AllTargetsMet()) s += 1000.0 + 0.01 * r.after.movesLeft;
  // Lightning only strikes across a row: bringing a pair closer together is a step to it.
  if (before.Remaining(TargetType::Thunder) > 0) {
    int gapBefore = LightningGap(before), gapAfter = LightningGap(r.after);
    if (gapBefore > 0 && gapAfter >= 0) s += 0.25 * (gapBefore - gapAfter);
  }
  // Long chains earn stars; a small nudge towards them when nothing else decides.
  int n = int(chain.size());
  s += 0.01 * n + (n >= 5 ? 0.03 * std::min((n - 3) / 2, 3) : 0.0);
  return s;
}

namespace {

int LightningCount(const Board& b) {
  int n = 0;
  for (const Cell& c : b.cells) n += c.kind == Kind::Thunder;
  return n;
}

// ScoreMove without building the board after the move when it cannot matter: with fewer than
// two lightning balls nothing the fall does can strike or bring a pair together, and the score
// needs only the targets. Scores every candidate of a move, so it has to be cheap.
double QuickScore(const Board& b, const Chain& chain, int lightning) {
  if (lightning >= 2) return ScoreMove(b, Apply(b, chain), chain);
  ClearResult c = Clear(b, ClearedBy(b, chain));
  MoveResult r;
  r.after.targets = b.targets;
  r.after.movesLeft = std::max(0, b.movesLeft - 1);
  for (int t = 0; t < kTargetTypes; ++t) {
    if (!c.counted[size_t(t)]) continue;
    for (Target& tg : r.after.targets) {
      if (int(tg.type) != t) continue;
      int add = std::min(tg.Remaining(), c.counted[size_t(t)]);
      tg.got += add;
      r.progress[size_t(t)] += add;
    }
  }
  r.iceHits = c.iceHits;
  return ScoreMove(b, r, chain);
}

}  // namespace

std::optional<Choice> ChooseMove(const Board& b, Strategy strategy) {
  std::vector<Chain> chains = EnumerateChains(b);
  if (chains.empty()) return std::nullopt;
  struct Scored {
    double s;
    size_t i;
  };
  std::vector<Scored> scored;
  scored.reserve(chains.size());
  const int lightning = LightningCount(b);
  for (size_t i = 0; i < chains.size(); ++i) scored.push_back({QuickScore(b, chains[i], lightning), i});
  // Ties go to the chain found first, so a board always gets the same answer.
  std::stable_sort(scored.begin(), scored.end(), [](const Scored& x, const Scored& y) { return x.s > y.s; });
  Choice best{chains[scored[0].i], scored[0].s, chains.size()};
  if (strategy == Strategy::Greedy || scored[0].s >= 1000.0 || b.movesLeft <= 1) return best;

  // One move ahead on the model: the balls that fall are known, the refills are not.
  constexpr size_t kWidth = 10;
  constexpr double kDiscount = 0.8;
  double bestTotal = -1e9;
  for (size_t k = 0; k < std::min(kWidth, scored.size()); ++k) {
    const Scored& c = scored[k];
    const Board after = Apply(b, chains[c.i]).after;
    const int lightningAfter = LightningCount(after);
    double next = 0;
    for (const Chain& f : EnumerateChains(after, 6000)) next = std::max(next, QuickScore(after, f, lightningAfter));
    double total = c.s + kDiscount * next;
    if (total > bestTotal + 1e-9) {
      bestTotal = total;
      best = {chains[c.i], total, chains.size()};
    }
  }
  return best;
}

}  // namespace bot
