#pragma once
// Put on each UI canvas whose widgets must keep touches away from the board. It lists the
// canvas's hit tester so the board can ask whether the pointer is over one of its widgets.
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/Canvas.h"

class UIObjectMask : public engine::Component {
 public:
  // Handles, not pointers: a canvas destroyed without unregistering leaves an entry that reads
  // as empty and is skipped.
  static inline std::vector<engine::Ref<engine::GraphicRaycaster>> GraphicRaycasters;

  // Registers on waking; again on enabling, in case the canvas got its hit tester later.
  void Awake() override;
  void OnEnable() override { Awake(); }
  void OnDestroy() override;
};
