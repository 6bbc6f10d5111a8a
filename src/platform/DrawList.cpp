/*
 * Interns texture paths as small ids and appends draw commands in drawing order. Rectangles, lines
 * and rotated quads are reduced to four corners, then to six vertices, and end in AddTriangles,
 * which extends the last command or opens a new one. Text and clip changes are commands of their
 * own and so end a run of triangles.
 */
#include "platform/DrawList.h"

#include <unordered_map>

namespace engine {

namespace {
struct Table {
  std::vector<std::string> paths;
  std::unordered_map<std::string, TextureId> ids;
};
Table& table() {
  static Table t;
  return t;
}
const std::string kEmpty;
}  // namespace

TextureId TextureRegistry::Id(const std::string& path) {
  if (path.empty()) return kNoTexture;
  auto& t = table();
  auto it = t.ids.find(path);
  if (it != t.ids.end()) return it->second;
  // The next free index becomes the id, so entries must never be removed or reordered.
  TextureId id = static_cast<TextureId>(t.paths.size());
  t.paths.push_back(path);
  t.ids.emplace(path, id);
  return id;
}

// The reference may point into the table's vector, so a later Id call that adds a path can
// invalidate it.
const std::string& TextureRegistry::Path(TextureId id) {
  auto& t = table();
  if (id < 0 || static_cast<size_t>(id) >= t.paths.size()) return kEmpty;
  return t.paths[static_cast<size_t>(id)];
}

size_t TextureRegistry::Count() { return table().paths.size(); }

void DrawList::AddTriangles(TextureId texture, const DrawVertex* v, uint32_t count) {
  if (count == 0) return;
  // Two quads in a row with one texture become one command of 12 vertices. With a PushClip between
  // them they stay two commands of 6, so the clip touches only the second.
  if (!commands.empty()) {
    DrawCommand& last = commands.back();
    if (last.kind == DrawCommand::Kind::Triangles && last.texture == texture &&
        last.firstVertex + last.vertexCount == vertices.size()) {
      vertices.insert(vertices.end(), v, v + count);
      last.vertexCount += count;
      return;
    }
  }
  DrawCommand c;
  c.kind = DrawCommand::Kind::Triangles;
  c.texture = texture;
  c.firstVertex = static_cast<uint32_t>(vertices.size());
  c.vertexCount = count;
  vertices.insert(vertices.end(), v, v + count);
  commands.push_back(std::move(c));
}

void DrawList::AddQuadCorners(TextureId texture, const Vector2 p[4], Color color, Vector2 uv0,
                              Vector2 uv1) {
  // uv0 is the top-left texel, so the bottom corners take uv1.y.
  DrawVertex bl{p[0], {uv0.x, uv1.y}, color}, br{p[1], {uv1.x, uv1.y}, color},
      tr{p[2], {uv1.x, uv0.y}, color}, tl{p[3], {uv0.x, uv0.y}, color};
  DrawVertex v[6] = {bl, br, tr, bl, tr, tl};
  AddTriangles(texture, v, 6);
}

void DrawList::AddQuad(TextureId texture, Vector2 c, Vector2 size, float rotationDeg, Color color,
                       Vector2 uv0, Vector2 uv1) {
  float hw = size.x * .5f, hh = size.y * .5f;
  // Corners are laid out around the origin so that the rotation turns the quad about its own
  // centre. For size (4, 2) and 90 degrees, corner (2, 1) goes to (-1, 2), counter-clockwise with
  // y up.
  Vector2 p[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
  if (rotationDeg != 0) {
    float s = std::sin(rotationDeg * kDeg2Rad), co = std::cos(rotationDeg * kDeg2Rad);
    for (auto& q : p) q = {q.x * co - q.y * s, q.x * s + q.y * co};
  }
  for (auto& q : p) q += c;
  AddQuadCorners(texture, p, color, uv0, uv1);
}

void DrawList::AddRect(Rect r, Color color) {
  Vector2 p[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
  AddQuadCorners(kNoTexture, p, color);
}

void DrawList::AddLine(Vector2 a, Vector2 b, float width, Color color, TextureId texture) {
  Vector2 d = b - a;
  float len = d.Length();
  if (len < 1e-4f) return;
  // Half the width, at right angles to the line: from (0, 0) to (10, 0) with width 2, n is (0, 1)
  // and the quad spans y from -1 to 1. The length check above keeps the division away from zero.
  Vector2 n{-d.y / len * width * .5f, d.x / len * width * .5f};
  Vector2 p[4] = {a - n, b - n, b + n, a + n};
  AddQuadCorners(texture, p, color);
}

void DrawList::AddText(const DrawCommand& text) {
  DrawCommand c = text;
  c.kind = DrawCommand::Kind::Text;
  commands.push_back(std::move(c));
}

void DrawList::PushClip(Rect r) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::PushClip;
  c.rect = r;
  commands.push_back(std::move(c));
}

void DrawList::PopClip() {
  DrawCommand c;
  c.kind = DrawCommand::Kind::PopClip;
  commands.push_back(std::move(c));
}

}  // namespace engine
