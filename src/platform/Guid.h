#pragma once
// Identifiers for players and records. Drawn from the system's entropy, never from the seeded
// game Random, so seeding a replay cannot hand two installs the same id.
#include <string>

namespace engine {
// 32 lowercase hexadecimal digits, shaped as a version-4 UUID without dashes.
std::string NewGuid();
}  // namespace engine
