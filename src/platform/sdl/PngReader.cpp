/*
 * Loads PNG images in two steps. The first parses the fixed-position header bytes by hand, without
 * libpng, so the caller can learn the size and make room for the pixels. The second opens the file
 * again, checks through libpng that it still matches that shape, and decodes straight into the
 * caller's rows. Errors inside libpng jump back to the decoder's setjmp and leave through the same
 * cleanup as success.
 */
#include "platform/sdl/PngReader.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <csetjmp>
#include <vector>

#include "platform/sdl/PngErrors.h"

namespace engine {

namespace {

// Each byte is widened before its shift, as a plain int would overflow for a top byte of 0x80 or
// more. Bytes 0, 0, 4, 0 give 1024.
uint32_t BigEndian32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Images past this side are refused rather than allocated.
constexpr uint32_t kMaxSide = 16384;
}  // namespace

bool ReadPngShape(const std::string& path, PngShape& shape, std::string& error) {
  // The signature, then the IHDR chunk, which the format puts first.
  unsigned char head[8 + 8 + 13];
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot open the file";
    return false;
  }
  size_t got = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The chunk type sits at 12, after the 8-byte signature and a 4-byte length; width, height,
  // depth and colour type follow from 16. A file shorter than 29 bytes fails here too.
  if (got != sizeof head || std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) {
    error = "not a PNG file";
    return false;
  }
  const uint32_t w = BigEndian32(head + 16), h = BigEndian32(head + 20);
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) {
    error = "image size " + std::to_string(w) + "x" + std::to_string(h) + " out of range";
    return false;
  }
  const int depth = head[24], type = head[25];
  shape.w = static_cast<int>(w);
  shape.h = static_cast<int>(h);
  shape.plain = depth == 8 && (type == PNG_COLOR_TYPE_RGB || type == PNG_COLOR_TYPE_RGB_ALPHA);
  return true;
}

PngRead ReadPlainPng(const std::string& path, const PngShape& shape, void* pixels, int pitch, std::string& error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot open the file";
    return PngRead::Failed;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, png_errors::OnError, png_errors::OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    if (png) png_destroy_read_struct(&png, nullptr, nullptr);
    std::fclose(f);
    error = "libpng cannot start";
    return PngRead::Failed;
  }
  // Declared before setjmp so a longjmp out of libpng leaves nothing half-built.
  std::vector<png_bytep> rows;
  // Volatile, since a plain local changed after setjmp is indeterminate after a longjmp.
  volatile PngRead result = PngRead::Failed;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_read_info(png, info);
    const int type = png_get_color_type(png, info);
    // `pixels` was sized from `shape`, so a larger image would be written past its end.
    if (png_get_image_width(png, info) != static_cast<png_uint_32>(shape.w) ||
        png_get_image_height(png, info) != static_cast<png_uint_32>(shape.h)) {
      error = "the file changed while it was read";
    } else if (png_get_bit_depth(png, info) != 8 || (type != PNG_COLOR_TYPE_RGB && type != PNG_COLOR_TYPE_RGB_ALPHA) ||
               png_get_valid(png, info, PNG_INFO_tRNS)) {
      result = PngRead::OtherKind;
    } else {
      // A native ARGB8888 value is stored B, G, R, A on a little-endian machine.
      static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "ARGB8888 rows are written as BGRA bytes");
      png_set_bgr(png);
      // RGB pixels grow to four bytes, with 0xFF as opaque alpha after B, G, R.
      if (type == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
      png_set_interlace_handling(png);
      png_read_update_info(png, info);
      rows.resize(static_cast<size_t>(shape.h));
      for (int y = 0; y < shape.h; ++y)
        rows[static_cast<size_t>(y)] = static_cast<png_bytep>(pixels) + static_cast<size_t>(y) * static_cast<size_t>(pitch);
      png_read_image(png, rows.data());
      png_read_end(png, nullptr);
      result = PngRead::Done;
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return result;
}

}  // namespace engine
