// Recording a run and playing it back through the real program: the replay ends in the dump
// the recording ended in, says so when the build or the levels changed since, and refuses a
// damaged file with a message and exit code 2.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "../flow/GameSceneHarness.h"
#include "GameProcess.h"

namespace {

// The last state line of a run (a replay's verdict comes after it).
nlohmann::json LastDump(const std::string& out) {
  // Dumps keeps just the lines that start with '{', so a verdict such as "replay: ended in the
  // recorded state" is passed over even though it is printed last.
  auto dumps = gameprocess::Dumps(out);
  // With no dump at all this gives a null value, since back() on an empty vector is undefined. The
  // comparison that follows then fails in the test instead.
  return dumps.empty() ? nlohmann::json() : dumps.back();
}
using gameprocess::Result;
using gameprocess::RunGame;

// Reds along the top with more chains below, so the script clears twice and the board
// refills from the seeded generator in between.
const std::vector<std::string> kRows = {"rrrbg", "gbygy", "bygyb", "ggrbr"};

// The tests share one path through the files: SetUp writes the level and play.txt, Record plays
// them into run.json, and Recording reads that file. Record therefore has to run before Recording.
class ReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two drags of three cells cannot bring in 40 of a colour, so the level is still open when the
    // script ends.
    assets_.WriteLevel(40, gamescenetest::LevelJson(kRows, 25, {{"e_red", 40}, {"e_green", 40}}));
    // kRows[0] is the top row, row 3, so the first drag takes its three reds. The clock line moves
    // the time without running frames, so the recording has to carry that jump as well as the
    // pointer input. The unnamed stream closes at the end of the statement, which puts the text on
    // disk before a child process reads it.
    std::ofstream(dir_ / "play.txt") << "settle\ndrag 0,3 1,3 2,3\nsettle\nwait 6\ndump\n"
                                        "drag 0,0 1,0 0,1\nsettle\nclock +90\nwait 1.5\n";
  }
  // The script has a dump of its own halfway through; --dump-state adds the one at the end of the
  // run, which is the one LastDump picks.
  std::string Common() const { return "--headless --assets " + assets_.dir() + " --dump-state"; }
  // Records the scripted run; its final dump.
  nlohmann::json Record() {
    Result r = RunGame(Common() + " --scene 1 --pref Level=40 --seed 5 --script " + (dir_ / "play.txt") +
                       " --record " + (dir_ / "run.json"));
    // ASSERT_EQ would not compile here, as it leaves by a plain return and this function returns a
    // value.
    EXPECT_EQ(r.exitCode, 0) << r.out;
    return LastDump(r.out);
  }
  nlohmann::json Recording() {
    // Parsing throws if run.json is not there.
    std::ifstream in(dir_ / "run.json");
    return nlohmann::json::parse(in);
  }
  // Opening the file drops its old text, so one name can serve for many cases in turn.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

  gamescenetest::TempAssets assets_;
  gameprocess::TempDir dir_;
};

TEST_F(ReplayTest, ARecordedRunReplaysToTheSameDumpHeadlessAndThroughTheWindowLoop) {
  const nlohmann::json recorded = Record();
  // "step" counts the moves left of the level's 25. Without this check a script whose drags did
  // nothing would still replay to an equal dump.
  EXPECT_LT(recorded["step"].get<int>(), 25) << "the script's chains were cleared, so moves were spent";

  nlohmann::json file = Recording();
  EXPECT_EQ(file["seed"], 5);
  EXPECT_EQ(file["level"], 40);
  EXPECT_EQ(file["scene"], 1);
  EXPECT_FALSE(file["build"].get<std::string>().empty());
  EXPECT_GE(file["inputs"].size(), 6u) << "presses, moves and releases, each with its frame";
  // "end" is a text that itself holds JSON, so it is parsed a second time. Comparing the values
  // keeps spacing and key order out of it.
  EXPECT_EQ(nlohmann::json::parse(file["end"].get<std::string>()), recorded);

  // No scene, seed, level or assets folder is given, so the start has to come from run.json.
  Result headless = RunGame("--headless --replay " + (dir_ / "run.json") + " --dump-state");
  ASSERT_EQ(headless.exitCode, 0) << headless.out;
  EXPECT_EQ(LastDump(headless.out), recorded);
  EXPECT_NE(headless.out.find("replay: ended in the recorded state"), std::string::npos) << headless.out;

  // The frame loop of a window (rendering offscreen here) plays it as well.
  Result window = RunGame("--replay " + (dir_ / "run.json") + " --screenshot " + (dir_ / "end.png") + " --dump-state");
  ASSERT_EQ(window.exitCode, 0) << window.out;
  EXPECT_EQ(LastDump(window.out), recorded);
}

