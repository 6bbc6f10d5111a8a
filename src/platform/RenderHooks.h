#pragma once
// How the frame's draw list is assembled. The scene renderer draws, in order:
//   1. canvases that sit behind the world (background canvases)
//   2. the world: every visible renderer seen by the main camera, sorted by sorting order,
//      then depth (far first), then hierarchy order
//   3. overlay canvases, by their sorting order
// The UI module plugs its canvases in through this hook, so the world renderer does not need
// to know about widgets.
#include <functional>

#include "platform/DrawList.h"

namespace engine {

struct RenderHooks {
  // Called twice per frame: behindWorld = true for step 1, false for step 3.
  static std::function<void(DrawList&, bool behindWorld)>& emitUI();
};

// Flattens the loaded scenes into `out` for the current Screen size.
void BuildDrawList(DrawList& out);

}  // namespace engine
