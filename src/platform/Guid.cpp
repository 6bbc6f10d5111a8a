/*
 * Draws 16 random bytes, stamps the UUID version and variant bits on them and spells them as
 * hexadecimal text. The finished text then passes through the installed filter, if there is one,
 * whose answer is what the caller gets.
 */
#include "platform/Guid.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>

namespace engine {
namespace {

// Each step can be undone, so different inputs always give different outputs.
uint64_t Mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// Only used when the platform has no entropy device: time, an address and a counter still keep
// ids of one process apart and make collisions between installs unlikely.
void FallbackBytes(uint8_t (&b)[16]) {
  static std::atomic<uint64_t> counter{0};
  uint64_t a = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  uint64_t c = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  uint64_t hi = Mix(a ^ reinterpret_cast<uintptr_t>(&counter) ^ (counter.fetch_add(1) << 32));
  uint64_t lo = Mix(c + 0x9e3779b97f4a7c15ULL * (counter.fetch_add(1) + 1));
  for (int i = 0; i < 8; ++i) {
    b[i] = static_cast<uint8_t>(hi >> (8 * i));
    b[8 + i] = static_cast<uint8_t>(lo >> (8 * i));
  }
}

std::function<std::string(std::string)>& Filter() {
  static std::function<std::string(std::string)> f;
  return f;
}

}  // namespace

void SetGuidFilter(std::function<std::string(std::string)> filter) { Filter() = std::move(filter); }

std::string NewGuid() {
  uint8_t b[16];
  try {
    std::random_device rd;
    for (int i = 0; i < 16; i += 4) {
      uint32_t w = rd();
      for (int k = 0; k < 4; ++k) b[i + k] = static_cast<uint8_t>(w >> (8 * k));
    }
  } catch (...) {
    // Overwrites all 16 bytes, so a device that fails partway leaves no half-filled id.
    FallbackBytes(b);
  }
  // Only the high bits change: 0xff becomes 0x4f here and 0xbf below, so digit 12 is '4' and digit
  // 16 is one of 8, 9, a, b.
  b[6] = static_cast<uint8_t>((b[6] & 0x0f) | 0x40);  // version 4
  b[8] = static_cast<uint8_t>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
  static const char kHex[] = "0123456789abcdef";
  std::string s(32, '0');
  for (int i = 0; i < 16; ++i) {
    s[2 * i] = kHex[b[i] >> 4];
    s[2 * i + 1] = kHex[b[i] & 0x0f];
  }
  return Filter() ? Filter()(std::move(s)) : s;
}

}  // namespace engine
