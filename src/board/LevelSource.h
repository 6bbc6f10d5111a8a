#pragma once
// The compact text form levels are written in, compiled to the level file's records.
//
//   # comment
//   name Level 12                         (optional; default "Level <N>")
//   size 7x9 moves 20 targets red:20 ice:8
//   seed 3                                (optional; varies the random cells)
//   colors rgb                            (optional; colours of random cells, default rgby)
//   grid
//   r r g . . . #
//   ...                                   (h rows, top row first; spaces are ignored)
//   ice                                   (optional layer, h rows)
//   . ~ ~ . . . .
//
// Cells: b g r y plain ball, B G R Y cross ball, * any-colour, ! lightning, # wall,
// . a plain ball of a random colour (drawn from a fixed seed, so a build is reproducible).
// In the ice layer ~ puts the cell's plain ball under ice and . leaves it free.
// Targets: red blue green yellow any thunder ice, or the level file's own e_ names.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/Root.h"

struct LevelSourceResult {
  std::optional<Root> root;
  std::vector<std::string> errors;  // each begins with "<source>:<line>:" where it can
};

class LevelSource {
 public:
  // levelNumber seeds the random cells and the default name.
  static LevelSourceResult Compile(std::string_view text, int levelNumber,
                                   std::string_view sourceName = "level");
  // The source text of a level, random cells written out; Compile(Decompile(r)) == r for any
  // level whose names are the defaults.
  static std::string Decompile(const Root& root);
};
