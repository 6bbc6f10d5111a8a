#pragma once
// Screenshots as PNG, tuned for speed: zlib level 1, the SUB filter only, RGB when every
// pixel is opaque, and strips of rows compressed on several threads. libpng compresses on one
// thread, which was most of a screenshot run; the file's framing is a few bytes around zlib's
// output, written here.
#include <cstdint>
#include <string>

namespace engine {

// Writes `height` rows of `width` ARGB8888 pixels (native 32-bit values, rows `stride` pixels
// apart) as an 8-bit PNG: RGB when every pixel is opaque, else RGBA. False with `error` set
// when the file cannot be written.
bool WritePng(const std::string& path, const uint32_t* argb, int width, int height, int stride,
              std::string& error);

}  // namespace engine
