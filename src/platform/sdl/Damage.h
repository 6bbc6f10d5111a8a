#pragma once
// Where a frame drawn into the same surface as the last one can differ from it: the old and the
// new place of every command that changed (of every changed quad, within a command that kept
// its texture and length), of the labels that were only stand-ins, of a clip that moved. A
// command that is the same as last frame's and lies outside all of that left its pixels on the
// surface last frame exactly as it would paint them again, so a frame can start from the
// surface, put back the damaged boxes from a kept layer and draw there only the commands that
// reach into them, clipped to them. A box too large only costs time; one too small would leave
// stale pixels, so every box here errs on the large side.
#include <SDL_rect.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/DrawList.h"
#include "platform/sdl/ChangedBands.h"

namespace engine {

bool SameDrawVertex(const DrawVertex& a, const DrawVertex& b);
// Whether command `a` of `la` draws exactly what command `b` of `lb` draws (the texture's
// pixels and the text's rendering aside).
bool SameDrawCommand(const DrawList& la, const DrawCommand& a, const DrawList& lb, const DrawCommand& b);

class FrameDamage {
 public:
  // A label as it will be drawn: where (viewport pixels, y down) and whether at its own size.
  // False for a stand-in stretched from another size and for a label that could not be made:
  // the next frame draws either again, whatever its command.
  using PlaceText = std::function<bool(const DrawCommand& text, SDL_Rect& at)>;

  // Compares `list` with `last`, the frame drawn before it into this surface (null: none, or
  // the surface was made anew), and keeps each command's box for the next frame. Every frame
  // drawn into the surface must pass here, so the kept boxes stay those of `last`.
  // `viewport` and the surface's size are in surface pixels; `textGeneration` changes whenever
  // the same text may be rendered differently (another language). The first `alike` commands
  // are known to be the same as last's (SameDrawCommand): only the rest are compared.
  void Compare(const DrawList& list, const DrawList* last, const SDL_Rect& viewport, int surfaceW, int surfaceH,
               uint32_t textGeneration, const PlaceText& place, size_t alike = 0);

  // Nothing tells what changed: no last frame, another viewport.
  bool whole() const { return whole_; }
  // The damage as disjoint boxes (surface pixels, inside the viewport), top to bottom. Bands
  // of rows lying close are joined into one box: each box costs a walk over the commands.
  const std::vector<SDL_Rect>& boxes() const { return boxes_; }
  int64_t area() const { return area_; }
  // Adds where commands [from, until) of `last` (the list compared against) painted. A layer
  // of the first `from` commands differs from one of the first `until` there and only there:
  // drawing the damage and that much from the shorter layer makes the longer one as well.
  void AddPainted(const DrawList& last, size_t from, size_t until);
  // AddPainted's widening, tried: kept only while the damage stays Worthwhile, else the damage
  // is left as it was (the frame may still be drawn through it unwidened).
  // The damage made where commands [from, until) of `last` painted, and only there.
  void OnlyPainted(const DrawList& last, size_t from, size_t until);
  bool WorthwhileWithPainted(const DrawList& last, size_t from, size_t until);
  // Drawing the damage beats drawing everything after the kept layer.
  bool Worthwhile() const;
  // Whether command `i` of the last compared list may paint inside `box`.
  bool Touches(size_t i, const SDL_Rect& box) const;
  // Label `i` of the last compared list was drawn as a stand-in although it was the same as
  // the last frame's (the text cache let it go since): the next frame draws it whole again.
  void Unsettle(size_t i);

 private:
  struct Bounds {
    SDL_Rect box{0, 0, 0, 0};   // what the command may paint (clip commands: their clip)
    SDL_Rect clip{0, 0, 0, 0};  // the clip it is drawn under
    SDL_Rect text{0, 0, 0, 0};  // a label's rectangle, unclipped
    bool unsettled = false;     // a label the next frame draws again
  };
  void Add(const SDL_Rect& r) { bands_.Add(r); }
  void JoinBands();

  std::vector<Bounds> bounds_, last_;
  std::vector<SDL_Rect> clipStack_;
  ChangedBands bands_;
  std::vector<SDL_Rect> boxes_;
  int64_t area_ = 0;
  ChangedBands triedBands_;  // the damage before a widening that was tried
  std::vector<SDL_Rect> triedBoxes_;
  bool whole_ = true;
  SDL_Rect viewport_{0, 0, 0, 0};
  int surfaceW_ = 0, surfaceH_ = 0;
  uint32_t textGeneration_ = 0;
};

}  // namespace engine
