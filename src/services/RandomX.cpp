/*
 * Draws a random number from a fresh, GUID-seeded generator on each call, unless a test has fixed
 * the value.
 */
#include "services/RandomX.h"

#include <cassert>
#include <functional>
#include <random>
#include <string>

#include "platform/Guid.h"

namespace Orvane {

namespace {
bool fixed = false;
double fixedValue = 0;
}  // namespace

int32_t RandomX::GetRandomSeedbyGuid() {
  // The cast keeps the low 32 bits of the hash, so the seed may be negative.
  return static_cast<int32_t>(std::hash<std::string>{}(engine::NewGuid()));
}

double RandomX::NextDouble() {
  if (fixed) return fixedValue;
  std::mt19937 gen(static_cast<uint32_t>(GetRandomSeedbyGuid()));
  return std::uniform_real_distribution<double>(0.0, 1.0)(gen);
}

void RandomX::Fix(double value) {
  assert(value >= 0 && value < 1);
  fixed = true;
  fixedValue = value;
}
void RandomX::Unfix() { fixed = false; }

}  // namespace Orvane
