#pragma once
// What the board tells the level's referee, and the little it asks back. The board knows
// nothing of the referee's class: the level flow implements this and registers itself while
// it lives, so the dependency points from the flow to the board and never back.
#include <string>

#include "board/Root.h"
#include "platform/Math.h"

class BoardReport {
 public:
  virtual ~BoardReport() = default;

  // The level's move limit and targets, once the level starts.
  virtual void Init(const Root& root) = 0;
  // The level is loaded but a tutorial or an introduction holds its start: what the player
  // may already be shown of it (its moves), so the top panel does not read a placeholder.
  virtual void Preview(const Root& root) { (void)root; }
  // One cleared ball of a target type (a colour name, "e_change", "e_thunder"), or "e_ice"
  // for broken ice.
  virtual void UpdateTargetCount(const std::string& type) = 0;
  // True when the type's target is met, or the level has none (got = 0 then); got is the
  // number cleared so far.
  virtual bool CheckTargetIsComplete(const std::string& type, int& got) = 0;
  // A chain of `count` balls was cleared; its last ball stood at world position `pos`.
  virtual void AddStar(int count, engine::Vector3 pos) = 0;
  // The dragged chain's colour and length; white and 0 once it is released.
  virtual void UpdateBorder(engine::Color color, int count) = 0;
  // A released chain spent one move.
  virtual void UpdateStepCount() = 0;
  // The board settled after a move.
  virtual void CheckIsLoss() = 0;
  // Moves are left and the level is neither won nor lost: a board without a chain must be
  // mended, since the player could not go on otherwise.
  virtual bool PlayGoesOn() const = 0;
  // The level could not be loaded or built; the game is leaving it.
  virtual void LevelCannotStart() = 0;

  // The registered referee, or one that counts nothing when none lives (a board on its own,
  // as in a test of the controller).
  static BoardReport& Get();
  static void Register(BoardReport* referee);
  // Only the registered one is removed.
  static void Unregister(BoardReport* referee);
};
