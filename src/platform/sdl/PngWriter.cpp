#include "platform/sdl/PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "platform/sdl/PngErrors.h"

namespace engine {

bool WritePng(const std::string& path, const uint32_t* argb, int width, int height, int stride,
              std::string& error) {
  if (!argb || width <= 0 || height <= 0 || stride < width) {
    error = "no pixels to write";
    return false;
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "cannot open the file for writing";
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, png_errors::OnError, png_errors::OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    if (png) png_destroy_write_struct(&png, nullptr);
    std::fclose(f);
    error = "libpng cannot start";
    return false;
  }
  // Declared before setjmp so a longjmp out of libpng leaves nothing half-built.
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  bool ok = false;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    // A native ARGB8888 value is stored B, G, R, A on a little-endian machine.
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "ARGB8888 rows are read as BGRA bytes");
    png_set_bgr(png);
    for (int y = 0; y < height; ++y)
      rows[static_cast<size_t>(y)] =
          reinterpret_cast<png_bytep>(const_cast<uint32_t*>(argb + static_cast<size_t>(y) * static_cast<size_t>(stride)));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  if (std::fclose(f) != 0 && ok) {
    error = "cannot finish writing the file";
    ok = false;
  }
  return ok;
}

}  // namespace engine
