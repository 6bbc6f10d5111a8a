#pragma once
// The level bot's own picture of the board and how it chooses a chain. Everything here works
// on a copy of the board read from the scene's state JSON, never on the scene itself, so the
// look-ahead can try moves freely. The rules mirror the board controller's: one colour per
// chain with any-colour balls standing in anywhere, eight neighbours, lightning balls and walls
// never linked, cross balls clearing their row and column, ice taking one hit per clear at its
// cell, and balls built inside ice never counting for a target.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bot {

enum class Kind : uint8_t {
  Empty,    // nothing known: a cell the look-ahead has refilled with a ball it cannot predict
  Wall,
  Plain,
  Cross,
  Any,
  Thunder,
};

// Colour indices follow CubeColor: 0 blue, 1 green, 2 red, 3 yellow; -1 none.
constexpr int kNoColour = -1;

struct Cell {
  Kind kind = Kind::Empty;
  int8_t colour = kNoColour;
  // The ball was built inside ice: it never counts for a target, wherever it falls.
  bool iceBuilt = false;
  bool operator==(const Cell&) const = default;
};

// Target types as the level file names them.
enum class TargetType : uint8_t { Blue, Green, Red, Yellow, Change, Thunder, Ice };
constexpr int kTargetTypes = 7;
std::optional<TargetType> TargetTypeFromName(const std::string& name);
const char* TargetTypeName(TargetType t);

struct Target {
  TargetType type = TargetType::Red;
  int got = 0;
  int need = 0;
  int Remaining() const { return need > got ? need - got : 0; }
};

struct Board {
  int w = 0;
  int h = 0;
  // Row 0 is the bottom row, as on the board: index = row * w + col.
  std::vector<Cell> cells;
  // Hits left on the ice of each cell; 0 where there is no ice.
  std::vector<int8_t> ice;
  std::vector<Target> targets;
  int movesLeft = 0;

  int Index(int col, int row) const { return row * w + col; }
  int ColOf(int i) const { return i % w; }
  int RowOf(int i) const { return i / w; }
  bool Inside(int col, int row) const { return col >= 0 && row >= 0 && col < w && row < h; }
  Cell& At(int col, int row) { return cells[size_t(Index(col, row))]; }
  const Cell& At(int col, int row) const { return cells[size_t(Index(col, row))]; }
  // Remaining count of a target type, 0 when the level has none or it is met.
  int Remaining(TargetType t) const;
  bool AllTargetsMet() const;
};

// The board as the game scene reports it (the state JSON's "cells", "ice", "targets" and
// "step"). Returns nullopt and says why when the text is not such a state.
std::optional<Board> BoardFromState(const std::string& stateJson, std::string* error = nullptr);

// A board from rows of text, top row first, for tests and quick experiments: "r g b y" plain,
// "R G B Y" cross, "*" any-colour, "!" lightning, "#" wall, "?" unknown; a trailing "~" on a
// cell puts ice (3 hits) on it and marks its ball as built inside ice. Spaces are ignored.
Board BoardFromRows(const std::vector<std::string>& rows);

// A chain as cell indices in link order.
using Chain = std::vector<int>;

// May `next` join `chain` under the connection rules (colour and adjacency)? An empty chain
// accepts any ball that can be linked at all.
bool CanLink(const Board& b, const Chain& chain, int next);

// Every distinct legal chain of 3 or more balls (distinct by the set of balls; one path is
// kept for each set), found by a depth-first walk that gives up after `budget` steps so a
// huge one-colour region cannot stall a move. Deeper chains are found first from every start.
std::vector<Chain> EnumerateChains(const Board& b, size_t budget = 40000);

// What clearing a chain does, before anything falls.
struct ClearResult {
  std::vector<int> cleared;                  // the chain, then the cells its cross balls add
  std::array<int, kTargetTypes> counted{};   // reports to the targets, capped at nothing
  int iceHits = 0;                           // hits on ice that did not break it
  int iceBroken = 0;
};
ClearResult Clear(const Board& b, const std::vector<int>& cells);
// The cells a released chain clears: the chain plus the rows and columns of its cross balls.
std::vector<int> ClearedBy(const Board& b, const Chain& chain);

// Plays a chain on the model: clear, count towards the targets, hit ice, let balls fall
// (walls hold up what is above them) and leave the refilled cells Empty; then any lightning
// strike that the fall lines up with known balls. Spends one move. The returned progress is
// summed over the clear and the strikes it set off.
struct MoveResult {
  Board after;
  std::array<int, kTargetTypes> progress{};  // counted towards unmet targets (capped)
  int iceHits = 0;
  int strikes = 0;
  int cleared = 0;
};
MoveResult Apply(const Board& b, const Chain& chain);

enum class Strategy { Greedy, Lookahead };
std::optional<Strategy> StrategyFromName(const std::string& name);
const char* StrategyName(Strategy s);

// The value of a move's effect on the targets: about how many moves of progress it is worth.
double ScoreMove(const Board& before, const MoveResult& r, const Chain& chain);

struct Choice {
  Chain chain;
  double score = 0;
  size_t candidates = 0;  // chains that were considered
};
// The chain to play, or nullopt when the board offers none.
std::optional<Choice> ChooseMove(const Board& b, Strategy s);

}  // namespace bot
