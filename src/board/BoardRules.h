#pragma once
// The board's rules as plain functions over a board value: which ball may link after which,
// what a chain, a booster or a lightning pair clears, what the cleared balls report, how ice
// takes its hits and where every ball lands when the cleared cells fall. No scene objects and
// no time: the controller asks these and then animates the answer, and the rescue shuffle,
// the boosters, the hint and the level bot ask the very same functions, so they cannot
// disagree with the game.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "board/CubeColor.h"
#include "board/CubeInfo.h"
#include "board/Root.h"

namespace rules {

// The largest board a level may have (LevelValidator): 9 x 9.
inline constexpr int kMaxSide = 9;
inline constexpr int kMaxCells = kMaxSide * kMaxSide;

enum class Kind : uint8_t {
  Empty,  // no ball known: a cell a refill will fill with a ball nobody can predict
  Wall,
  Plain,
  Cross,
  Any,
  Thunder,
};

struct Cell {
  Kind kind = Kind::Empty;
  // Blue..Yellow for plain and cross balls; none for everything else.
  CubeColor colour = CubeColor::none;
  // Built inside ice (the record's gridType is "e_ice"): it never counts for a target,
  // wherever it falls and whether or not the ice is still there.
  bool iceBuilt = false;
  bool operator==(const Cell&) const = default;
};

// What a board record or a level cell is, in the rules' terms.
Cell CellOf(const CubeInfo& record);
Cell CellOf(const GridData& data);

struct Board {
  int w = 0;
  int h = 0;
  // Row 0 is the bottom row: index = row * w + col.
  std::vector<Cell> cells;
  // Hits the ice of each cell still takes before it breaks; 0 where there is none. Ice belongs
  // to the cell, not to the ball standing in it.
  std::vector<int8_t> ice;

  void Reset(int width, int height);
  int Index(int col, int row) const { return row * w + col; }
  int ColOf(int i) const { return i % w; }
  int RowOf(int i) const { return i / w; }
  bool Inside(int col, int row) const { return col >= 0 && row >= 0 && col < w && row < h; }
  int size() const { return w * h; }
  Cell& At(int col, int row) { return cells[size_t(Index(col, row))]; }
  const Cell& At(int col, int row) const { return cells[size_t(Index(col, row))]; }
  bool operator==(const Board&) const = default;
};

// A set of cells of one board; fits the largest board.
class CellSet {
 public:
  bool Has(int i) const { return (bits_[size_t(i) >> 6] >> (i & 63)) & 1u; }
  void Add(int i) { bits_[size_t(i) >> 6] |= uint64_t(1) << (i & 63); }
  void Remove(int i) { bits_[size_t(i) >> 6] &= ~(uint64_t(1) << (i & 63)); }
  void Clear() { bits_ = {}; }
  bool operator==(const CellSet& o) const { return bits_[0] == o.bits_[0] && bits_[1] == o.bits_[1]; }
  // Cells 0-63, and 64-80 in the low 17 bits.
  uint64_t low() const { return bits_[0]; }
  uint64_t high() const { return bits_[1]; }