TEST_F(ReplayTest, AnotherBuildSaysSoAndPlaysOnChangedLevelsEndElsewhereWithExit4) {
  const nlohmann::json recorded = Record();
  nlohmann::json file = Recording();
  // Only the build's name changes. That earns a message but no failure: the same levels and input
  // still reach the recorded end with exit code 0.
  file["build"] = "0123456789ab";
  Write("other-build.json", file.dump());
  Result r = RunGame("--headless --replay " + (dir_ / "other-build.json") + " --dump-state");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("replay: recorded by build 0123456789ab"), std::string::npos) << r.out;
  EXPECT_EQ(LastDump(r.out), recorded) << "it played on to the end";

  // The level the run was recorded on has changed: said before the first frame and at the end.
  assets_.WriteLevel(40, gamescenetest::LevelJson(kRows, 24, {{"e_red", 40}, {"e_green", 40}}));
  // The rows and targets are the same and only the move limit fell from 25 to 24, so the same
  // input ends with one move fewer and "step" is where the two states part.
  Result changed = RunGame("--headless --assets " + assets_.dir() + " --replay " + (dir_ / "run.json"));
  EXPECT_EQ(changed.exitCode, 4) << changed.out;
  EXPECT_NE(changed.out.find("the level files differ"), std::string::npos) << changed.out;
  EXPECT_NE(changed.out.find("ended elsewhere than the recording (first difference: \"step\")"), std::string::npos)
      << changed.out;
}

TEST_F(ReplayTest, AMalformedReplayGetsAClearErrorAndExit2) {
  Record();
  const nlohmann::json good = Recording();
  // Each call starts from a fresh copy of the good recording, so a case is damaged in one member
  // and its message can come from nothing else.
  auto with = [&](const char* member, nlohmann::json value) {
    nlohmann::json j = good;
    j[member] = std::move(value);
    return j.dump();
  };
  auto without = [&](const char* member) {
    nlohmann::json j = good;
    j.erase(member);
    return j.dump();
  };
  nlohmann::json shuffled = good;
  // The swap puts the later frame first. On a list of fewer than two, [] would add nulls to it,
  // hence the check.
  if (shuffled["inputs"].size() >= 2) std::swap(shuffled["inputs"][0], shuffled["inputs"][1]);
  struct Case {
    std::string text;
    const char* says;
  };
  const std::string whole = good.dump();
  // The cases go from the outside in: text that is not JSON, JSON of the wrong shape, then single
  // members of the wrong kind or range. Two inputs on the same frame 5 are refused too, as frames
  // must rise and not merely stay level.
  for (const Case& c : {
           Case{"", "it is not JSON"},
           Case{whole.substr(0, whole.size() / 2), "it is not JSON"},
           Case{"[1,2,3]", "it is not a replay"},
           Case{with("replay", 99), "this build reads format 1"},
           Case{without("steps"), "\"steps\" is missing"},
           Case{with("seed", "five"), "\"seed\" is not a whole number"},
           Case{with("seed", -1), "\"seed\" is out of range"},
           Case{with("size", {540}), "\"size\" is not a row of 2 values"},
           Case{with("steps", {{0.0, 10}}), "a step is not longer than 0 s"},
           Case{with("steps", {{1e300, 10}}), "a step is out of range"},
           Case{with("steps", {{0.016, int64_t(1) << 50}}), "a step's count is out of range"},
           Case{with("inputs", {{5, 1.0, 2.0, true, false, false, 0}, {5, 1.0, 2.0, true, false, false, 0}}),
                "the frames of \"inputs\" do not rise"},
           Case{with("inputs", {{99999999, 1.0, 2.0, true, false, false, 0}}), "a frame of \"inputs\" is out of range"},
           Case{with("inputs", {{1, "x", 2.0, true, false, false, 0}}), "a pointer x is not a number"},
           Case{with("prefs", {{"Level", "blob", 3}}), "is not int, float or string"},
           Case{with("end", 7), "\"end\" is not a text"},
           Case{shuffled.dump(), "do not rise"},
       }) {
    SCOPED_TRACE(c.says);
    Write("bad.json", c.text);
    Result r = RunGame("--headless --replay " + (dir_ / "bad.json"));
    // Exit code 2 means the replay was refused; 4 is kept for one that played and ended elsewhere.
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_NE(r.out.find("cannot replay "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }

  // A replay brings its own start and input.
  for (const std::string& clash : {"--script " + (dir_ / "play.txt"), std::string("--pref Level=3"),
                                   std::string("--seed 4"), "--record " + (dir_ / "again.json")}) {
    // run.json is undamaged here, so the added option alone causes the refusal.
    Result r = RunGame("--headless --replay " + (dir_ / "run.json") + " " + clash);
    EXPECT_EQ(r.exitCode, 2) << clash << "\n" << r.out;
    EXPECT_NE(r.out.find("--replay"), std::string::npos) << r.out;
  }
  Result missing = RunGame("--headless --replay " + (dir_ / "nothing.json"));
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.out.find("it cannot be opened"), std::string::npos) << missing.out;
}

}  // namespace
