/*
 * Turns images and texts into entries of a DrawList. The rectangle passed to Emit is already in
 * screen pixels with y up, and alphaMul carries the fading of the groups above. Image::Emit fades
 * the colour, fits the sprite's aspect, then takes one path: nine patches, a whole quad, a cropped
 * quad or a triangle fan. Text only fills in a command and leaves the glyphs to the draw list.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

// One canvas unit per sprite pixel. sizeDelta is added to the anchors' span, so the result is the
// sprite's size only when both anchors coincide.
void Image::SetNativeSize() {
  if (!sprite) return;
  if (auto* rt = rectTransform()) rt->sizeDelta = {float(sprite.width), float(sprite.height)};
}

namespace {
// Flips y, because rectangles grow upward while v = 0 is the image top: the bottom edge gives v =
// 1. The rectangle must have a non-zero size.
Vector2 UvAt(Rect r, Vector2 p) { return {(p.x - r.x) / r.w, 1.f - (p.y - r.y) / r.h}; }

// The point where a ray from the rectangle's centre at `angle` (radians, 0 = up, clockwise)
// leaves the rectangle.
Vector2 EdgePoint(Rect r, float angle) {
  Vector2 c{r.x + r.w * .5f, r.y + r.h * .5f};
  float dx = std::sin(angle), dy = std::cos(angle);
  // The ray leaves at the nearer of the two sides. A direction parallel to a side gets a huge
  // distance instead of a division by zero: in a 200×100 rectangle at angle 0, tx is 1e30 and ty
  // is 50, so the point lies 50 above the centre.
  float tx = std::fabs(dx) > 1e-6f ? (r.w * .5f) / std::fabs(dx) : 1e30f;
  float ty = std::fabs(dy) > 1e-6f ? (r.h * .5f) / std::fabs(dy) : 1e30f;
  float t = std::min(tx, ty);
  return {c.x + dx * t, c.y + dy * t};
}
}  // namespace

void Image::Emit(DrawList& out, Rect r, float rotationDeg, float canvasScale, float alphaMul) const {
  Color c = color;
  c.a *= alphaMul;
  // Dropping empty rectangles here also protects the divisions by r.w and r.h below.
  if (c.a <= 0.f || r.w <= 0 || r.h <= 0) return;
  TextureId tex = sprite ? sprite.texture : kNoTexture;
  if (preserveAspect && sprite && sprite.width > 0 && sprite.height > 0) {
    float aspect = float(sprite.width) / float(sprite.height);
    // Too wide a rectangle keeps its height and is centred: a 2:1 sprite in 300×100 becomes 200
    // wide, moved in by 50.
    if (r.w / r.h > aspect) {
      float w = r.h * aspect;
      r = {r.x + (r.w - w) * .5f, r.y, w, r.h};
    } else {
      float h = r.w / aspect;
      r = {r.x, r.y + (r.h - h) * .5f, r.w, h};
    }
  }
  Vector2 center{r.x + r.w * .5f, r.y + r.h * .5f};
  if (type == Type::Sliced && sprite && sprite.width > 0 && sprite.height > 0) {
    EmitSliced(out, r, canvasScale, c);
    return;
  }
  // A sliced image without a sprite also ends up here, as a plain rectangle.
  if (type != Type::Filled || fillAmount >= 1.f) {
    out.AddQuad(tex, center, {r.w, r.h}, rotationDeg, c);
    return;
  }
  float f = Clamp01(fillAmount);
  if (f <= 0) return;
  if (fillMethod == FillMethod::Horizontal) {
    float w = r.w * f;
    // The image is cropped, not squeezed: at a quarter of 200 from the right, the part starts at
    // 150 and u runs from 0.75 to 1.
    Rect part = fillOrigin == 0 ? Rect{r.x, r.y, w, r.h} : Rect{r.x + r.w - w, r.y, w, r.h};
    Vector2 uv0 = UvAt(r, {part.x, part.y + part.h}), uv1 = UvAt(r, {part.x + part.w, part.y});
    out.AddQuad(tex, {part.x + part.w * .5f, part.y + part.h * .5f}, {part.w, part.h}, rotationDeg, c, uv0, uv1);
    return;
  }
  if (fillMethod == FillMethod::Vertical) {
    float h = r.h * f;
    Rect part = fillOrigin == 0 ? Rect{r.x, r.y, r.w, h} : Rect{r.x, r.y + r.h - h, r.w, h};
    Vector2 uv0 = UvAt(r, {part.x, part.y + part.h}), uv1 = UvAt(r, {part.x + part.w, part.y});
    out.AddQuad(tex, {part.x + part.w * .5f, part.y + part.h * .5f}, {part.w, part.h}, rotationDeg, c, uv0, uv1);
    return;
  }
  // Radial: a fan from the centre, starting at the top, sweeping f of a full turn.
  const int steps = std::max(2, int(48 * f));
  // Each fillOrigin step turns the start a quarter clockwise, so 1 starts at the right.
  float start = float(fillOrigin) * 1.5707964f;
  float sweep = f * 6.2831855f * (fillClockwise ? 1.f : -1.f);
  std::vector<DrawVertex> v;
  v.reserve(size_t(steps) * 3);
  Vector2 prev = EdgePoint(r, start);
  for (int i = 1; i <= steps; ++i) {
    Vector2 next = EdgePoint(r, start + sweep * float(i) / float(steps));
    for (Vector2 p : {center, prev, next}) v.push_back({p, UvAt(r, p), c});
    prev = next;
  }
  out.AddTriangles(tex, v.data(), uint32_t(v.size()));
}

void Image::EmitSliced(DrawList& out, Rect r, float canvasScale, Color c) const {
  // Sprite pixels to screen pixels, for the borders.
  const float k = sliceScale * canvasScale;
  float l = borderLeft * k, b = borderBottom * k, rt = borderRight * k, t = borderTop * k;
  // Corners never overlap: a panel smaller than its corners shrinks them evenly.
  if (l + rt > r.w && l + rt > 0) { float f = r.w / (l + rt); l *= f; rt *= f; }
  if (b + t > r.h && b + t > 0) { float f = r.h / (b + t); b *= f; t *= f; }
  const float xs[4] = {r.x, r.x + l, r.x + r.w - rt, r.x + r.w};
  const float ys[4] = {r.y, r.y + b, r.y + r.h - t, r.y + r.h};
  const float W = float(sprite.width), H = float(sprite.height);
  const float us[4] = {0, borderLeft / W, 1 - borderRight / W, 1};
  const float vs[4] = {1, 1 - borderBottom / H, borderTop / H, 0};  // v = 0 at the image top
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      // Skips patches with no area, such as the middle column when the corners were shrunk to
      // meet, or the edges of a zero border.
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      Vector2 corners[4] = {{xs[i], ys[j]}, {xs[i + 1], ys[j]}, {xs[i + 1], ys[j + 1]}, {xs[i], ys[j + 1]}};
      out.AddQuadCorners(sprite.texture, corners, c, {us[i], vs[j + 1]}, {us[i + 1], vs[j]});
    }
}

void Text::Emit(DrawList& out, Rect r, float, float canvasScale, float alphaMul) const {
  if (text.empty()) return;
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Text;
  cmd.text = text;
  cmd.fontSize = fontSize * canvasScale;
  cmd.color = color;
  cmd.color.a *= alphaMul;
  // Tests the face colour only, so a fully transparent text loses its outline too.
  if (cmd.color.a <= 0.f) return;
  cmd.align = alignment;
  cmd.outline = outline;
  cmd.outlineColor = outlineColor;
  cmd.outlineColor.a *= alphaMul;
  cmd.outlineWidth = outlineWidth * canvasScale;
  cmd.wrap = wrap;
  cmd.rect = r;
  out.AddText(cmd);
}

}  // namespace engine
