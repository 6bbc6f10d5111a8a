// Kills the real game with SIGKILL at random instants while it plays, then checks its store
// against every write the game had acknowledged: each must be there (or a newer one the game
// had begun), the file must read whole with nothing moved aside, and the next start must not
// tell the player of any damage. The game logs its writes through ORBLINK_WRITE_LOG.
//
//   orblink-crash --game build/orblink [--kills N] [--seed N] [--script FILE] [--keep]
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/PrefsWriteLog.h"

namespace fs = std::filesystem;
using engine::PlayerPrefs;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
  std::string game, script, assets;
  int kills = 200;
  uint64_t seed = 1;
  bool keep = false;
};

using State = std::map<std::string, std::string>;  // hex key -> spelled value

// The store as the next start of the game finds it, read the way the game reads it.
bool ReadStore(const std::string& dir, State& out, std::string& why) {
  if (!PlayerPrefs::Open(dir)) {
    why = "the store did not open";
    return false;
  }
  auto notices = PlayerPrefs::TakeNotices();
  bool readOnly = PlayerPrefs::ReadOnly();
  out.clear();
  for (const auto& e : PlayerPrefs::All()) out[engine::WriteLogKey(e.key)] = engine::WriteLogValue(e);
  PlayerPrefs::Close();
  if (!notices.empty()) {
    why = "the player would be told: " + notices.front();
    return false;
  }
  if (readOnly) {
    why = "the store opened read-only";
    return false;
  }
  for (const auto& f : fs::directory_iterator(dir))
    if (f.path().filename().string().find(".corrupt-") != std::string::npos) {
      why = "a damaged store was moved aside: " + f.path().string();
      return false;
    }
  return true;
}

struct Round {
  int acknowledged = 0;   // writes the game reported committed in this run
  bool midWrite = false;  // the kill came between a write's start and its acknowledgement
};

// Replays the write log over `expected`; a write begun but never acknowledged may or may not
// have reached the file, so its value is allowed beside the acknowledged one.
Round ApplyLog(const std::string& logPath, State& expected, std::map<std::string, std::set<std::string>>& maybe) {
  Round r;
  std::ifstream in(logPath);
  std::string line, key, value;
  bool open = false;
  auto settleOpen = [&] {
    if (!open) return;
    if (key == "*") {
      // An unacknowledged reset: every key may be gone.
      for (auto& [k, v] : expected) maybe[k].insert("-");
    } else {
      maybe[key].insert(value);
    }
    open = false;
  };
  while (std::getline(in, line)) {
    if (line == "A") {
      if (!open) continue;
      ++r.acknowledged;
      if (key == "*") {
        expected.clear();
        maybe.clear();
      } else {
        maybe.erase(key);
        if (value == "-") expected.erase(key); else expected[key] = value;
      }
      open = false;
    } else if (line.rfind("W ", 0) == 0) {
      settleOpen();
      size_t sp = line.find(' ', 2);
      if (sp == std::string::npos) continue;  // a torn line cannot be: each is one write(2)
      key = line.substr(2, sp - 2);
      value = line.substr(sp + 1);
      open = true;
    }
  }
  r.midWrite = open;
  settleOpen();
  return r;
}

std::string Compare(const State& expected, const std::map<std::string, std::set<std::string>>& maybe,
                    const State& got) {
  auto allowed = [&](const std::string& k, const std::string& v) {
    auto m = maybe.find(k);
    return m != maybe.end() && m->second.count(v);
  };
  std::string lost;
  for (const auto& [k, v] : expected) {
    auto it = got.find(k);
    std::string have = it == got.end() ? "-" : it->second;
    if (have != v && !allowed(k, have)) lost += "  key " + k + ": acknowledged " + v + ", stored " + have + "\n";
  }
  for (const auto& [k, v] : got)
    if (!expected.count(k) && !allowed(k, v)) lost += "  key " + k + ": stored " + v + " that nobody wrote\n";
  return lost;
}

// The shipped content with every level made one the script wins with its first drag (a board
// all red, five reds to clear), so a run stores wins, not only its start.
bool MakeAssets(const std::string& assets) {
  std::error_code ec;
  fs::create_directories(fs::path(assets) / "TextAsset", ec);
  for (const auto& sub : fs::directory_iterator(ORBLINK_SOURCE_ASSETS, ec))
    if (sub.is_directory() && sub.path().filename() != "TextAsset")
      fs::create_directory_symlink(fs::absolute(sub.path()), fs::path(assets) / sub.path().filename(), ec);
  std::string cells;
  for (int i = 0; i < 25; ++i)
    cells += std::string(i ? "," : "") + R"({"ballType":"e_colour","ballColor":"e_red","gridType":"e_common"})";
  const std::string level = R"({"name":"crash","step":3,"w":5,"h":5,"gridDataList":[)" + cells +
                            R"(],"levelTargetList":[{"targetType":"e_red","number":5}]})";
  for (int n = 1; n <= 120; ++n)
    std::ofstream(fs::path(assets) / "TextAsset" / ("level" + std::to_string(n) + ".json")) << level;
  return !ec;
}

