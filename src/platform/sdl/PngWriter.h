#pragma once
// Screenshots as PNG through libpng, tuned for speed: zlib level 1 and the SUB filter only.
// On a game frame (large flat and gradient areas) that is several times faster than the
// defaults for a file a little larger, and a screenshot is written while the player waits.
#include <cstdint>
#include <string>

namespace engine {

// Writes `height` rows of `width` ARGB8888 pixels (native 32-bit values, rows `stride` pixels
// apart) as an 8-bit RGBA PNG. False with `error` set when the file cannot be written.
bool WritePng(const std::string& path, const uint32_t* argb, int width, int height, int stride,
              std::string& error);

}  // namespace engine
