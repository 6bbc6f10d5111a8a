#pragma once
// Rendering is data: every frame the scene is flattened into this list, already in draw order,
// and a backend (SDL renderer, offscreen PNG, nothing at all) turns it into pixels.
// Coordinates are screen pixels with the origin at the bottom-left and y up, the same as the
// pointer; backends flip to their own convention.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace engine {

// Sprites are named by resource path without extension ("Sprites/Ball/blue"). The id is an
// index into a process-wide table so that draw commands stay small and comparisons cheap.
using TextureId = int32_t;
constexpr TextureId kNoTexture = -1;  // untextured: vertex colours only

struct TextureRegistry {
  static TextureId Id(const std::string& path);   // interns the path
  static const std::string& Path(TextureId id);   // "" for kNoTexture or unknown ids
  static size_t Count();
};

struct DrawVertex {
  Vector2 pos;   // screen pixels, y up
  Vector2 uv;    // 0..1 within the texture, v = 0 at the top of the image
  Color color;   // multiplied with the texel
};

enum class TextAlign : uint8_t {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

struct DrawCommand {
  enum class Kind : uint8_t { Triangles, Text, PushClip, PopClip };
  Kind kind = Kind::Triangles;
  // Triangles: a range of the list's vertices, three per triangle.
  TextureId texture = kNoTexture;
  uint32_t firstVertex = 0;
  uint32_t vertexCount = 0;
  // Text: laid out by the backend inside rect (screen pixels, y up) with the alignment.
  // fontSize is in screen pixels (already scaled from the canvas).
  std::string text;
  float fontSize = 0;
  Color color;
  TextAlign align = TextAlign::MiddleCenter;
  bool outline = false;
  Color outlineColor;
  float outlineWidth = 0;
  bool wrap = true;
  // Text and PushClip: the rectangle. Clips nest; a backend intersects them.
  Rect rect;
};

struct DrawList {
  int width = 0, height = 0;  // screen size in pixels
  Color clearColor{0.05f, 0.05f, 0.12f, 1};
  std::vector<DrawVertex> vertices;
  std::vector<DrawCommand> commands;

  void Clear() { vertices.clear(); commands.clear(); }
  // Appends triangles, merging with the previous command when the texture matches so a
  // backend issues few geometry calls.
  void AddTriangles(TextureId texture, const DrawVertex* v, uint32_t count);
  // A rotated, scaled, tinted textured quad. uv0/uv1: top-left and bottom-right texture coords.
  void AddQuad(TextureId texture, Vector2 center, Vector2 size, float rotationDeg, Color color,
               Vector2 uv0 = {0, 0}, Vector2 uv1 = {1, 1});
  // A quad given by its four corners (bottom-left, bottom-right, top-right, top-left).
  void AddQuadCorners(TextureId texture, const Vector2 corners[4], Color color,
                      Vector2 uv0 = {0, 0}, Vector2 uv1 = {1, 1});
  void AddRect(Rect r, Color color) ;  // untextured filled rectangle
  void AddLine(Vector2 a, Vector2 b, float width, Color color, TextureId texture = kNoTexture);
  void AddText(const DrawCommand& text);
  void PushClip(Rect r);
  void PopClip();
};

}  // namespace engine
