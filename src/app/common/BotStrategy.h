#pragma once
// How the level bot chooses a chain. It works on a copy of the board in the board rules' own
// terms (BoardRules), never on the scene, so the look-ahead can try moves freely; what a move
// does on that copy is what the rules say the game does, the refills aside (no one can know
// them), which stay unknown cells.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "board/BoardRules.h"

namespace bot {

using rules::Cell;
using rules::Kind;

// Target types as the board reports them; the order of rules::Report.
enum class TargetType : uint8_t { Blue, Green, Red, Yellow, Change, Thunder, Ice };
constexpr int kTargetTypes = rules::kReports;
std::optional<TargetType> TargetTypeFromName(const std::string& name);
const char* TargetTypeName(TargetType t);

struct Target {
  TargetType type = TargetType::Red;
  int got = 0;
  int need = 0;
  int Remaining() const { return need > got ? need - got : 0; }
};

// The board with the level's targets and moves.
struct Board : rules::Board {
  std::vector<Target> targets;
  int movesLeft = 0;

  // Remaining count of a target type, 0 when the level has none or it is met.
  int Remaining(TargetType t) const;
  bool AllTargetsMet() const;
};

// A chain as cell indices in link order.
using Chain = std::vector<int>;

// Plays a chain on the model: clear it with its crosses, count towards the targets, hit ice,
// let the balls fall and leave the refilled cells unknown; then every lightning strike that
// the fall lines up among known balls. Spends one move. The progress is summed over the clear
// and the strikes it set off.
struct MoveResult {
  Board after;
  std::array<int, kTargetTypes> progress{};  // counted towards unmet targets (capped)
  int iceHits = 0;
  int strikes = 0;
  int cleared = 0;
};
// Into `r`, whose buffers are reused.
void Apply(const Board& b, std::span<const int> chain, MoveResult& r);
MoveResult Apply(const Board& b, std::span<const int> chain);

enum class Strategy { Greedy, Lookahead };
std::optional<Strategy> StrategyFromName(const std::string& name);
const char* StrategyName(Strategy s);

// The value of a move's effect on the targets: about how many moves of progress it is worth.
double ScoreMove(const Board& before, const MoveResult& r, std::span<const int> chain);

struct Choice {
  Chain chain;
  double score = 0;
  size_t candidates = 0;  // chains that were considered
};
// The chain to play, or nullopt when the board offers none.
std::optional<Choice> ChooseMove(const Board& b, Strategy s);

}  // namespace bot
