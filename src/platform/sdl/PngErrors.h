#pragma once
// libpng's error and warning handlers for the PNG reader and writer: an error is kept in the
// std::string given to png_create_*_struct as its error pointer and ends the call through the
// setjmp the caller set; warnings (ancillary chunks, gamma notes) are dropped.
#include <png.h>

#include <csetjmp>
#include <string>

namespace engine::png_errors {

inline void OnError(png_structp png, png_const_charp msg) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  if (error) *error = msg ? msg : "libpng error";
  std::longjmp(png_jmpbuf(png), 1);
}
inline void OnWarning(png_structp, png_const_charp) {}

}  // namespace engine::png_errors
