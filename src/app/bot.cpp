// orblink-bot: plays levels through the real game scene, headless, and reports how often the
// bot wins each one.
//
//   orblink-bot --levels A-B --plays N --seed S [--jobs J] [--strategy greedy|lookahead]
//               [--dt SECONDS] [--assets DIR] [--csv FILE] [--chart FILE.png] [--verbose]
//               [--check-model]
//
// Per level it prints the win rate, the mean moves left on wins and the mean target completion
// on losses (each target's got / need, capped at 1, averaged over the targets), and how many
// plays ended on a board without any chain. --verbose adds one line per play on stderr (the
// balancing script reads those); --check-model compares the board after every move with the
// bot's prediction and reports where the game and the model part. The chart needs gnuplot.
//
// Play k of level L uses seed S + k, whichever worker runs it, so a run gives the same numbers
// with any --jobs. The engine is one set of process-wide singletons, so --jobs forks worker
// processes; each takes the next play from the parent as it finishes one and writes its results
// back through a pipe.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/BotPlayer.h"
#include "platform/Log.h"
#include "platform/RenderHooks.h"
#include "platform/Resources.h"

namespace {

struct Options {
  int first = 1, last = 1;
  int plays = 10;
  uint64_t seed = 1;
  int jobs = 1;
  bot::Strategy strategy = bot::Strategy::Greedy;
  float dt = 0.1f;
  std::string assets, csv, chart;
  bool verbose = false;
  bool checkModel = false;
};

const char* kUsage =
    "usage: orblink-bot --levels A-B --plays N --seed S [--jobs J] [--strategy greedy|lookahead]\n"
    "                   [--dt SECONDS] [--assets DIR] [--csv FILE] [--chart FILE.png] [--verbose]\n"
    "                   [--check-model]\n";

bool ParseWhole(const std::string& s, long long lo, long long hi, long long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(s.c_str(), &end, 10);
  return errno == 0 && *end == '\0' && out >= lo && out <= hi;
}

bool ParseArgs(int argc, char** argv, Options& o, std::string& err) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        err = a + " needs a value";
        return nullptr;
      }
      return argv[++i];
    };
    long long n = 0;
    const char* v = nullptr;
    if (a == "--verbose") {
      o.verbose = true;
      continue;
    }
    if (a == "--check-model") {
      o.checkModel = true;
      continue;
    }
    if (a == "--help" || a == "-h") {
      err.clear();
      return false;
    }
    if (!(v = value())) return false;
    std::string s = v;
    if (a == "--levels") {
      size_t dash = s.find('-');
      long long x = 0, y = 0;
      bool ok = dash == std::string::npos ? ParseWhole(s, 1, 120, x) && (y = x, true)
                                          : ParseWhole(s.substr(0, dash), 1, 120, x) &&
                                                ParseWhole(s.substr(dash + 1), 1, 120, y);
      if (!ok || x > y) {
        err = "--levels takes A-B (or N) with 1 <= A <= B <= 120";
        return false;
      }
      o.first = int(x);
      o.last = int(y);
    } else if (a == "--plays") {
      if (!ParseWhole(s, 1, 100000, n)) { err = "--plays takes a whole number from 1"; return false; }
      o.plays = int(n);
    } else if (a == "--seed") {
      if (!ParseWhole(s, 0, (1ll << 62), n)) { err = "--seed takes a whole number >= 0"; return false; }
      o.seed = uint64_t(n);
    } else if (a == "--jobs") {
      if (!ParseWhole(s, 1, 256, n)) { err = "--jobs takes a whole number from 1 to 256"; return false; }
      o.jobs = int(n);
    } else if (a == "--strategy") {
      auto st = bot::StrategyFromName(s);
      if (!st) { err = "--strategy is greedy or lookahead"; return false; }
      o.strategy = *st;
    } else if (a == "--dt") {
      char* end = nullptr;
      float d = std::strtof(s.c_str(), &end);
      if (*end != '\0' || !(d > 0) || d > 0.5f) { err = "--dt takes seconds in (0, 0.5]"; return false; }
      o.dt = d;
    } else if (a == "--assets") {
      o.assets = s;
    } else if (a == "--csv") {
      o.csv = s;
    } else if (a == "--chart") {
      o.chart = s;
    } else {
      err = "unknown option " + a;
      return false;
    }
  }
  return true;
}

struct Item {
  int level;
  int k;
};

// One result line between a worker and the parent: fields separated by tabs, the error last.
std::string Encode(const Item& it, const bot::PlayResult& r) {
  std::string e = r.error;
  for (char& c : e)
    if (c == '\t' || c == '\n') c = ' ';
  std::ostringstream s;
  s << it.level << '\t' << it.k << '\t' << r.seed << '\t' << (r.won ? 1 : 0) << '\t'
    << r.movesLeft << '\t' << r.completion << '\t' << r.movesPlayed << '\t' << r.frames << '\t'
    << (r.stuck ? 1 : 0) << '\t'
    << e << '\t' << r.modelMismatches << '\t' << r.firstMismatch << '\n';
  return s.str();
}

