#include "platform/sdl/RowPool.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdlib>
#include <string>
#include <system_error>

#if defined(__linux__)
#include <sched.h>
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/Log.h"

namespace engine {

namespace {

// How long a thread that finished a share keeps looking for the next operation before it
// sleeps. The large operations of a frame (a put-back, a backdrop, a card's stretch) follow
// each other within tens of microseconds; waking a sleeping thread takes about as long. Between
// frames the threads sleep.
constexpr auto kSpin = std::chrono::microseconds(150);
// How long the asking thread looks for its operation's last shares to be done before it sleeps
// until they are (one on its own processor can only finish then): about a share's time, since
// a sleeper takes tens of microseconds to wake.
constexpr auto kWaitSpin = std::chrono::microseconds(RowPool::kShareNs / 1000 * 2);
constexpr int kSharesPerThread = 4;  // a thread the system stops for a moment holds up a quarter

inline void Pause() {
#if defined(__SSE2__)
  _mm_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// The processor the calling thread runs on; -1 where that cannot be told.
inline int Cpu() {
#if defined(__linux__)
  return sched_getcpu();
#else
  return -1;
#endif
}

inline uint32_t OpOf(uint64_t s) { return static_cast<uint32_t>(s >> 32); }
inline int SharesOf(uint64_t s) { return static_cast<int>((s >> 16) & 0xFFFF); }
inline int NextOf(uint64_t s) { return static_cast<int>(s & 0xFFFF); }

// Two by default: on a machine whose other processes keep every processor busy (this one's
// virtual processors under a shared load), each thread more adds to the worst frames, as a
// share one of them is stopped in holds the frame up; two halve the large draws and kept the
// worst frames as they were with one (bench/PanelBench.cpp, alternating runs at load 10-130).
int ThreadsWanted() {
  int want = static_cast<int>(std::min(2u, std::max(1u, std::thread::hardware_concurrency())));
  if (const char* v = std::getenv("ORBLINK_RENDER_THREADS"); v && *v) {
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    if (*end == '\0' && n >= 1 && n <= RowPool::kMaxThreads)
      want = static_cast<int>(n);
    else
      Log::Warning(std::string("ORBLINK_RENDER_THREADS=") + v + " is not a number from 1 to " +
                   std::to_string(RowPool::kMaxThreads) + "; drawing on " + std::to_string(want) + " threads");
  }
  return want;
}

}  // namespace

RowPool& RowPool::Shared() {
  static RowPool pool(ThreadsWanted());
  return pool;
}

RowPool::RowPool(int threads) {
#if !defined(ORBLINK_ROW_POOL_SERIAL)
  threads = std::clamp(threads, 1, kMaxThreads);
  for (int t = 1; t < threads; ++t) {
    try {
      helpers_.emplace_back([this, t] { Helper(t); });
    } catch (const std::system_error&) {
      break;  // no more threads: fewer draw
    }
  }
#else
  (void)threads;
#endif
}

RowPool::~RowPool() {
  {
    std::lock_guard lock(sleep_);
    stop_.store(true);
  }
  wake_.notify_all();
  for (std::thread& t : helpers_) t.join();
}

bool RowPool::Enable(bool on) { return enabled_.exchange(on, std::memory_order_relaxed); }

void RowPool::Run(int n, int mostShares, Fn fn, void* ctx) {
  assert(n > 0 && fn);
  if (helpers_.empty() || mostShares < 2 || !enabled() || busy_.exchange(true, std::memory_order_acquire)) {
    fn(ctx, 0, n, 0);
    return;
  }
  const int shares = std::min({mostShares, threads() * kSharesPerThread, n, 0xFFFF});
  fn_ = fn;
  ctx_ = ctx;
  n_ = n;
  shares_ = shares;
  pending_.store(shares, std::memory_order_relaxed);
  asker_.store(Cpu(), std::memory_order_relaxed);
  sharedOut_.fetch_add(1, std::memory_order_relaxed);
  const uint32_t op = ++op_;
  state_.store(uint64_t(op) << 32 | uint64_t(shares) << 16);  // publishes the fields above
  // One is woken here; each thread that wakes wakes the next while shares are left, so this
  // thread pays for one wake-up, not for all of them.
  if (sleepers_.load() > 0) {
    std::lock_guard lock(sleep_);
    wake_.notify_one();
  }
  Work(op, 0);
  // The shares other threads took: they are drawing them now. One that the system put on this
  // thread's processor can only finish once this thread sleeps.
  const auto until = std::chrono::steady_clock::now() + kWaitSpin;
  for (int spins = 0, left; (left = pending_.load(std::memory_order_acquire)) != 0;) {
    if (++spins % 64 != 0 || std::chrono::steady_clock::now() < until) Pause();
    else pending_.wait(left, std::memory_order_acquire);
  }
  busy_.store(false, std::memory_order_release);
}

void RowPool::Work(uint32_t op, int thread) {
  for (;;) {
    uint64_t s = state_.load(std::memory_order_acquire);
    do {
      if (OpOf(s) != op || NextOf(s) >= SharesOf(s)) return;
    } while (!state_.compare_exchange_weak(s, s + 1, std::memory_order_acq_rel, std::memory_order_acquire));
    // The share is ours, so the operation stays in hand (and its fields as they are) until it
    // is done.
    const int k = NextOf(s);
    const int64_t first = int64_t(k) * n_ / shares_, last = int64_t(k + 1) * n_ / shares_;
    if (first < last) fn_(ctx_, static_cast<int>(first), static_cast<int>(last), thread);
    if (pending_.fetch_sub(1, std::memory_order_release) == 1) pending_.notify_one();
  }
}

void RowPool::Wake() {
  if (helpers_.empty() || !enabled() || sleepers_.load() == 0) return;
  std::lock_guard lock(sleep_);
  alarm_.fetch_add(1);
  wake_.notify_one();
}

void RowPool::Helper(int thread) {
  uint32_t seen = 0, alarm = 0;
  for (;;) {
    // A thread on the asking thread's processor would only take turns with it: it sleeps at
    // once, and the system wakes it where a processor is free.
    bool fresh = false;
    if (Cpu() != asker_.load(std::memory_order_relaxed) || Cpu() < 0) {
      const auto until = std::chrono::steady_clock::now() + kSpin;
      for (int spins = 0; !(fresh = OpOf(state_.load(std::memory_order_acquire)) != seen);) {
        if (stop_.load(std::memory_order_relaxed)) return;
        Pause();
        if (++spins % 64 == 0 && std::chrono::steady_clock::now() > until) break;
      }
    }
    if (!fresh) {
      std::unique_lock lock(sleep_);
      sleepers_.fetch_add(1);
      while (!stop_.load() && OpOf(state_.load()) == seen && alarm_.load() == alarm) wake_.wait(lock);
      sleepers_.fetch_sub(1);
      if (stop_.load()) return;
      alarm = alarm_.load();
    }
    const uint64_t s = state_.load(std::memory_order_acquire);
    // Woken to look for work, or for an operation with shares left: the next sleeper too.
    if ((OpOf(s) == seen || NextOf(s) + 1 < SharesOf(s)) && sleepers_.load() > 0) {
      std::lock_guard lock(sleep_);
      wake_.notify_one();
    }
    if (OpOf(s) == seen) continue;
    seen = OpOf(s);
    Work(seen, thread);
  }
}

}  // namespace engine
