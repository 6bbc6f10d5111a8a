#pragma once
// How the frame's draw list is assembled. The scene renderer draws, in order:
//   1. canvases that sit behind the world (background canvases)
//   2. the world: every visible renderer seen by the main camera, sorted by sorting order,
//      then depth (far first), then hierarchy order
//   3. overlay canvases, by their sorting order
// The UI module plugs its canvases in through this hook, so the world renderer does not need
// to know about widgets.
#include <functional>
#include <optional>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Object.h"

namespace engine {

class GameObject;

struct RenderHooks {
  // Called twice per frame: behindWorld = true for step 1, false for step 3.
  static std::function<void(DrawList&, bool behindWorld)>& emitUI();
  // Every widget of the canvases with the hidden ones shown, as they would draw when shown.
  // With `only`, just the widgets within those objects (each laid out where it sits, hidden
  // or not); null takes them all.
  using HiddenEmitter = std::function<void(DrawList&, const std::vector<const GameObject*>* only)>;
  static HiddenEmitter& emitHiddenUI();

  // A scene asks, once it is built, that a backend make its hidden panels ready to draw; the
  // backend takes the request when it next draws.
  static void RequestPreparation();
  // The same for only these objects, one a draw in this order: a scene with whole hidden
  // pages names the pop-ups the player opens, whose first opening must not make its labels
  // and pieces in its frames, and leaves the rest (megabytes of scaled pieces) to the frames
  // that show them.
  static void RequestPreparation(std::vector<Ref<GameObject>> only);
  // True once per request, or once per named object; BuildPreparationList then builds what
  // the request taken last prepares.
  static bool TakePreparationRequest();
  // The named objects not taken yet; nullopt when every hidden panel was asked for.
  static const std::optional<std::vector<Ref<GameObject>>>& preparationTakes();

  // Set by a host that never draws a frame of this run (the level bot): what only changes how
  // things look, such as a fade, may then jump to where it ends or be left out.
  static bool& nothingDrawn();
};

// Flattens the loaded scenes into `out` for the current Screen size.
void BuildDrawList(DrawList& out);
// The UI as it would draw with every hidden object shown: never drawn, only prepared.
void BuildPreparationList(DrawList& out);

}  // namespace engine