 private:
  std::array<uint64_t, 2> bits_{};
};

// ---- linking ----

// Plain, cross and any-colour balls link; lightning balls, walls and unknown cells never do.
bool Linkable(const Cell& c);
// The eight cells around a cell (diagonals included), never the cell itself.
bool Adjacent(int col, int row, int col2, int row2);
// The colour a chain has after `c` joins it: a coloured ball sets it, any-colour balls keep it.
// A chain of only any-colour balls has none yet.
CubeColor ChainColourAfter(CubeColor soFar, const Cell& c);
// The colour rule: may `cur` follow `pre` (null for the first ball) in a chain whose colour so
// far is `chainColour`? Adjacency is the caller's half of the rule (Adjacent).
bool MayFollow(const Cell* pre, CubeColor chainColour, const Cell& cur);
// The neighbours of cell `i` that may follow it in a chain whose colour so far is `colour`,
// bit j for cell j: MayFollow over the eight cells around it.
unsigned __int128 FollowersOf(const Board& b, int i, CubeColor colour);
// The whole rule on a board: may `next` join `chain` (cell indices in link order)? A ball that
// is already in the chain is no new link (dragging back over one steps back instead).
bool CanLink(const Board& b, std::span<const int> chain, int next);

// ---- what is cleared ----

// The cells of one cross ball's row and column, walls excepted, the cell itself first; also
// what the rocket booster takes. Appends to `out` what `taken` does not hold yet, and adds it.
void CrossLine(const Board& b, int cell, CellSet& taken, std::vector<int>& out);
// A released chain: the chain in link order, then the rows and columns of its cross balls
// (in link order), each cell once. Other cross balls reached that way add nothing of theirs.
void ClearedBy(const Board& b, std::span<const int> chain, std::vector<int>& out);
// The single-ball booster: the touched cell, unless it is a wall.
void SingleCells(const Board& b, int cell, std::vector<int>& out);
// The bomb: the touched cell and its eight neighbours, clipped at the board's edges, walls
// excepted (a touched wall is not cleared, its neighbours are).
void BombCells(const Board& b, int cell, std::vector<int>& out);
// The rocket: the touched cell's row and column, walls excepted.
void RocketCells(const Board& b, int cell, std::vector<int>& out);

// The strike of the lightning balls, or nothing. Of all lightning balls that share a row with
// another, the leftmost and the rightmost by column bound the segment, on the leftmost one's
// row (walls excepted); the board's first two lightning balls go with it, wherever they stand.
// "First" is reading order: top row first, each row left to right.
struct Strike {
  int row = -1;             // the row the segment runs along; -1: no strike
  std::vector<int> cells;   // the first two lightning balls, then the segment, each once
  explicit operator bool() const { return row >= 0; }
};
void StrikeOf(const Board& b, Strike& out);

// ---- what a clear reports ----

// Target types in the order of CellVocabulary::TargetTypes.
enum class Report : uint8_t { Blue, Green, Red, Yellow, Change, Thunder, Ice, None };
inline constexpr int kReports = 7;
std::string_view ReportName(Report r);
// What one cleared ball reports to the targets: its colour for plain and cross balls, its type
// for any-colour and lightning balls, nothing for a ball built inside ice or a colourless one.
Report ReportOf(const Cell& c);

struct Tally {
  std::array<int, kReports> reports{};  // cleared balls and broken ice, by target type
  int iceHits = 0;                      // hits that left the ice standing
  int cleared = 0;
  void Add(const Tally& o);
};

// What clearing `cells` reports, without changing the board: each ball by ReportOf, and each
// cell's ice takes one hit (breaking, and reporting "e_ice", when it had one hit left).
void Count(const Board& b, std::span<const int> cells, Tally& tally);
// One hit on the ice of a cell, as every clear at that cell deals: the hits left afterwards,
// 0 when it broke just now, -1 when the cell had no ice.
int HitIce(Board& b, int cell);

// ---- falling ----

// How the cells of one clear are filled again. Balls fall into the cleared cells below them;
// walls never move and hold up everything above them. A cleared cell with no wall anywhere
// above it is refilled from the top of its column; one under a wall by a new ball that grows
// right under the wall once the balls in between have fallen.
struct FallPlan {
  // Per cell before the fall: how many rows its ball drops (0: stays, is cleared or a wall).
  std::array<int8_t, kMaxCells> drop{};
  // Per cleared column: how many new balls come in at its top (they fill its top cells).
  std::array<int8_t, kMaxSide> fromTop{};
  // Per entry of the cleared list: the cell its new ball grows in when it sits under a wall,
  // -1 when the column above it is open (counted in fromTop instead).
  std::vector<int> underWall;
};
void PlanFall(const Board& b, std::span<const int> cleared, FallPlan& plan);
// Moves the balls as planned and leaves every refilled cell Empty. Ice stays with its cells.
void ApplyFall(Board& b, std::span<const int> cleared, const FallPlan& plan);

// One resolution on the board value: every cleared cell hits its ice and reports its ball,
// then the balls fall. `plan` is scratch space the caller may reuse.
void Resolve(Board& b, std::span<const int> cleared, Tally& tally, FallPlan& plan);

// ---- chains on the board ----

// True when some chain of three could be linked on the board as it stands.
bool HasAnyChain(const Board& b);

// The chain search counts bits with the processor's popcount instruction where it has one, and
// word-parallel everywhere else; both give the same chains. Off, the word-parallel form runs
// even where the instruction is (tests compare the two). Returns the setting it replaces.
bool UsePopcountInstruction(bool on);

// Walks the legal chains of a board depth first. Buffers are kept between calls, so a search
// per move allocates nothing once it has warmed up.
class ChainSearch {
 public:
  // Every distinct legal chain of three or more balls (distinct by the set of balls; one path
  // is kept for each set), giving up after `budget` steps so a huge one-colour region cannot
  // stall a move. Every start gets its share of the budget; from each start the neighbour with
  // the fewest ways on is tried first, so long chains turn up early.
  void Enumerate(const Board& b, size_t budget = 40000);
  size_t count() const { return starts_.size(); }
  std::span<const int> chain(size_t k) const;
  // The longest chain found by the last Enumerate (the first found among equals); empty when
  // there was none.
  std::span<const int> Longest() const;

