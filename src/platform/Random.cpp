#include "platform/Random.h"

#include <chrono>

namespace engine {
namespace {

// xoshiro256** keeps a 256-bit state; splitmix64 spreads any seed (including 0) over it,
// because xoshiro must never start from an all-zero state.
struct State {
  uint64_t s[4] = {0, 0, 0, 0};
  bool seeded = false;
};
State g_state;

uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

inline uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

void Seed(uint64_t seed) {
  uint64_t x = seed;
  for (auto& w : g_state.s) w = SplitMix64(x);
  g_state.seeded = true;
}

uint64_t Next() {
  if (!g_state.seeded) {
    // Unseeded play should differ between runs; tests and replays call InitState first.
    auto t = std::chrono::system_clock::now().time_since_epoch().count();
    auto m = std::chrono::steady_clock::now().time_since_epoch().count();
    Seed(static_cast<uint64_t>(t) ^ (static_cast<uint64_t>(m) << 1));
  }
  uint64_t* s = g_state.s;
  const uint64_t result = Rotl(s[1] * 5, 7) * 9;
  const uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 45);
  return result;
}

}  // namespace

void Random::InitState(uint64_t seed) { Seed(seed); }

uint64_t Random::NextUInt64() { return Next(); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The span fits 32 bits even for [INT_MIN, INT_MAX). Lemire's multiply-and-reject gives an
  // unbiased draw with only 64-bit arithmetic (no __int128 needed on wasm32).
  const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  uint64_t m = static_cast<uint64_t>(static_cast<uint32_t>(Next() >> 32)) * span;
  uint32_t low = static_cast<uint32_t>(m);
  if (low < span) {
    const uint32_t threshold = static_cast<uint32_t>(-span) % span;
    while (low < threshold) {
      m = static_cast<uint64_t>(static_cast<uint32_t>(Next() >> 32)) * span;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(m >> 32));
}

float Random::value() {
  // 24 random bits over 2^24 - 1: every result is exact in a float and 1.0 is reachable.
  return static_cast<float>(Next() >> 40) / 16777215.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
  const float v = value();
  float r = minInclusive + (maxInclusive - minInclusive) * v;
  // Rounding can step just past the far bound; clamp so the promise of [a, b] holds.
  const float lo = minInclusive < maxInclusive ? minInclusive : maxInclusive;
  const float hi = minInclusive < maxInclusive ? maxInclusive : minInclusive;
  if (r < lo) r = lo;
  if (r > hi) r = hi;
  return r;
}

}  // namespace engine
