#pragma once
// A few threads that share one large pixel operation of the software renderer by rows: a
// panel's card stretched to 0.7 M pixels, the screen's worth put back from a kept layer. Rows
// are drawn independently of each other, so a row comes out the same whichever thread draws
// it, and the picture is bit for bit what one thread draws.
//
// The threads are made once, on first use, and wait between operations: they spin for a short
// while (the large operations of a frame come close together), then sleep on a condition
// variable until the next one. The thread that asks takes a share itself and returns when every
// share is done. Handing an operation over costs microseconds (tens when the threads sleep), so
// only work of a size worth it is split (`Rows`, kShareNs); smaller work, a second caller while
// one operation runs, and a job that asks again from inside all run on the asking thread alone.
//
// ORBLINK_RENDER_THREADS=N in the environment sets how many threads draw (the asking one
// included; 1 draws on one thread, as before); by default min(2, the processor's cores). A
// build without threads (the browser's) draws on one.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define ORBLINK_ROW_POOL_SERIAL 1
#endif

namespace engine {

class RowPool {
 public:
  static constexpr int kMaxThreads = 8;

  // The renderer's pool, made on first use.
  static RowPool& Shared();

  explicit RowPool(int threads);
  ~RowPool();
  RowPool(const RowPool&) = delete;
  RowPool& operator=(const RowPool&) = delete;

  // Threads that draw, the asking one included (1 to kMaxThreads).
  int threads() const { return 1 + static_cast<int>(helpers_.size()); }
  // Draws on one thread from now on when `on` is false (the pictures are the same; a test or a
  // benchmark compares). Returns the setting it replaces.
  bool Enable(bool on);
  bool enabled() const { return enabled_.load(std::memory_order_relaxed); }
  // Operations shared out among threads so far (tests check that the large ones are).
  uint64_t sharedOut() const { return sharedOut_.load(std::memory_order_relaxed); }

  // The threads will be wanted soon (a frame that draws much begins): those asleep wake, one
  // after the other, and look for work for a while. Waking one takes about as long as a large
  // operation's share, so an operation that finds them asleep is drawn mostly by the asker.
  void Wake();

  // A share of an operation takes at least this long on one thread, or handing it over costs
  // more than it saves: the threads may have to be woken, which on this machine's virtual
  // processors takes up to a hundred microseconds (bench/RenderBench.cpp, BM_RowPoolHandOver).
  static constexpr int64_t kShareNs = 100'000;

  // f(first, last, thread) for consecutive ranges of rows covering [0, rows), where a row is
  // `rowNs` nanoseconds of work on one thread: split when that makes shares of kShareNs or
  // more, else one call for all of it. `thread` (0 to threads() - 1) is the same for ranges
  // drawn on one thread at the same time, so it picks per-thread scratch. Returns when all
  // are done.
  template <class F>
  void Rows(int rows, int64_t rowNs, F&& f) {
    if (rows <= 0) return;
    Split(rows, static_cast<int>(std::min<int64_t>(rows, int64_t(rows) * std::max<int64_t>(0, rowNs) / kShareNs)), f);
  }
  // The same for `n` items in at most `shares` ranges (below 2: one call on this thread).
  template <class F>
  void Split(int n, int shares, F&& f) {
    if (n <= 0) return;
    using Fun = std::remove_reference_t<F>;
    Run(
        n, shares,
        [](void* ctx, int first, int last, int thread) { (*static_cast<Fun*>(ctx))(first, last, thread); },
        const_cast<void*>(static_cast<const void*>(&f)));
  }

 private:
  using Fn = void (*)(void* ctx, int first, int last, int thread);
  void Run(int n, int shares, Fn fn, void* ctx);
  void Helper(int thread);
  // Takes and draws shares of the operation numbered `op` until none is left.
  void Work(uint32_t op, int thread);

  // The operation in hand: its number (high 32 bits), how many shares it has (next 16) and
  // the next share not yet taken (low 16). A thread takes a share by compare-and-swap, so a
  // late one never takes a share of a later operation for the one it saw.
  std::atomic<uint64_t> state_{0};
  std::atomic<int> pending_{0};  // shares taken or not yet taken that are not done
  std::atomic<int> asker_{-1};   // the processor the asking thread was on (-1: not known)
  Fn fn_ = nullptr;              // the operation's: written before its number is published
  void* ctx_ = nullptr;
  int n_ = 0, shares_ = 0;

  std::atomic<bool> busy_{false};  // an operation is in hand (a thread that asks again draws alone)
  uint32_t op_ = 0;
  std::mutex sleep_;
  std::condition_variable wake_;
  std::atomic<int> sleepers_{0};
  std::atomic<uint32_t> alarm_{0};  // counts Wake()s
  std::atomic<bool> stop_{false};
  std::atomic<bool> enabled_{true};
  std::atomic<uint64_t> sharedOut_{0};
  std::vector<std::thread> helpers_;
};

}  // namespace engine