bool Decode(const std::string& line, Item& it, bot::PlayResult& r) {
  std::istringstream s(line);
  int won = 0, stuck = 0;
  if (!(s >> it.level >> it.k >> r.seed >> won >> r.movesLeft >> r.completion >> r.movesPlayed >> r.frames >> stuck))
    return false;
  r.level = it.level;
  r.won = won != 0;
  r.stuck = stuck != 0;
  // The free-text fields last, each up to its tab.
  std::string rest;
  std::getline(s, rest);
  if (!rest.empty() && rest[0] == '\t') rest.erase(0, 1);
  std::vector<std::string> f;
  size_t start = 0;
  for (size_t tab; (tab = rest.find('\t', start)) != std::string::npos; start = tab + 1)
    f.push_back(rest.substr(start, tab - start));
  f.push_back(rest.substr(start));
  if (f.size() != 3) return false;
  r.error = f[0];
  r.modelMismatches = std::atoi(f[1].c_str());
  r.firstMismatch = f[2];
  return true;
}

struct LevelStats {
  int plays = 0, wins = 0, errors = 0, stuck = 0;
  double movesLeft = 0, completion = 0;
  long long frames = 0;
  std::string firstError;
  uint64_t firstErrorSeed = 0;
  int Losses() const { return plays - wins; }
  double WinRate() const { return plays ? double(wins) / plays : 0; }
  double MeanMovesLeft() const { return wins ? movesLeft / wins : 0; }
  double MeanCompletion() const { return Losses() ? completion / Losses() : 1; }
};

bool WriteAll(int fd, const std::string& s) {
  size_t off = 0;
  while (off < s.size()) {
    ssize_t n = ::write(fd, s.data() + off, s.size() - off);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    off += size_t(n);
  }
  return true;
}

bot::PlayResult RunOne(const Options& o, const Item& it) {
  bot::PlayConfig c;
  c.level = it.level;
  c.seed = bot::PlaySeed(o.seed, it.level, it.k);
  c.strategy = o.strategy;
  c.dt = o.dt;
  c.assets = o.assets;
  c.checkModel = o.checkModel;
  return bot::PlayLevel(c);
}

