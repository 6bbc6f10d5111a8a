#include "platform/sdl/Damage.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

namespace {

// SDL's scalers and its triangle rasteriser may reach a pixel or two past a quad's corners.
constexpr int kMargin = 2;
// Rows of boxes are joined while the pixels drawn in vain cost less than another walk over the
// commands, about this many pixels' worth of blending.
constexpr int64_t kJoinSlack = 4096;

int64_t Area(const SDL_Rect& r) { return r.w > 0 && r.h > 0 ? int64_t(r.w) * r.h : 0; }

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect out;
  if (!SDL_IntersectRect(&a, &b, &out)) return {0, 0, 0, 0};
  return out;
}

// The box around vertices [first, first + count) in surface pixels, widened by kMargin and
// inside `clip`; all of `clip` for coordinates no pixel box can hold.
SDL_Rect VertexBox(const DrawList& l, uint32_t first, uint32_t count, const SDL_Rect& view, const SDL_Rect& clip) {
  if (count == 0 || size_t(first) + count > l.vertices.size()) return {0, 0, 0, 0};
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (uint32_t i = first; i < first + count; ++i) {
    const Vector2& p = l.vertices[i].pos;
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  if (!(std::fabs(x0) < 1e6f && std::fabs(x1) < 1e6f && std::fabs(y0) < 1e6f && std::fabs(y1) < 1e6f)) return clip;
  // The list is y up within the viewport; the surface y down.
  const float vh = static_cast<float>(view.h);
  const int left = static_cast<int>(std::floor(x0)) - kMargin + view.x;
  const int right = static_cast<int>(std::ceil(x1)) + kMargin + 1 + view.x;
  const int top = static_cast<int>(std::floor(vh - y1)) - kMargin + view.y;
  const int bottom = static_cast<int>(std::ceil(vh - y0)) + kMargin + 1 + view.y;
  return Intersect({left, top, right - left, bottom - top}, clip);
}

// A clip's rectangle (y up, viewport pixels) in surface pixels, rounded outwards as the
// renderer rounds it.
SDL_Rect ClipBox(const Rect& r, const SDL_Rect& view) {
  const float vh = static_cast<float>(view.h);
  const int x0 = static_cast<int>(std::floor(r.x)), x1 = static_cast<int>(std::ceil(r.x + r.w));
  const int y0 = static_cast<int>(std::floor(vh - (r.y + r.h))), y1 = static_cast<int>(std::ceil(vh - r.y));
  return {x0 + view.x, y0 + view.y, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

bool SameDrawVertex(const DrawVertex& a, const DrawVertex& b) {
  return a.pos == b.pos && a.uv == b.uv && a.color == b.color;
}

bool SameDrawCommand(const DrawList& la, const DrawCommand& a, const DrawList& lb, const DrawCommand& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case DrawCommand::Kind::Triangles:
      return a.texture == b.texture && a.vertexCount == b.vertexCount &&
             size_t(a.firstVertex) + a.vertexCount <= la.vertices.size() &&
             size_t(b.firstVertex) + b.vertexCount <= lb.vertices.size() &&
             std::equal(la.vertices.begin() + a.firstVertex, la.vertices.begin() + a.firstVertex + a.vertexCount,
                        lb.vertices.begin() + b.firstVertex, SameDrawVertex);
    case DrawCommand::Kind::Text:
      return a.text == b.text && a.fontSize == b.fontSize && a.color == b.color && a.align == b.align &&
             a.outline == b.outline && a.outlineColor == b.outlineColor && a.outlineWidth == b.outlineWidth &&
             a.wrap == b.wrap && a.rect == b.rect;
    case DrawCommand::Kind::PushClip:
      return a.rect == b.rect;
    case DrawCommand::Kind::PopClip:
      return true;
  }
  return false;
}

void FrameDamage::Compare(const DrawList& list, const DrawList* last, const SDL_Rect& viewport, int surfaceW,
                          int surfaceH, uint32_t textGeneration, const PlaceText& place, size_t alike) {
  assert(viewport.x >= 0 && viewport.y >= 0 && viewport.x + viewport.w <= surfaceW &&
         viewport.y + viewport.h <= surfaceH);
  if (surfaceW != surfaceW_ || surfaceH != surfaceH_) {
    bands_.Reset(surfaceW, surfaceH);
    surfaceW_ = surfaceW;
    surfaceH_ = surfaceH;
    last = nullptr;
  }
  if (!SDL_RectEquals(&viewport, &viewport_)) last = nullptr;
  viewport_ = viewport;
  if (last && last->commands.size() != bounds_.size()) last = nullptr;
  const bool textChanged = textGeneration != textGeneration_;
  textGeneration_ = textGeneration;
  whole_ = !last;
  bands_.Clear();
  last_.swap(bounds_);
  bounds_.resize(list.commands.size());

  SDL_Rect clip = viewport;
  clipStack_.clear();
  bool diverged = !last;  // from here on the two lists are not command for command alike
  // Once they are not, the commands from `tailFrom` on are the last frame's last ones, shifted
  // by what was put in or taken out before them (a panel's piece that appears).
  size_t tailFrom = SIZE_MAX, shift = 0;
  for (size_t i = 0; i < list.commands.size(); ++i) {
    const DrawCommand& c = list.commands[i];
    const DrawCommand* o = nullptr;  // the last frame's command in its place
    size_t oi = i;                   // and its index there
    if (!diverged) {
      if (i < last->commands.size() && last->commands[i].kind == c.kind) {
        o = &last->commands[i];
      } else {
        const size_t n = list.commands.size(), m = last->commands.size();
        size_t tail = 0;
        while (tail < std::min(n, m) - i &&
               SameDrawCommand(list, list.commands[n - 1 - tail], *last, last->commands[m - 1 - tail]))
          ++tail;
        tailFrom = n - tail;
        shift = m - n;  // modulo 2^64: i + shift is i - (n - m) when commands were put in
        // What the last frame drew from here to its tail may all be gone or painted over
        // differently.
        for (size_t j = i; j < m - tail; ++j) Add(last_[j].box);
        diverged = true;
      }
    }
    if (diverged && i >= tailFrom) {
      oi = i + shift;
      o = &last->commands[oi];
      // The same command under another clip shows more or less of itself.
      if (!SDL_RectEquals(&last_[oi].clip, &clip)) {
        Add(last_[oi].box);
        o = nullptr;
      }
    }
    const Bounds* was = o ? &last_[oi] : nullptr;
    Bounds& b = bounds_[i];
    if (was && i < alike && !(c.kind == DrawCommand::Kind::Text && (was->unsettled || textChanged))) {
      // The same command under the same clips: the same box.
      b = *was;
      if (c.kind == DrawCommand::Kind::PushClip) {
        clipStack_.push_back(clip);
        clip = b.box;
      } else if (c.kind == DrawCommand::Kind::PopClip && !clipStack_.empty()) {
        clip = clipStack_.back();
        clipStack_.pop_back();
      }
      continue;
    }
    bool same = o && (i < alike || SameDrawCommand(list, c, *last, *o));
    b = Bounds{};
    b.clip = clip;
    switch (c.kind) {
      case DrawCommand::Kind::PushClip:
        clipStack_.push_back(clip);
        clip = Intersect(clip, ClipBox(c.rect, viewport));
        b.box = clip;
        // The same commands under another clip show more or less of themselves, all of it
        // inside the old clip or the new one.
        if (was && !same) Add(was->box), Add(b.box);
        break;
      case DrawCommand::Kind::PopClip:
        if (!clipStack_.empty()) {
          clip = clipStack_.back();
          clipStack_.pop_back();
        }
        break;
      case DrawCommand::Kind::Triangles:
        b.box = VertexBox(list, c.firstVertex, c.vertexCount, viewport, clip);
        if (same) break;
        if (was && o->texture == c.texture && o->vertexCount == c.vertexCount &&
            size_t(c.firstVertex) + c.vertexCount <= list.vertices.size() &&
            size_t(o->firstVertex) + o->vertexCount <= last->vertices.size()) {
          // Quads are drawn one by one, each over what is under it: only the changed ones
          // damage the picture.
          for (uint32_t k = 0; k < c.vertexCount; k += 6) {
            const uint32_t n = std::min<uint32_t>(6, c.vertexCount - k);
            const auto mine = list.vertices.begin() + c.firstVertex + k;
            if (std::equal(mine, mine + n, last->vertices.begin() + o->firstVertex + k, SameDrawVertex)) continue;
            Add(VertexBox(*last, o->firstVertex + k, n, viewport, was->clip));
            Add(VertexBox(list, c.firstVertex + k, n, viewport, clip));
          }
          break;
        }
        if (was) Add(was->box);
        Add(b.box);
        break;
      case DrawCommand::Kind::Text: {
        same = same && !was->unsettled && !textChanged;
        if (same) {
          b.text = was->text;
        } else {
          SDL_Rect at{0, 0, 0, 0};
          b.unsettled = !place(c, at);
          if (at.w > 0 && at.h > 0) b.text = {at.x + viewport.x, at.y + viewport.y, at.w, at.h};
        }
        b.box = Intersect(b.text, clip);
        if (same) break;
        if (was) Add(was->box);
        Add(b.box);
        break;
      }
    }
  }
  if (!diverged)
    for (size_t j = list.commands.size(); j < last_.size(); ++j) Add(last_[j].box);
  JoinBands();
}

void FrameDamage::JoinBands() {
  boxes_.clear();
  area_ = 0;
  SDL_Rect cur{0, 0, 0, 0};
  int64_t inCur = 0;  // damaged pixels inside `cur`
  bands_.ForEach([&](const SDL_Rect& r) {
    if (cur.w > 0) {
      const int x0 = std::min(cur.x, r.x), x1 = std::max(cur.x + cur.w, r.x + r.w);
      const SDL_Rect joined{x0, cur.y, x1 - x0, r.y + r.h - cur.y};
      if (Area(joined) - inCur - Area(r) <= kJoinSlack) {
        cur = joined;
        inCur += Area(r);
        return;
      }
      boxes_.push_back(cur);
      area_ += Area(cur);
    }
    cur = r;
    inCur = Area(r);
  });
  if (cur.w > 0) {
    boxes_.push_back(cur);
    area_ += Area(cur);
  }
}

void FrameDamage::AddPainted(const DrawList& last, size_t from, size_t until) {
  assert(!whole_ && last.commands.size() == last_.size() && until <= last_.size());
  for (size_t j = from; j < until; ++j) {
    const DrawCommand::Kind k = last.commands[j].kind;
    // A clip paints nothing itself; what is drawn under it has its own box.
    if (k == DrawCommand::Kind::Triangles || k == DrawCommand::Kind::Text) Add(last_[j].box);
  }
  JoinBands();
}

void FrameDamage::OnlyPainted(const DrawList& last, size_t from, size_t until) {
  bands_.Clear();
  AddPainted(last, from, until);
}

bool FrameDamage::WorthwhileWithPainted(const DrawList& last, size_t from, size_t until) {
  if (!Worthwhile()) return false;
  // Copies into buffers kept from frame to frame: no allocation once they have grown.
  triedBands_ = bands_;
  triedBoxes_ = boxes_;
  const int64_t area = area_;
  AddPainted(last, from, until);
  if (Worthwhile()) return true;
  bands_ = triedBands_;
  boxes_.swap(triedBoxes_);
  area_ = area;
  return false;
}

bool FrameDamage::Worthwhile() const { return !whole_ && area_ * 2 <= Area(viewport_); }

void FrameDamage::Unsettle(size_t i) {
  if (i < bounds_.size()) bounds_[i].unsettled = true;
}

bool FrameDamage::Touches(size_t i, const SDL_Rect& box) const {
  assert(i < bounds_.size());
  return SDL_HasIntersection(&bounds_[i].box, &box) == SDL_TRUE;
}

}  // namespace engine
