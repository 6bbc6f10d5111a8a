#include "platform/sdl/PngWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Below this many rows a strip is not worth a thread of its own.
constexpr int kMinStripRows = 64;
constexpr int kMaxStrips = 4;

void Put32(uint8_t* out, uint32_t v) {
  out[0] = uint8_t(v >> 24), out[1] = uint8_t(v >> 16), out[2] = uint8_t(v >> 8), out[3] = uint8_t(v);
}

// One chunk straight to the file: length, type, its data given in pieces (so the zlib header
// and checksum need not be copied in front of or behind a strip), and the CRC of type and data.
bool WriteChunk(FILE* f, const char (&type)[5], std::initializer_list<std::span<const uint8_t>> data) {
  size_t size = 0;
  for (const auto& d : data) size += d.size();
  assert(size <= 0x7fffffffu && "a PNG chunk holds at most 2^31 - 1 bytes");
  uint8_t word[4];
  Put32(word, static_cast<uint32_t>(size));
  bool ok = std::fwrite(word, 1, 4, f) == 4 && std::fwrite(type, 1, 4, f) == 4;
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  for (const auto& d : data) {
    if (d.empty()) continue;
    crc = crc32(crc, d.data(), static_cast<uInt>(d.size()));
    ok = ok && std::fwrite(d.data(), 1, d.size(), f) == d.size();
  }
  Put32(word, static_cast<uint32_t>(crc));
  return ok && std::fwrite(word, 1, 4, f) == 4;
}

bool AllOpaque(const uint32_t* argb, int width, int height, int stride) {
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = argb + static_cast<size_t>(y) * static_cast<size_t>(stride);
    uint32_t all = 0xffffffffu;
    for (int x = 0; x < width; ++x) all &= row[x];
    if ((all >> 24) != 0xff) return false;
  }
  return true;
}

struct Strip {
  std::vector<uint8_t> deflated;  // raw deflate, ending on a byte boundary (or the final block)
  uLong adler = 0;                // of this strip's filtered bytes alone
  size_t filteredSize = 0;
  bool ok = false;
};

// Deflates what `z` is given into `out`, growing it as needed; false on a zlib error.
bool Pump(z_stream& z, std::vector<uint8_t>& out, size_t& used, int flush) {
  for (;;) {
    if (used == out.size()) out.resize(std::max<size_t>(out.size() * 2, 64 * 1024));
    z.next_out = out.data() + used;
    z.avail_out = static_cast<uInt>(out.size() - used);
    const int r = deflate(&z, flush);
    used = out.size() - z.avail_out;
    if (r == Z_STREAM_END) return true;
    if (r != Z_OK && r != Z_BUF_ERROR) return false;
    // Done with this input (and, for a flush, with its output) once zlib left room unused.
    if (z.avail_in == 0 && z.avail_out > 0 && flush != Z_FINISH) return true;
  }
}

// Filters rows [y0, y1) with SUB (each byte less the same channel of the pixel before it, the
// one filter that needs no other row, so strips stand alone) and deflates them, a few rows at
// a time so no filtered copy of the picture is ever held. A strip that is not the last ends
// with a sync flush: the streams of consecutive strips then join into one.
void DeflateStrip(const uint32_t* argb, int width, int stride, int y0, int y1, bool alpha, bool last, Strip& s) {
  constexpr int kRowsAtOnce = 8;
  const size_t bpp = alpha ? 4 : 3;
  const size_t rowBytes = 1 + static_cast<size_t>(width) * bpp;
  std::vector<uint8_t> filtered(rowBytes * kRowsAtOnce);
  z_stream z{};
  // Level 1: on a game frame (large flat and gradient areas) several times faster than the
  // default for a file a little larger, and a screenshot is written while the player waits.
  if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
  s.adler = adler32(0, nullptr, 0);
  size_t used = 0;
  bool ok = true;
  for (int y = y0; y < y1 && ok;) {
    const int n = std::min(kRowsAtOnce, y1 - y);
    uint8_t* o = filtered.data();
    for (int r = 0; r < n; ++r, ++y) {
      const uint32_t* row = argb + static_cast<size_t>(y) * static_cast<size_t>(stride);
      *o++ = 1;  // SUB
      uint32_t before = 0;
      for (int x = 0; x < width; ++x) {
        const uint32_t v = row[x];
        o[0] = uint8_t((v >> 16) - (before >> 16));
        o[1] = uint8_t((v >> 8) - (before >> 8));
        o[2] = uint8_t(v - before);
        if (alpha) o[3] = uint8_t((v >> 24) - (before >> 24));
        o += bpp;
        before = v;
      }
    }
    const size_t size = static_cast<size_t>(o - filtered.data());
    s.adler = adler32(s.adler, filtered.data(), static_cast<uInt>(size));
    s.filteredSize += size;
    z.next_in = filtered.data();
    z.avail_in = static_cast<uInt>(size);
    ok = Pump(z, s.deflated, used, Z_NO_FLUSH);
  }
  ok = ok && Pump(z, s.deflated, used, last ? Z_FINISH : Z_SYNC_FLUSH);
  deflateEnd(&z);
  s.deflated.resize(used);
  s.ok = ok;
}

}  // namespace