// The chart is drawn by gnuplot, fed through its standard input (no shell in between).
bool DrawChart(const std::string& path, const std::map<int, LevelStats>& stats) {
  if (path.find_first_of("'\"\n\r\\") != std::string::npos) {
    std::cerr << "orblink-bot: the chart path may not contain quotes, backslashes or line breaks\n";
    return false;
  }
  int in[2];
  if (::pipe(in) != 0) return false;
  pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::close(in[0]);
    ::close(in[1]);
    char prog[] = "gnuplot";
    char* args[] = {prog, nullptr};
    ::execvp(prog, args);
    std::fprintf(stderr, "orblink-bot: gnuplot not found (Debian package gnuplot-nox)\n");
    ::_exit(127);
  }
  ::close(in[0]);
  int first = stats.begin()->first, last = stats.rbegin()->first;
  std::ostringstream g;
  g << "set terminal pngcairo size 1600,640 font 'sans,11'\n"
    << "set output '" << path << "'\n"
    << "set title 'Bot win rate by level'\n"
    << "set xlabel 'level'\nset ylabel 'win rate'\n"
    << "set xrange [" << first - 0.5 << ":" << last + 0.5 << "]\nset yrange [0:1.05]\n"
    << "set ytics 0.1\nset grid ytics lc rgb '#dddddd'\n"
    << "set xtics " << (last - first >= 30 ? 10 : 1) << "\nset mxtics " << (last - first >= 30 ? 10 : 1) << "\n"
    << "set style fill solid 0.85 noborder\nset boxwidth 0.8\nset key top right\n";
  for (int x = (first / 10) * 10 + 10; x <= last; x += 10)
    g << "set arrow from " << x + 0.5 << ",0 to " << x + 0.5 << ",1.05 nohead lc rgb '#bbbbbb' dt 2\n";
  g << "$data << EOD\n";
  for (const auto& [level, s] : stats) g << level << ' ' << s.WinRate() << '\n';
  g << "EOD\n"
    << "plot $data using 1:2:($2 < 0.45 ? 0xd9534f : ($2 < 0.6 ? 0xf0ad4e : 0x5cb85c)) "
       "with boxes lc rgb variable notitle, "
    << "0.95 with lines lc rgb '#1f77b4' dt 2 title '95%', "
    << "0.6 with lines lc rgb '#2ca02c' dt 2 title '60%', "
    << "0.45 with lines lc rgb '#ff7f0e' dt 2 title '45%', "
    << "0.25 with lines lc rgb '#d62728' dt 2 title '25%'\n";
  bool ok = WriteAll(in[1], g.str());
  ::close(in[1]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool ReadAll(int fd, void* data, size_t size) {
  size_t off = 0;
  while (off < size) {
    ssize_t n = ::read(fd, static_cast<char*>(data) + off, size - off);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    off += size_t(n);
  }
  return true;
}

// A worker process: plays the items whose numbers come in on `orders`, one result line each
// on `results`, until the parent closes `orders`.
[[noreturn]] void Work(const Options& o, const std::vector<Item>& items, int orders, int results) {
  uint32_t index = 0;
  while (ReadAll(orders, &index, sizeof index)) {
    if (index >= items.size() || !WriteAll(results, Encode(items[index], RunOne(o, items[index]))))
      ::_exit(1);
  }
  ::_exit(0);
}

// Shares the items between `jobs` worker processes from one queue, each worker asking for the
// next as it finishes one, so a worker slowed by the machine's other work does not hold the
// end of the run; results are reported in item order, so the report reads the same for any
// number of jobs. False (said on stderr) when a worker stopped early or could not be started.
template <class Report>
bool RunWorkers(const Options& o, const std::vector<Item>& items, int jobs, Report&& report) {
  // Each worker holds this many items: the next one is already waiting when it finishes one.
  constexpr size_t kAhead = 2;
  struct Worker {
    pid_t pid = -1;
    int orders = -1, results = -1;
    std::string buffer;
    bool open = true;
  };
  // A worker that died must not take the parent with it when the parent hands it the next item.
  ::signal(SIGPIPE, SIG_IGN);
  std::vector<Worker> workers(static_cast<size_t>(jobs));
  for (size_t w = 0; w < workers.size(); ++w) {
    int down[2], up[2];
    if (::pipe(down) != 0 || ::pipe(up) != 0) {
      std::perror("orblink-bot: pipe");
      return false;
    }
    pid_t pid = ::fork();
    if (pid < 0) {
      std::perror("orblink-bot: fork");
      return false;
    }
    if (pid == 0) {
      ::close(down[1]);
      ::close(up[0]);
      for (size_t v = 0; v < w; ++v) {
        if (workers[v].orders >= 0) ::close(workers[v].orders);
        ::close(workers[v].results);
      }
      Work(o, items, down[0], up[1]);
    }
    ::close(down[0]);
    ::close(up[1]);
    workers[w] = {pid, down[1], up[0], {}, true};
  }
  size_t handed = 0;
  auto handOut = [&](Worker& w) {
    if (w.orders < 0) return;
    if (handed < items.size()) {
      uint32_t index = uint32_t(handed);
      if (WriteAll(w.orders, std::string(reinterpret_cast<const char*>(&index), sizeof index))) {
        ++handed;
        return;
      }
    }
    // Nothing left to give (or the worker is gone): it ends after the items it holds.
    ::close(w.orders);
    w.orders = -1;
  };
  for (size_t k = 0; k < kAhead; ++k)
    for (Worker& w : workers) handOut(w);

  std::vector<std::optional<bot::PlayResult>> done(items.size());
  size_t next = 0;
  int openCount = jobs;
  while (next < items.size() && openCount > 0) {
    std::vector<pollfd> pfd;
    std::vector<Worker*> who;
    for (Worker& w : workers)
      if (w.open) {
        pfd.push_back({w.results, POLLIN, 0});
        who.push_back(&w);
      }
    if (::poll(pfd.data(), pfd.size(), -1) < 0) {
      if (errno == EINTR) continue;
      std::perror("orblink-bot: poll");
      return false;
    }
    for (size_t i = 0; i < pfd.size(); ++i) {
      if (!(pfd[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Worker& w = *who[i];
      char buf[4096];
      ssize_t n = ::read(w.results, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        w.open = false;
        --openCount;
        continue;
      }
      w.buffer.append(buf, size_t(n));
      size_t nl;
      while ((nl = w.buffer.find('\n')) != std::string::npos) {
        Item it{};
        bot::PlayResult r;
        if (Decode(w.buffer.substr(0, nl), it, r)) {
          // Items are numbered level by level, play by play.
          const size_t index = size_t(it.level - o.first) * size_t(o.plays) + size_t(it.k);
          assert(index < items.size() && items[index].level == it.level && items[index].k == it.k);
          if (index < items.size()) done[index] = std::move(r);
        }
        w.buffer.erase(0, nl + 1);
        handOut(w);
      }
    }
    for (; next < items.size() && done[next]; ++next) {
      report(items[next], *done[next]);
      done[next].reset();
    }
  }
  bool crashed = false;
  for (Worker& w : workers) {
    if (w.orders >= 0) ::close(w.orders);
    int status = 0;
    ::waitpid(w.pid, &status, 0);
    crashed |= !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(w.results);
  }
  if (next < items.size() || crashed) {
    // A worker that died takes the plays it held with it: say so rather than report a curve
    // with holes.
    std::cerr << "orblink-bot: a worker stopped early; " << items.size() - next
              << " plays have no result\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string err;
  if (!ParseArgs(argc, argv, o, err)) {
    if (!err.empty()) std::cerr << "orblink-bot: " << err << "\n";
    std::cerr << kUsage;
    return err.empty() ? 0 : 2;
  }
  // Said before the plays rather than after them: the path goes into gnuplot's script.
  if (o.chart.find_first_of("'\"\n\r\\") != std::string::npos) {
    std::cerr << "orblink-bot: the chart path may not contain quotes, backslashes or line breaks\n";
    return 2;
  }
  // The game's own warnings would drown the report; errors still show.
  engine::Log::SetLevel(engine::LogLevel::Error);
  // Every play boots the game scene anew on the same assets: each file is looked up once.
  engine::Resources::KeepContent(true);
  // No frame of a play is ever drawn.
  engine::RenderHooks::nothingDrawn() = true;

  std::vector<Item> items;
  for (int l = o.first; l <= o.last; ++l)
    for (int k = 0; k < o.plays; ++k) items.push_back({l, k});
  const int jobs = std::min<int>(o.jobs, int(items.size()));
  auto t0 = std::chrono::steady_clock::now();

  std::map<int, LevelStats> stats;
  for (int l = o.first; l <= o.last; ++l) stats[l];
  std::map<int, int> pending;
  for (int l = o.first; l <= o.last; ++l) pending[l] = o.plays;

  auto report = [&](const Item& it, const bot::PlayResult& r) {
    LevelStats& s = stats[it.level];
    ++s.plays;
    s.frames += r.frames;
    if (r.won) {
      ++s.wins;
      s.movesLeft += r.movesLeft;
    } else {
      s.completion += r.completion;
    }
    s.stuck += r.stuck;
    if (!r.error.empty()) {
      if (++s.errors == 1) {
        s.firstError = r.error;
        s.firstErrorSeed = r.seed;
      }
    }
    if (r.modelMismatches)
      std::cerr << "level " << it.level << " seed " << r.seed << ": model differed after "
                << r.modelMismatches << " of " << r.movesPlayed << " moves; first at "
                << r.firstMismatch << "\n";
    if (o.verbose)
      std::cerr << "level " << it.level << " seed " << r.seed << ": " << (r.won ? "won" : "lost")
                << ", " << r.movesPlayed << " moves, " << r.movesLeft << " left"
                << (r.stuck ? ", no chain on the board" : "") << (r.error.empty() ? "" : ", " + r.error)
                << "\n";
    if (--pending[it.level] == 0) {
      char line[200];
      std::snprintf(line, sizeof line,
                    "level %3d: win %5.1f%%  moves left on wins %5.2f  completion on losses %4.2f  (%d plays",
                    it.level, 100 * s.WinRate(), s.MeanMovesLeft(), s.MeanCompletion(), s.plays);
      std::cout << line;
      if (s.stuck) std::cout << ", " << s.stuck << " left without a chain";
      if (s.errors)
        std::cout << ", " << s.errors << " stopped early; first: seed " << s.firstErrorSeed << ": "
                  << s.firstError;
      std::cout << ")" << std::endl;
    }
  };

  if (jobs <= 1) {
    for (const Item& it : items) report(it, RunOne(o, it));
  } else if (!RunWorkers(o, items, jobs, report)) {
    return 1;
  }

  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  long long frames = 0;
  int wins = 0, plays = 0;
  for (auto& [l, s] : stats) {
    frames += s.frames;
    wins += s.wins;
    plays += s.plays;
  }
  std::fprintf(stderr, "%d plays in %.1f s on %d job(s) (%s, dt %.4g s): %d won, %lld frames\n", plays,
               secs, jobs, bot::StrategyName(o.strategy), double(o.dt), wins, frames);

  int rc = 0;
  if (!o.csv.empty()) {
    std::ofstream f(o.csv, std::ios::trunc);
    f << "level,win_rate,mean_moves_left,mean_completion\n";
    for (auto& [l, s] : stats) {
      char line[128];
      std::snprintf(line, sizeof line, "%d,%.3f,%.2f,%.3f\n", l, s.WinRate(), s.MeanMovesLeft(),
                    s.MeanCompletion());
      f << line;
    }
    if (!f) {
      std::cerr << "orblink-bot: could not write " << o.csv << "\n";
      rc = 1;
    }
  }
  if (!o.chart.empty() && !DrawChart(o.chart, stats)) {
    std::cerr << "orblink-bot: could not draw " << o.chart << "\n";
    rc = 1;
  }
  return rc;
}
