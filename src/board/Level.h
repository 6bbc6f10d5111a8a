#pragma once
// Picks and reads the level file for the stored level number.
#include <optional>
#include <string>

#include "board/Root.h"

struct LevelLoadResult {
  int storedLevel = 0;  // "Level" as stored (1 when it was absent)
  int levelFile = 0;    // the number whose file was read
  std::optional<Root> root;
  std::string error;    // which level and what is wrong with it (which cell, for cells)
  explicit operator bool() const { return root.has_value(); }
};

class Level {
 public:
  static constexpr int kLastLevel = 120;
  // Stored numbers past the last level replay a level from here to the last.
  static constexpr int kFirstReplayLevel = 31;

  // The parsed level for the stored number; an empty Root (w = h = 0) with an error logged
  // when it cannot be read. Callers that must tell the player use TryLoadLevel.
  static Root LoadLevel();
  // Stores 1 under "Level" when absent, chooses the file and reads it. Never throws and never
  // writes anything else: a broken level leaves the player's progress as it was.
  static LevelLoadResult TryLoadLevel();
  // The file number for a stored number: itself up to the last level, a fresh uniform draw
  // from 31..120 above it. A number below 1 cannot name a file and reads level 1.
  static int ChooseLevelFile(int storedLevel);
  static std::string AssetPath(int levelFile) { return "TextAsset/level" + std::to_string(levelFile); }
};
