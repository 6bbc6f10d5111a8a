#pragma once
// Decides what the new balls of a refill are and whether a move lays new ice. One instance
// serves the whole run: its special window and refill count carry over from one level to the
// next, as they always have, so nothing here is reset when a level starts.
#include <array>
#include <string>
#include <vector>

#include "board/CubeColor.h"
#include "board/Root.h"

class InstanceAlgorithm {
 public:
  // The shared instance, made on first use and never replaced (main thread only).
  static inline InstanceAlgorithm* Instances = nullptr;
  static InstanceAlgorithm& instance();

  // The colours new balls are drawn from, in this order.
  std::array<CubeColor, 4> list = {CubeColor::Red, CubeColor::Blue, CubeColor::Green,
                                   CubeColor::Yellow};
  // Cross and any-colour balls may be made while this is open.
  bool IsEnter = true;
  // Refills since the window last reopened.
  int EnterCount = 0;

  // `listCount` new balls for a refill of the game scene's board, in draw order.
  std::vector<GridData> GetGridData(int listCount);
  // Counts the refill; may lay one new ice cell on the game scene's board.
  void CreateIce();

  GridData GetNomalCUBE();
  GridData GetCrossCUBE();
  GridData GetChangeCUBE();
  GridData GetLigttningCUBE();
  // The stored level number ("Level") is at least `level`.
  static bool CheckIsPassLevel(int level);

  // What a batch depends on besides the random source and the stored level, so the rules can
  // be run without a scene (the generator's tests, the level bot).
  struct BoardCounts {
    int cross = 0;    // "e_cross" records on the board
    int thunder = 0;  // "e_thunder"
    int change = 0;   // "e_change"
  };
  std::vector<GridData> MakeGridData(int listCount, BoardCounts counts, bool thunderDone,
                                     int thunderGot);

  // The cell, among the candidates, that new ice goes to; -1 when none is laid. Advances
  // EnterCount like CreateIce. `iceCells` is how many ice cells the board has now.
  struct IceCandidate {
    int Col = 0;
    int Row = 0;
  };
  int PickIce(bool iceDone, int iceGot, int iceCells, const std::vector<IceCandidate>& candidates);

 private:
  InstanceAlgorithm() = default;
  std::string RandomColourName();
};
