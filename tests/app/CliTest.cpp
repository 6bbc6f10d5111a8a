// The command-line contract the bot, CI and later tools rely on, run as a real process.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#include <nlohmann/json.hpp>
#include <string>

#include "GameProcess.h"

namespace {
namespace fs = std::filesystem;

using gameprocess::LastLine;
using gameprocess::Result;
using gameprocess::RunGame;

// googletest builds a new fixture object for each test, so every test has its own `dir_` for
// scripts and stores and sees nothing another one wrote.
class CliTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test goes on with paths built
  // on an empty folder name.
  void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }
  std::string Path(const std::string& name) const { return dir_ / name; }
  // The stored preferences of a data folder, read by a headless run.
  nlohmann::json StoredPrefs(const std::string& dataDir) {
    // No --pref is passed, so the dump shows what earlier runs left in the store and not a value
    // set for this run.
    Result r = RunGame("--headless --data-dir " + dataDir + " --dump-state");
    // EXPECT, because ASSERT macros need a function that returns void. If the output is not JSON,
    // the parse below throws and the test fails there.
    EXPECT_EQ(r.exitCode, 0) << r.out;
    return nlohmann::json::parse(LastLine(r.out))["prefs"];
  }
  gameprocess::TempDir dir_;
};
}  // namespace

TEST_F(CliTest, HeadlessDumpIsOneJsonLineLastAndSeedsRepeat) {
  Result r = RunGame("--headless --scene 1 --pref Level=7 --seed 4 --frames 240 --dump-state");
  // ASSERT, so that a failed run shows its output here instead of ending in a parse error on the
  // next line.
  ASSERT_EQ(r.exitCode, 0) << r.out;
  nlohmann::json j = nlohmann::json::parse(LastLine(r.out));
  EXPECT_EQ(j["level"], 7);
  EXPECT_EQ(j["levelFile"], 7);
  // 240 frames at 60 a second make the 4 s.
  EXPECT_TRUE(j["gameStart"]) << "the opening show is over after 4 s";
  EXPECT_EQ(j["cells"].size(), 49u);
  for (const char* key : {"step", "isClick", "isWin", "victoryPanel", "lossPanel", "stars", "targets", "ice"})
    EXPECT_TRUE(j.contains(key)) << key;
  EXPECT_EQ(j["scene"], 1);
  EXPECT_EQ(j["prefs"]["Level"], 7);
  EXPECT_TRUE(j["panels"].is_object());
  EXPECT_TRUE(j["buttons"].is_array());
  EXPECT_TRUE(j["toasts"].is_array());

  // The same seed builds the same board (new player ids and time stamps may differ).
  Result again = RunGame("--headless --scene 1 --pref Level=7 --seed 4 --frames 240 --dump-state");
  nlohmann::json k = nlohmann::json::parse(LastLine(again.out));
  EXPECT_EQ(k["cells"], j["cells"]);
  EXPECT_EQ(k["targets"], j["targets"]);
}

// The cases tell three exit codes apart: 2 for arguments that are refused, 3 for a script with a
// bad line, and 1 for a screenshot that cannot be written. Each message is looked for as a part of
// the output, so the wording around it is free to change.
TEST_F(CliTest, BadInputExitsNonZeroWithAMessage) {
  std::ofstream(Path("bad.txt")) << "wait 0.1\nfly 2,2\n";
  // At the step of 0.00000001 s used below, this wait would take 360 billion frames, so the step
  // has to be refused rather than run.
  std::ofstream(Path("slow.txt")) << "wait 3600\n";
  struct Case { std::string args; int code; const char* says; };
  // /dev/full can be opened, but each write to it fails for lack of space, so that case reaches
  // the error of writing the picture and not one of opening it.
  for (const Case& c : {Case{"--headless --scene 1 --pref Level=7 --script " + Path("bad.txt"), 3, "script line 2"},
                        Case{"--headless --scene 9", 2, "no scene 9"},
                        Case{"--frames", 2, "--frames needs a value"},
                        Case{"--headless --scene 1 --script /nonexistent/x.txt", 2, "cannot read script"},
                        Case{"--headless --script " + dir_.path().string(), 2, "it is a folder"},
                        Case{"--headless --size 540x960junk", 2, "--size takes WxH"},
                        Case{"--headless --dt 0.00000001 --script " + Path("slow.txt"), 2, "--dt takes seconds from 0.001"},
                        Case{"--headless --assets " + Path("none"), 2, "does not exist"},
                        Case{"--headless --assets " + Path("bad.txt"), 2, "is not a folder"},
                        Case{"--headless --pref Level=abc", 2, "Level takes a whole number from 1"},
                        Case{"--headless --now soon", 2, "--now takes whole seconds"},
                        Case{"--screenshot /dev/full --frames 1", 1, "could not write /dev/full"}}) {
    Result r = RunGame(c.args);
    EXPECT_EQ(r.exitCode, c.code) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
  }
}

