#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

using engine::PlayerPrefs;

namespace {
// A throwaway store on the real file system (not tmpfs-only), so durable writes pay for fsync.
struct TempStore {
  std::string root;
  TempStore() {
    const char* where = getenv("ORBLINK_BENCH_DIR");
    std::string tmpl = std::string(where ? where : "/tmp") + "/orblink-prefs-bench-XXXXXX";
    if (mkdtemp(tmpl.data())) root = tmpl;
    PlayerPrefs::Open(root);
  }
  ~TempStore() {
    PlayerPrefs::UseMemory();
    if (!root.empty()) std::filesystem::remove_all(root);
  }
};
}  // namespace

// Each write is committed (to the journal) before it returns: the cost of one SetInt the game pays.
static void BM_PrefsSetInt(benchmark::State& state) {
  TempStore store;
  int i = 0;
  for (auto _ : state) {
    PlayerPrefs::SetInt("Level", ++i);  // a changed value, so the write is not skipped
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsSetInt)->Unit(benchmark::kMicrosecond);

// The same write in the game's rhythm: a safe point (a level end, untimed) after every few
// writes, so the journal is folded into the file as during play instead of growing for a
// thousand commits.
static void BM_PrefsSetIntBetweenSafePoints(benchmark::State& state) {
  TempStore store;
  for (int k = 0; k < 150; ++k) PlayerPrefs::SetString("key" + std::to_string(k), "value of key");
  PlayerPrefs::Save();
  int i = 0;
  for (auto _ : state) {
    PlayerPrefs::SetInt("Level", ++i);
    if (i % 8 == 0) {
      state.PauseTiming();
      PlayerPrefs::Save();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsSetIntBetweenSafePoints)->Unit(benchmark::kMicrosecond);

// Reads come from the cache; the game reads some keys every frame.
static void BM_PrefsGetInt(benchmark::State& state) {
  TempStore store;
  for (int k = 0; k < 200; ++k) PlayerPrefs::SetInt("key" + std::to_string(k), k);
  const std::string key = "key123";
  for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::GetInt(key, -1));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsGetInt);

// Writing the value a key already holds costs only the cache comparison.
static void BM_PrefsSetIntUnchanged(benchmark::State& state) {
  TempStore store;
  PlayerPrefs::SetInt("HeartCount", 5);
  for (auto _ : state) PlayerPrefs::SetInt("HeartCount", 5);
}
BENCHMARK(BM_PrefsSetIntUnchanged);

// Start-up cost: opening, checking and loading a store of 1000 keys.
static void BM_PrefsOpen1000(benchmark::State& state) {
  TempStore store;
  for (int k = 0; k < 1000; ++k) PlayerPrefs::SetString("key" + std::to_string(k), "value of key");
  std::string dir = store.root;
  for (auto _ : state) {
    PlayerPrefs::Close();
    benchmark::DoNotOptimize(PlayerPrefs::Open(dir));
  }
}
BENCHMARK(BM_PrefsOpen1000)->Unit(benchmark::kMillisecond);

// A level's end: the win's few writes, then the safe point (checkpoint and a fresh backup) on
// a store of a seasoned player's size. Only the safe point is timed.
static void BM_PrefsSaveAtLevelEnd(benchmark::State& state) {
  TempStore store;
  for (int k = 0; k < 150; ++k) PlayerPrefs::SetString("key" + std::to_string(k), "value of key");
  int level = 1;
  for (auto _ : state) {
    state.PauseTiming();
    PlayerPrefs::SetInt("Level", ++level);
    PlayerPrefs::SetInt("StarCount", level * 3);
    PlayerPrefs::SetInt("TempStarCount", 3);
    state.ResumeTiming();
    PlayerPrefs::Save();
  }
}
BENCHMARK(BM_PrefsSaveAtLevelEnd)->Unit(benchmark::kMillisecond);

// The disk alone, for reading the figures above: what one flush costs here without SQLite or
// the store. A commit is one 4 KB write into a file of fixed size and its fdatasync.
static void BM_DiskOverwriteAndFdatasync(benchmark::State& state) {
  TempStore store;
  std::string path = store.root + "/disk-probe";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  char page[4096] = {};
  for (int k = 0; k < 16; ++k) (void)!::pwrite(fd, page, sizeof page, off_t(k) * 4096);
  ::fsync(fd);
  int i = 0;
  for (auto _ : state) {
    page[0] = char(++i);
    (void)!::pwrite(fd, page, sizeof page, off_t(i % 16) * 4096);
    ::fdatasync(fd);
  }
  ::close(fd);
}
BENCHMARK(BM_DiskOverwriteAndFdatasync)->Unit(benchmark::kMicrosecond);

// The backup's pattern on the disk alone: a new 20 KB file, its fsync, and a rename over the
// previous one.
static void BM_DiskNewFileFsyncAndRename(benchmark::State& state) {
  TempStore store;
  std::string tmp = store.root + "/probe.tmp", dst = store.root + "/probe";
  std::string bytes(20480, 'x');
  for (auto _ : state) {
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    (void)!::write(fd, bytes.data(), bytes.size());
    ::fsync(fd);
    ::close(fd);
    std::rename(tmp.c_str(), dst.c_str());
  }
}
BENCHMARK(BM_DiskNewFileFsyncAndRename)->Unit(benchmark::kMicrosecond);
