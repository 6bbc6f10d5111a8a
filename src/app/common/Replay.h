#pragma once
// Recording a run and playing it back. A run is fixed by what it starts from and by what each
// frame is fed: the seed, the scene, the stored values, the clock and the screen at start, then
// per frame its time step, the pointer and keys, the clock and the screen size. --record FILE
// writes all of that (and the state dump the run ended in) as one JSON document; --replay FILE
// feeds it back frame by frame instead of the player, so the run ends in the same state. The
// live pointer of a window is ignored while a replay plays.
//
// A replay names the build that recorded it and a fingerprint of the level files it played
// on. When either differs here the replay says so on stderr and plays on, since most changes
// leave a recorded run alone; the end state decides: a replay that ends elsewhere than its
// recording says where, and the program exits with 4.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Math.h"
#include "platform/PlayerPrefs.h"

namespace app {

struct AppOptions;

// What the frame loop feeds the game in one frame, as the game reads it back.
struct FrameInput {
  engine::Vector2 pos;
  bool held = false, down = false, up = false;
  uint32_t keys = 0;  // bit k: KeyCode k went down this frame
  bool operator==(const FrameInput&) const = default;
};

struct ReplayFile {
  static constexpr int kFormat = 1;

  std::string build;    // build id of the recording program
  std::string content;  // fingerprint of the level files
  uint64_t seed = 0;
  int scene = 0;
  int level = 0;        // the stored level at start, for whoever reads the file
  int64_t now = 0;      // UTC seconds at start
  int width = 0, height = 0;
  std::string lang, country;
  std::string assets;   // --assets of the recording ("" for the shipped folder)
  bool colourBlind = false;
  std::vector<engine::PlayerPrefs::Entry> prefs;  // the whole store at start
  std::vector<float> dts;                         // one per frame
  // Frames whose input differs from "the pointer where it was, nothing pressed or let go".
  std::vector<std::pair<int64_t, FrameInput>> inputs;
  std::vector<std::pair<int64_t, int64_t>> clock;   // frame -> UTC seconds, when it moved
  std::vector<std::pair<int64_t, std::pair<int, int>>> screen;  // frame -> size, when it changed
  // The ids the run drew (a new player's id, ...), in order: they come from the system's
  // entropy, not the seed, so the replay hands the same ones out again.
  std::vector<std::string> ids;
  std::string end;  // the state dump after the last frame

  std::string ToJson() const;
  // A replay read from text; nullopt with `error` saying what is wrong (never a crash).
  static std::optional<ReplayFile> FromJson(const std::string& text, std::string& error);
  static std::optional<ReplayFile> Load(const std::string& path, std::string& error);
};

// The id of this build (its source revision), and the fingerprint of the level files the game
// reads now.
std::string BuildId();
std::string ContentFingerprint();

// Takes the replay's start into the options: seed, scene, clock, screen, language, frames.
// Returns "" or why the command line cannot go with a replay.
std::string ApplyReplayToOptions(const ReplayFile& r, AppOptions& o);

// The frame loop's hooks. Recording and replaying are process-wide, like the frame loop.
namespace replay {
// --record: starts noting frames once the store and the seed are set (Boot), to o.record.
// `clockRuns`: the UTC clock follows the wall clock (not fixed by a fixed-step --now).
void StartRecording(const AppOptions& o, uint64_t seed, bool clockRuns);
// --replay: the store gets the recorded values; from then on every frame is fed from `r`.
// Says on stderr when the build or the content differ.
void StartPlayback(std::shared_ptr<const ReplayFile> r);
bool Playing();
// Before each frame's step: notes what the frame is fed, or feeds it. Replaying, `dt` becomes
// the recorded step.
void BeforeFrame(float& dt);
// After the last frame, before the components hear of the quit: writes the recording with the
// state dump, or compares the dump with the recorded one. Returns the exit code it asks for
// (0, 1 when the recording could not be written, 4 when the replay ended elsewhere).
int Finish();
// Forgets any recording or replay (tests).
void Reset();
}  // namespace replay

}  // namespace app