// Levels with an introduction wait for a tap the script does not make; the harness keeps the
// play between them, as a player would move on. This write is the harness's, not the game's.
void KeepToPlainLevels(const std::string& dir, State& expected) {
  PlayerPrefs::Open(dir);
  int level = PlayerPrefs::GetInt("Level", 1);
  if (level < 2 || level > 6) PlayerPrefs::SetInt("Level", 2);
  PlayerPrefs::TakeNotices();
  expected.clear();
  for (const auto& e : PlayerPrefs::All()) expected[engine::WriteLogKey(e.key)] = engine::WriteLogValue(e);
  PlayerPrefs::Close();
}

pid_t StartGame(const Options& o, const std::string& dir, const std::string& log, uint64_t seed) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  setenv("ORBLINK_WRITE_LOG", log.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, 1);
    dup2(null, 2);
  }
  std::string seedText = std::to_string(seed);
  execl(o.game.c_str(), o.game.c_str(), "--headless", "--scene", "1", "--data-dir", dir.c_str(),
        "--assets", o.assets.c_str(), "--seed", seedText.c_str(), "--script", o.script.c_str(),
        static_cast<char*>(nullptr));
  _exit(127);
}

int Usage() {
  std::fprintf(stderr,
               "usage: orblink-crash --game PATH [--kills N] [--seed N] [--script FILE] [--keep]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  o.script = fs::path(__FILE__).parent_path() / "play.script";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--keep") o.keep = true;
    else if (a == "--game" && (v = next())) o.game = v;
    else if (a == "--script" && (v = next())) o.script = v;
    else if (a == "--kills" && (v = next()) && std::atoi(v) > 0) o.kills = std::atoi(v);
    else if (a == "--seed" && (v = next())) o.seed = std::strtoull(v, nullptr, 10);
    else return Usage();
  }
  if (o.game.empty() || !fs::exists(o.game) || !fs::exists(o.script)) return Usage();
  engine::Log::SetLevel(engine::LogLevel::Off);

  std::string root = (fs::temp_directory_path() / "orblink-crash-XXXXXX").string();
  if (!mkdtemp(root.data())) return 1;
  const std::string dir = root + "/data", log = root + "/writes.log";
  o.assets = root + "/assets";
  std::mt19937_64 rng(o.seed);
  State expected, got;
  if (!MakeAssets(o.assets)) {
    std::fprintf(stderr, "orblink-crash: cannot make the levels in %s\n", o.assets.c_str());
    return 1;
  }
  KeepToPlainLevels(dir, expected);

  // One run to the end first: its length bounds the instants the kills are drawn from.
  auto t0 = Clock::now();
  pid_t first = StartGame(o, dir, log, o.seed);
  int status = 0;
  waitpid(first, &status, 0);
  double fullRun = std::chrono::duration<double>(Clock::now() - t0).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "orblink-crash: the game's own run failed (status %d)\n", status);
    return 1;
  }
  std::map<std::string, std::set<std::string>> maybe;
  Round firstRound = ApplyLog(log, expected, maybe);
  std::string why;
  if (!ReadStore(dir, got, why) || !Compare(expected, maybe, got).empty()) {
    std::fprintf(stderr, "orblink-crash: the uninterrupted run's store is wrong: %s\n", why.c_str());
    return 1;
  }
  expected = got;
  if (firstRound.acknowledged == 0) {
    std::fprintf(stderr, "orblink-crash: the script made no writes; nothing would be checked\n");
    return 1;
  }

  double runLength = fullRun;
  int kills = 0, finished = 0, midWrite = 0, acknowledged = 0, failures = 0;
  auto start = Clock::now();
  for (int k = 0; k < o.kills; ++k) {
    fs::remove(log);
    maybe.clear();
    auto began = Clock::now();
    pid_t pid = StartGame(o, dir, log, o.seed + 1 + k);
    // The first quarter of a run is the program starting, before the store is open.
    double delay = std::uniform_real_distribution<double>(0.25 * runLength, runLength)(rng);
    std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    bool ended = waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    bool killed = !ended && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    kills += killed;
    if (!killed) {
      ++finished;
      // A run that ended first shows how long runs take now (the first was a cold start).
      runLength = std::min(runLength, std::chrono::duration<double>(Clock::now() - began).count());
    }
    Round r = ApplyLog(log, expected, maybe);
    acknowledged += r.acknowledged;
    midWrite += r.midWrite;
    std::string lost;
    if (!ReadStore(dir, got, why)) lost = "  " + why + "\n";
    lost += Compare(expected, maybe, got);
    if (!lost.empty()) {
      ++failures;
      std::fprintf(stderr, "orblink-crash: after kill %d at %.3f s:\n%s", k + 1, delay, lost.c_str());
      if (failures >= 5) break;
    }
    KeepToPlainLevels(dir, expected);  // what the next run starts from
  }
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf(
      "orblink-crash: %d kills (%d mid-write, %d runs ended first), %d acknowledged writes, "
      "%d rounds lost or damaged data; %.1f s (uninterrupted run %.2f s)\n",
      kills, midWrite, finished, acknowledged, failures, seconds, fullRun);
  if (o.keep) std::printf("orblink-crash: data kept in %s\n", root.c_str());
  else fs::remove_all(root);
  return failures == 0 ? 0 : 1;
}
