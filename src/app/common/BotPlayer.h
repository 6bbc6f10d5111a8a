#pragma once
// Plays one level through the real game: the game scene is booted headless in this process,
// the bot reads the board from the scene's state, chooses a chain on its own model and drags
// it with the scripted pointer, and the real controller, resolution, refill and referee decide
// what happens. One play at a time per process: the engine is a set of process-wide singletons.
#include <cstdint>
#include <string>

#include "app/common/BotStrategy.h"

namespace bot {

struct PlayConfig {
  int level = 1;
  uint64_t seed = 0;
  Strategy strategy = Strategy::Greedy;
  // Game seconds per frame. Larger steps finish a play in fewer frames; the waits and tweens of
  // the board still run in order, each wait ending on the first frame past it. Plays at 0.1 s
  // end exactly as at 1/30 s (same wins, moves and moves left, seed for seed), in a third of
  // the frames.
  float dt = 0.1f;
  // Where the assets are; empty: the build's own asset folder.
  std::string assets;
  // Compare the board after every move with what the bot's model predicted for the cells it
  // could predict (refills and strikes set off by refills aside); differences are noted.
  bool checkModel = false;
};

struct PlayResult {
  int level = 0;
  uint64_t seed = 0;
  bool won = false;
  int movesLeft = 0;      // on a win: the moves left when the last target was met
  double completion = 0;  // mean over the targets of got / need, each capped at 1
  int movesPlayed = 0;
  // The board offered no chain with moves left: without boosters the level cannot go on, and
  // the play counts as lost.
  bool stuck = false;
  int frames = 0;
  // Empty when the play ran to a win or a loss; otherwise what went wrong (the play counts as
  // lost, and the reason is reported).
  std::string error;
  // With checkModel: moves after which the board differed from the prediction, and the first.
  int modelMismatches = 0;
  std::string firstMismatch;
};

// Boots the game scene for the level with the seed and plays until the level is won or lost.
PlayResult PlayLevel(const PlayConfig& config);

// The seed of play k of a run started with `seed`: a run's plays do not depend on how they are
// split between processes.
uint64_t PlaySeed(uint64_t seed, int level, int k);

}  // namespace bot
