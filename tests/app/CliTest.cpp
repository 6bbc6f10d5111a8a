// The command-line contract the bot, CI and later tools rely on, run as a real process.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {
struct Result {
  int exitCode = -1;
  std::string out;
};

Result RunGame(const std::string& args) {
  std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + ORBLINK_BINARY_DIR +
                    "/orblink " + args + " 2>&1";
  Result r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string LastLine(const std::string& s) {
  size_t end = s.find_last_not_of('\n');
  if (end == std::string::npos) return "";
  size_t start = s.rfind('\n', end);
  return s.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}
}  // namespace

TEST(CliTest, HeadlessDumpIsOneJsonLineLastAndSeedsRepeat) {
  Result r = RunGame("--headless --scene 1 --pref Level=7 --seed 4 --frames 240 --dump-state");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  nlohmann::json j = nlohmann::json::parse(LastLine(r.out));
  EXPECT_EQ(j["level"], 7);
  EXPECT_EQ(j["levelFile"], 7);
  EXPECT_TRUE(j["gameStart"]) << "the opening show is over after 4 s";
  EXPECT_EQ(j["cells"].size(), 49u);
  for (const char* key : {"step", "isClick", "isWin", "victoryPanel", "lossPanel", "stars", "targets", "ice"})
    EXPECT_TRUE(j.contains(key)) << key;

  // The same seed builds the same board.
  Result again = RunGame("--headless --scene 1 --pref Level=7 --seed 4 --frames 240 --dump-state");
  EXPECT_EQ(LastLine(again.out), LastLine(r.out));
}

TEST(CliTest, BadInputExitsNonZeroWithAMessage) {
  auto script = std::filesystem::temp_directory_path() / "orblink-bad-script.txt";
  std::ofstream(script) << "wait 0.1\nfly 2,2\n";
  struct Case { std::string args; int code; const char* says; };
  for (const Case& c : {Case{"--headless --scene 1 --pref Level=7 --script " + script.string(), 3, "script line 2"},
                        Case{"--headless --scene 9", 2, "no scene 9"},
                        Case{"--frames", 2, "--frames needs a value"},
                        Case{"--headless --scene 1 --script /nonexistent/x.txt", 2, "cannot read script"}}) {
    Result r = RunGame(c.args);
    EXPECT_EQ(r.exitCode, c.code) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
  }
}