bool WritePng(const std::string& path, const uint32_t* argb, int width, int height, int stride,
              std::string& error) {
  if (!argb || width <= 0 || height <= 0 || stride < width) {
    error = "no pixels to write";
    return false;
  }
  const bool alpha = !AllOpaque(argb, width, height, stride);

  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const int strips = std::clamp(std::min(height / kMinStripRows, int(cores)), 1, kMaxStrips);
  const int rowsPerStrip = (height + strips - 1) / strips;
  std::vector<Strip> parts(static_cast<size_t>(strips));
  {
    std::vector<std::thread> helpers;
    for (int i = 0; i < strips; ++i) {
      const int y0 = i * rowsPerStrip, y1 = std::min(height, y0 + rowsPerStrip);
      const bool last = i == strips - 1;
      Strip& s = parts[static_cast<size_t>(i)];
      if (last)
        DeflateStrip(argb, width, stride, y0, y1, alpha, last, s);
      else
        helpers.emplace_back(DeflateStrip, argb, width, stride, y0, y1, alpha, last, std::ref(s));
    }
    for (auto& t : helpers) t.join();
  }
  for (const Strip& s : parts)
    if (!s.ok) {
      error = "zlib could not compress the picture";
      return false;
    }

  // 8 bits a channel, RGB (2) or RGBA (6), deflate, adaptive filtering, no interlace.
  uint8_t ihdr[13] = {0, 0, 0, 0, 0, 0, 0, 0, 8, uint8_t(alpha ? 6 : 2), 0, 0, 0};
  Put32(ihdr, static_cast<uint32_t>(width));
  Put32(ihdr + 4, static_cast<uint32_t>(height));

  // The strips' deflate streams, joined, inside one zlib stream: its two header bytes (deflate,
  // 32 KB window, fastest) in the first strip's chunk, then the data, then the checksum of all
  // filtered bytes in the last one's.
  uLong adler = parts[0].adler;
  for (size_t i = 1; i < parts.size(); ++i)
    adler = adler32_combine(adler, parts[i].adler, static_cast<z_off_t>(parts[i].filteredSize));
  static constexpr uint8_t kZlibHead[2] = {0x78, 0x01};
  uint8_t check[4];
  Put32(check, static_cast<uint32_t>(adler));

  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "cannot open the file for writing";
    return false;
  }
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  bool ok = std::fwrite(kSignature, 1, 8, f) == 8 && WriteChunk(f, "IHDR", {ihdr});
  for (size_t i = 0; i < parts.size() && ok; ++i) {
    const std::span<const uint8_t> none;
    ok = WriteChunk(f, "IDAT",
                    {i == 0 ? std::span<const uint8_t>(kZlibHead) : none, parts[i].deflated,
                     i + 1 == parts.size() ? std::span<const uint8_t>(check) : none});
  }
  ok = ok && WriteChunk(f, "IEND", {});
  if (!ok) error = "cannot write the file";
  if (std::fclose(f) != 0 && ok) {
    error = "cannot finish writing the file";
    ok = false;
  }
  return ok;
}

}  // namespace engine