 private:
  // The states the walk has been in, a state being the set of the path's balls and the ball it
  // ends on. Kept by set: one slot holds a set, the cells a path over it has ended on, and
  // whether a walk has counted the set as a chain. The walk looks a set up once per step, where
  // one table of states and another of sets took a probe each, both far from the caches. Open
  // addressing, insert-only, emptied by bumping a stamp rather than by clearing.
  class Seen {
   public:
    static constexpr size_t kNone = ~size_t(0);
    void Begin();
    // Where a set lives, whatever the table's size. A set's hash is the exclusive or of its
    // cells' keys, so the walk hashes a set one ball larger with a single XOR (CellKey).
    static uint64_t Hash(uint64_t low, uint64_t high);
    static uint64_t CellKey(int cell);
    // Adds the state (set, last); the set's slot, or kNone when the state was in already. `high`
    // holds the set's cells 64-80, `hash` is Hash of the set. The slot stays valid until the
    // next AddState.
    size_t AddState(uint64_t low, uint64_t high, uint64_t hash, int last);
    // True the first time it is asked for the set of `slot`.
    bool FirstChain(size_t slot);
    // Starts loading the set's home slot. The table is far larger than the caches and a walk
    // knows its next few sets ahead, so their misses overlap instead of stalling one by one.
    void Prefetch(uint64_t hash) const;

   private:
    struct alignas(32) Slot {
      uint64_t low = 0;
      uint64_t high = 0;      // the set's cells 64-80, the stamp above them
      uint64_t endsLow = 0;   // the cells paths over the set have ended on
      uint64_t endsHigh = 0;  // cells 64-80 of those, the hash's low bits, kChained
    };
    void Grow();
    size_t Find(uint64_t low, uint64_t high, uint64_t hash);
    void NextStamp();
    // Only the first cap_ slots are in use: most searches hold a few thousand keys, and a table
    // sized for the largest one would spread them over megabytes, one cache miss per key.
    std::vector<Slot> slots_;
    size_t cap_ = 0;
    std::vector<Slot> live_;  // Grow's scratch
    uint64_t now_ = 0;
    size_t count_ = 0;
  };
  // Cells as bits, bit i for cell i.
  using Bits = unsigned __int128;
  // A ball of the path and where the walk stands in trying the ways on from it. The walk
  // keeps its own stack of these rather than recursing: a step is a few dozen instructions,
  // and a call saved every register the loop keeps its state in.
  // No field is a byte: a store through a character type may alias anything, and the walk
  // would reload its whole state after each one.
  struct Frame {
    uint64_t hash = 0;  // Seen::Hash of the path's set up to this ball
    uint64_t ways = 0;  // the cells still to try, a byte each, the next in the low byte
    int left = 0;       // how many
    int colour = 0;     // the chain's colour once this ball has joined
  };
  // The walk from path_[0], whose state is in `slot`, until it ends or `steps_` reaches
  // `limit`. `Count` counts the bits of a word (Ways).
  template <class Count>
  void Walk(size_t limit, size_t slot, Count count);
  // Fills the frame of path_[depth] with its ways on from there, not into `taken`, sorted, and
  // starts loading their slots.
  template <class Count>
  void Ways(int depth, Bits taken, Count count);
  void WalkPlain(size_t limit, size_t slot);
  void WalkWithPopcount(size_t limit, size_t slot);
  // A cell's neighbours lie within the 2 * width + 3 cells from the one below it on the left:
  // bit k of a window is cell low_[i] + k.
  uint32_t Window(int i, Bits cells) const { return uint32_t(cells >> low_[size_t(i)]); }