// Trying a value on the command line never overwrites the player's own saves.
TEST_F(CliTest, PrefWithoutDataDirKeepsThePlayersSaves) {
  const std::string home = Path("xdg");
  // The folder the game uses under XDG_DATA_HOME when no --data-dir is given. The first run fills
  // it by its explicit path, and the second reaches the same store through the environment.
  const std::string saves = home + "/orblink";
  Result r = RunGame("--frames 2 --data-dir " + saves + " --pref Level=5");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  // With --data-dir the value from --pref is stored. This confirms the starting point, without
  // which the last check would prove nothing.
  ASSERT_EQ(StoredPrefs(saves)["Level"], 5);

  // A windowed run on the player's own store, with a value set by hand.
  r = RunGame("--frames 2 --pref Level=9 --dump-state", "XDG_DATA_HOME=" + home);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(nlohmann::json::parse(LastLine(r.out))["prefs"]["Level"], 9) << "the run sees its value";
  EXPECT_EQ(StoredPrefs(saves)["Level"], 5) << "the saves do not";
}

TEST_F(CliTest, TheStoreIsClosedWithoutAJournalAtExitAndOnSigterm) {
  const std::string saves = Path("saves");
  Result r = RunGame("--frames 3 --data-dir " + saves + " --pref Level=4");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_TRUE(fs::exists(saves + "/prefs.sqlite3"));
  // SQLite removes the -wal file when the last connection closes cleanly, so one left behind would
  // mean the store was still open when the process ended.
  EXPECT_FALSE(fs::exists(saves + "/prefs.sqlite3-wal")) << "checkpointed and closed at exit";

  // A windowed run without a frame limit, stopped by SIGTERM once it has written to the store
  // (the journal appears with the first write).
  std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + std::string(ORBLINK_BINARY_DIR) +
                    "/orblink --data-dir " + saves + " --pref HeartCount=2 >/dev/null 2>&1 & pid=$!; "
                    "for i in $(seq 200); do [ -e " + saves + "/prefs.sqlite3-wal ] && break; sleep 0.05; done; "
                    "sleep 0.2; kill -TERM $pid; wait $pid; echo $?";
  // The shell polls for the journal up to 200 times, 0.05 s apart, so for about 10 s, and then
  // sends the signal. The game's own output is discarded, which leaves the exit status from echo
  // as the only text in the pipe. The dummy SDL drivers let the windowed run do without a display
  // or a sound device.
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[64] = {};
  size_t n = fread(buf, 1, sizeof buf - 1, p);
  pclose(p);
  EXPECT_EQ(std::string(buf, n), "143\n") << "128 + SIGTERM, after a clean shutdown";
  EXPECT_FALSE(fs::exists(saves + "/prefs.sqlite3-wal"));
  nlohmann::json prefs = StoredPrefs(saves);
  // Level comes from the first run and HeartCount from the stopped one, so the second run added to
  // the store without losing what was there.
  EXPECT_EQ(prefs["Level"], 4);
  EXPECT_EQ(prefs["HeartCount"], 2);
}

// The script dumps the state three times: at the start, after 2 s of frames, and after the clock
// is moved by half an hour. TZ=UTC fixes the local time, so the expected texts hold on any
// machine.
TEST_F(CliTest, NowStartsTheClockAndClockLinesMoveIt) {
  std::ofstream(Path("later.txt")) << "dump\nwait 2\ndump\nclock +1800\ndump\n";
  Result r = RunGame("--headless --now 1700000000 --script " + Path("later.txt"), "TZ=UTC");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  std::vector<nlohmann::json> clocks;
  // Only lines that open with a brace are dumps; other output is passed over.
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] == '{') clocks.push_back(nlohmann::json::parse(line)["clock"]);
  ASSERT_EQ(clocks.size(), 3u) << r.out;
  EXPECT_EQ(clocks[0], nlohmann::json({{"utc", 1700000000}, {"local", "2023-11-14 22:13:20"}}));
  EXPECT_EQ(clocks[1]["utc"], 1700000000) << "frames of a headless run leave the clock where it is";
  // 1800 s on top of 22:13:20 is 22:43:20; the 2 s waited do not show up.
  EXPECT_EQ(clocks[2], nlohmann::json({{"utc", 1700001800}, {"local", "2023-11-14 22:43:20"}}));
}

namespace {
// `--events N` reads the event log a played run left and prints its last N rows, oldest first,
// without starting the game; a folder without a log is an error, not an empty success.
TEST_F(CliTest, EventsPrintsTheLastRowsOfTheLogAndExits) {
  const std::string saves = Path("saves");
  // This run makes the log that the calls below read; those name the same folder but play nothing.
  Result played = RunGame("--headless --frames 30 --data-dir " + saves);
  ASSERT_EQ(played.exitCode, 0) << played.out;

  Result r = RunGame("--events 2 --data-dir " + saves);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  std::vector<std::string> rows;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  ASSERT_EQ(rows.size(), 2u) << r.out;
  for (const std::string& row : rows) EXPECT_NE(row.find("  $"), std::string::npos) << row;

  Result all = RunGame("--events 1000 --data-dir " + saves);
  ASSERT_EQ(all.exitCode, 0);
  // Compares the tail of the long listing, as long as the short one, with the short one. Were the
  // long one shorter, the unsigned subtraction would wrap and substr would throw, which fails the
  // test as well.
  EXPECT_EQ(all.out.substr(all.out.size() - r.out.size()), r.out) << "the same last rows";
  // Shows that the log holds more than two rows, so --events 2 really left some out.
  EXPECT_GT(all.out.size(), r.out.size());

  Result missing = RunGame("--events 3 --data-dir " + Path("nothing-here"));
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.out.find("no event log"), std::string::npos) << missing.out;
  EXPECT_FALSE(fs::exists(Path("nothing-here"))) << "reading the log makes no folder";
}
}  // namespace
