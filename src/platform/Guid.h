#pragma once
// Identifiers for players and records. Drawn from the system's entropy, never from the seeded
// game Random, so seeding a replay cannot hand two installs the same id.
#include <functional>
#include <string>

namespace engine {
// 32 lowercase hexadecimal digits, shaped as a version-4 UUID without dashes.
std::string NewGuid();
// Sees every id NewGuid draws and answers the id it hands out: a recording notes them, a
// replay hands out the recorded ones again. None: the drawn id as it is.
void SetGuidFilter(std::function<std::string(std::string drawn)> filter);
}  // namespace engine
