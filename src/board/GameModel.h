#pragma once
// What a touched ball is handed to: the chain, or one of the four boosters. The booster
// buttons arm a mode; the booster effects put it back to Normal once they have started.
enum class GameModel : int {
  Normal = 0,      // the chain
  Single = 1,      // the single-ball booster
  SameColRow = 2,  // the row-and-column booster (rocket)
  Around = 3,      // the around booster (bomb)
  Swap = 4,        // the swap booster
};
