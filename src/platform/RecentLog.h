#pragma once
// The logs the local stand-ins keep of what they were sent (tests, the dump and the replay read
// them). A long run (a soak, hours of play in the window) must not grow them without bound: past
// `max` entries the oldest half goes at once, one move per max/2 appends rather than one per
// append. Readers see at least the newest max/2 entries.
#include <cstddef>
#include <vector>

namespace engine {

inline constexpr std::size_t kRecentLogMax = 20000;

template <class T>
void KeepRecent(std::vector<T>& log, std::size_t max = kRecentLogMax) {
  if (log.size() > max) log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(max / 2));
}

}  // namespace engine
