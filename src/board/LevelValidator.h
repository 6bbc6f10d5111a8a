#pragma once
// Content rules of a level beyond what the reader needs to build it: a level that passes here
// can be built, played and won on the board it describes.
#include <string>
#include <vector>

#include "board/Root.h"

struct LevelProblem {
  // Index into gridDataList, or -1 for a problem of the level as a whole.
  int cellIndex = -1;
  int col = -1;
  int row = -1;
  std::string message;

  // "cell 17 (col 3, row 6): ..." or just the message.
  std::string ToString() const;
};

class LevelValidator {
 public:
  // Levels above this are never shipped; the loader maps larger stored numbers onto 31..120.
  static constexpr int kLastLevel = 120;
  // The board size the screen layout is made for.
  static constexpr int kMaxSize = Root::kMaxSide;
  // The levels whose introductions teach each mechanic; nothing may appear before them, so the
  // first time a player meets a rule the game has explained it.
  static constexpr int kCrossLevel = 6;
  static constexpr int kIceLevel = 10;
  static constexpr int kWallLevel = 17;
  // The generator makes any-colour balls from this level on.
  static constexpr int kAnyLevel = 22;
  static constexpr int kLightningLevel = 30;

  // levelNumber is the number the level is shipped under; 0 when unknown, which skips the
  // rules that depend on it (introductions, what the generator makes).
  static std::vector<LevelProblem> Validate(const Root& root, int levelNumber = 0);
};
