#pragma once
// Images read by libpng straight into ARGB8888 rows. SDL_image decodes into a surface of the
// file's byte order that the renderer then converts: twice the memory and a copy for every
// image, which on a full-screen background is a good part of a scene's first frame. Nothing
// here calls SDL, so a scene's images can be decoded on several threads at once into surfaces
// made beforehand.
#include <string>

namespace engine {

struct PngShape {
  int w = 0, h = 0;
  // 8-bit RGB or RGBA (every shipped image): what ReadPlainPng reads. Other kinds go through
  // SDL_image as before.
  bool plain = false;
};

// The size and kind from the file's header; false (with `error`) when it is no PNG.
bool ReadPngShape(const std::string& path, PngShape& shape, std::string& error);

enum class PngRead { Done, OtherKind, Failed };
// Decodes a plain PNG of `shape` into `shape.h` rows `pitch` bytes apart. OtherKind for a file
// ReadPngShape could not tell from its header is not plain (a transparency chunk); Failed with
// `error` for a damaged or changed file, when the rows may hold part of the image.
PngRead ReadPlainPng(const std::string& path, const PngShape& shape, void* pixels, int pitch, std::string& error);

}  // namespace engine
