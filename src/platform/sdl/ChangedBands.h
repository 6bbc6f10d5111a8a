#pragma once
// Where the offscreen surface may differ from a kept picture of the same size, as one box per
// band of rows: a pop-up in the middle and a banner at the bottom make two boxes, not one box
// over every row between them, so putting back or keeping what changed copies what was drawn
// over and little more. Boxes only grow until cleared; a box too large is safe (it copies
// pixels that were equal anyway), one too small would leave stale pixels.
#include <SDL_rect.h>

#include <algorithm>
#include <cassert>
#include <vector>

namespace engine {

// The parts of `r` outside `in` (a rectangle inside it), up to four, each passed to `emit`.
template <class F>
void PartsOutside(const SDL_Rect& r, const SDL_Rect& in, F&& emit) {
  const SDL_Rect parts[4] = {{r.x, r.y, r.w, in.y - r.y},
                             {r.x, in.y + in.h, r.w, r.y + r.h - in.y - in.h},
                             {r.x, in.y, in.x - r.x, in.h},
                             {in.x + in.w, in.y, r.x + r.w - in.x - in.w, in.h}};
  for (const SDL_Rect& p : parts)
    if (p.w > 0 && p.h > 0) emit(p);
}

class ChangedBands {
 public:
  static constexpr int kRows = 16;

  // The picture's size; nothing changed.
  void Reset(int w, int h) {
    assert(w >= 0 && h >= 0);
    w_ = w;
    h_ = h;
    bands_.assign(static_cast<size_t>((h + kRows - 1) / kRows), Box{});
    first_ = static_cast<int>(bands_.size());
    last_ = -1;
  }
  void Clear() {
    for (int b = first_; b <= last_; ++b) bands_[static_cast<size_t>(b)] = Box{};
    first_ = static_cast<int>(bands_.size());
    last_ = -1;
  }
  void All() { Add({0, 0, w_, h_}); }
  bool empty() const { return last_ < first_; }

  void Add(const SDL_Rect& r) {
    const int x0 = std::max(r.x, 0), x1 = std::min(r.x + r.w, w_);
    const int y0 = std::max(r.y, 0), y1 = std::min(r.y + r.h, h_);
    if (x0 >= x1 || y0 >= y1) return;
    const int b0 = y0 / kRows, b1 = (y1 - 1) / kRows;
    for (int b = b0; b <= b1; ++b) {
      Box& box = bands_[static_cast<size_t>(b)];
      const int top = std::max(y0, b * kRows), bottom = std::min(y1, (b + 1) * kRows);
      if (box.empty()) {
        box = {x0, x1, top, bottom};
      } else {
        box.x0 = std::min(box.x0, x0), box.x1 = std::max(box.x1, x1);
        box.y0 = std::min(box.y0, top), box.y1 = std::max(box.y1, bottom);
      }
    }
    first_ = std::min(first_, b0);
    last_ = std::max(last_, b1);
  }
  void Add(const ChangedBands& o) {
    assert(o.w_ == w_ && o.h_ == h_);
    o.ForEach([this](const SDL_Rect& r) { Add(r); });
  }

  // f(rect) for each band's box, top to bottom.
  template <class F>
  void ForEach(F&& f) const {
    for (int b = first_; b <= last_; ++b) {
      const Box& box = bands_[static_cast<size_t>(b)];
      if (!box.empty()) f(SDL_Rect{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0});
    }
  }

  // Hands each changed part outside `keepFor(box)` to `copy` (which makes it equal again) and
  // leaves changed only what lies inside: the part a frame is about to paint over anyway.
  template <class K, class F>
  void CopyAllBut(K&& keepFor, F&& copy) {
    int first = static_cast<int>(bands_.size()), last = -1;
    for (int b = first_; b <= last_; ++b) {
      Box& box = bands_[static_cast<size_t>(b)];
      if (box.empty()) continue;
      const SDL_Rect r{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
      const SDL_Rect keep = keepFor(r);
      SDL_Rect in;
      if (!SDL_IntersectRect(&r, &keep, &in)) {
        copy(r);
        box = Box{};
        continue;
      }
      PartsOutside(r, in, copy);
      box = {in.x, in.x + in.w, in.y, in.y + in.h};
      first = std::min(first, b);
      last = std::max(last, b);
    }
    first_ = first;
    last_ = last;
  }
  template <class F>
  void CopyAll(F&& copy) {
    CopyAllBut([](const SDL_Rect&) { return SDL_Rect{0, 0, 0, 0}; }, copy);
  }

 private:
  struct Box {
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool empty() const { return x0 >= x1; }
  };
  int w_ = 0, h_ = 0;
  std::vector<Box> bands_;
  int first_ = 0, last_ = -1;  // the bands that may hold a box
};

}  // namespace engine
