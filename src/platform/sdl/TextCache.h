#pragma once
// Bounded caches of the text renderer, most recently used first: rasterised runs (a run of
// one font, script and direction as SDL_ttf drew it, reused by every label that contains it)
// and finished label textures (so a steady frame rasterises nothing).
//
// Inserting never evicts: a label holds pointers to the runs it is made of while it is
// composed, so the owner trims only when no entry is in use.
#include <SDL.h>

#include <cassert>
#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

template <class Value>
class LruCache {
 public:
  explicit LruCache(size_t maxEntries, size_t maxBytes) : maxEntries_(maxEntries), maxBytes_(maxBytes) {}
  ~LruCache() { Clear(); }
  LruCache(const LruCache&) = delete;
  LruCache& operator=(const LruCache&) = delete;

  Value* Find(std::string_view key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    if (it->second != lru_.begin()) lru_.splice(lru_.begin(), lru_, it->second);
    return &it->second->value;
  }
  // `key` must not be present.
  Value& Insert(std::string key, Value v, size_t bytes) {
    assert(index_.find(key) == index_.end());
    lru_.push_front(Entry{std::move(key), std::move(v), bytes});
    index_.emplace(std::string_view(lru_.front().key), lru_.begin());
    bytes_ += bytes;
    return lru_.front().value;
  }
  void Trim() {
    while (lru_.size() > 1 && (lru_.size() > maxEntries_ || bytes_ > maxBytes_)) Drop();
  }
  void SetLimits(size_t maxEntries, size_t maxBytes) {
    maxEntries_ = maxEntries < 1 ? 1 : maxEntries;
    maxBytes_ = maxBytes;
    Trim();
  }
  void Clear() {
    while (!lru_.empty()) Drop();
  }
  size_t size() const { return lru_.size(); }
  size_t bytes() const { return bytes_; }

 private:
  struct Entry {
    std::string key;
    Value value;
    size_t bytes;
  };
  void Drop() {
    Entry& last = lru_.back();
    index_.erase(std::string_view(last.key));
    bytes_ -= last.bytes;
    last.value.Free();
    lru_.pop_back();
  }
  std::list<Entry> lru_;
  std::unordered_map<std::string_view, typename std::list<Entry>::iterator> index_;
  size_t bytes_ = 0;
  size_t maxEntries_, maxBytes_;
};

// One run as SDL_ttf drew it, in ARGB8888; either surface may be null (nothing to draw).
struct RunImage {
  SDL_Surface* fill = nullptr;
  SDL_Surface* outline = nullptr;
  int ascent = 0, descent = 0, lineSkip = 0;  // of the run's font
  int inkAscent = 0, inkDescent = 0;          // how far its pixels reach from the baseline
  void Free() {
    if (fill) SDL_FreeSurface(fill);
    if (outline) SDL_FreeSurface(outline);
    fill = outline = nullptr;
  }
};

// A finished label. Failures are kept too (texture null), so a label that cannot be drawn
// costs nothing on later frames.
struct LabelTexture {
  SDL_Texture* texture = nullptr;
  SDL_Surface* pixels = nullptr;  // instead of the texture, when the backend blends labels itself
  int w = 0, h = 0;
  int padX = 0, padTop = 0, padBottom = 0;  // the surface's margin around the label's box
  bool tinted = false;  // white glyphs, coloured at draw time
  void Free() {
    if (texture) SDL_DestroyTexture(texture);
    if (pixels) SDL_FreeSurface(pixels);
    texture = nullptr;
    pixels = nullptr;
  }
};

}  // namespace engine