  // The chain's colour after cell j joins it: ChainColourAfter on the cell's colour, kept as a
  // number.
  int After(int colour, int j) const {
    const int own = own_[size_t(j)];
    return own != int(CubeColor::none) ? own : colour;
  }

  // Every chain, one after another, in the first flatUsed_ entries; the rest is room to write
  // the next one without a check per ball.
  std::vector<int> flat_;
  size_t flatUsed_ = 0;
  std::vector<uint32_t> starts_; // where each chain begins in flat_
  std::array<int, kMaxCells> path_{};
  std::array<int, kMaxCells> own_{};
  std::array<Frame, kMaxCells> frames_{};
  size_t steps_ = 0;
  std::array<int, kMaxCells> low_{};
  // near_[i][colour]: the neighbours that may follow cell i in a chain of that colour, as a
  // window of i's. Where a step has a choice, the walk counts each way's ways on from these.
  std::array<std::array<uint32_t, kCubeColorCount>, kMaxCells> near_{};
  Seen seen_;
};

// The longest chain of a board, for the idle hint, which needs only that one and must find it
// within a fraction of a frame. A depth-first walk over paths like ChainSearch's, but keeping
// only the best so far, starting from the balls of the largest regions of one colour and
// cutting every branch that cannot beat the best: from where a path stands, it can reach no
// more balls than the rest of its colour's region still joined to it. It ends when its chain
// covers a whole region, when no start can do better, or after `budget` steps; only the last
// can leave a longer chain unfound.
class LongestChain {
 public:
  // The chain in link order, three balls or more; empty when the board has none.
  std::span<const int> Find(const Board& b, size_t budget);
  // Whether the last Find proved its chain the longest (it did not run out of budget).
  bool proven() const { return proven_; }
  size_t steps() const { return steps_; }

  // Cells as bits, bit i for cell i: the largest board needs 81.
  using Bits = unsigned __int128;

 private:
  // The cells and their eight neighbours: a row's left and right first, then that band up and
  // down.
  Bits WithNeighbours(Bits r) const {
    const Bits row = r | ((r & notLastCol_) << 1) | ((r & notFirstCol_) >> 1);
    return row | (row << w_) | (row >> w_);
  }
  // The cells of `allowed` joined to `seed`'s, which are among them.
  Bits Flood(Bits seed, Bits allowed) const;
  // Whether more than `more` cells of `allowed` are joined to `seed`'s: a flood that stops
  // as soon as it knows.
  bool Reaches(Bits seed, Bits allowed, size_t more) const;
  void Walk(int last, int colour, Bits taken);
  // ChainColourAfter on the cell's colour, kept as a number.
  int AfterJoining(int colour, int cell) const {
    const int own = colour_[size_t(cell)];
    return own != int(CubeColor::none) ? own : colour;
  }

  const Board* b_ = nullptr;
  int w_ = 0;
  Bits notFirstCol_ = 0, notLastCol_ = 0;
  // region_[colour]: the balls a chain of that colour may still take (a superset where a
  // chain has no colour yet); follow_[cell][colour]: the neighbours that may follow the cell.
  std::array<Bits, kCubeColorCount> region_{};
  std::array<std::array<Bits, kCubeColorCount>, kMaxCells> follow_{};
  std::array<int8_t, kMaxCells> colour_{};
  std::vector<int> path_;
  std::vector<int> best_;
  size_t steps_ = 0;
  size_t limit_ = 0;
  size_t goal_ = 0;  // a chain this long ends the whole search: nothing can be longer
  bool done_ = false;
  bool cut_ = false;  // some branch was left for want of budget
  bool proven_ = false;
};

}  // namespace rules
