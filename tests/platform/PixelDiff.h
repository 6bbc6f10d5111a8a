#pragma once
// How far two rendered frames are apart: the largest difference of any channel of any pixel
// (256 when they cannot be compared).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

inline int WorstChannelDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size() || a.empty()) return 256;
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i)
    for (int sh = 0; sh < 32; sh += 8)
      worst = std::max(worst, std::abs(static_cast<int>((a[i] >> sh) & 0xFF) - static_cast<int>((b[i] >> sh) & 0xFF)));
  return worst;
}
