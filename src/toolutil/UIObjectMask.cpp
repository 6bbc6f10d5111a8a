#include "toolutil/UIObjectMask.h"

#include <algorithm>

#include "platform/GameObject.h"

void UIObjectMask::Awake() {
  auto* rc = gameObject()->GetComponent<engine::GraphicRaycaster>();
  if (!rc) return;
  for (const auto& r : GraphicRaycasters)
    if (r.get() == rc) return;
  GraphicRaycasters.emplace_back(rc);
}

void UIObjectMask::OnDestroy() {
  // The raycaster may already read as empty (its component went first); drop those entries
  // too, so the list does not grow over scene loads.
  auto* rc = gameObject() ? gameObject()->GetComponent<engine::GraphicRaycaster>() : nullptr;
  std::erase_if(GraphicRaycasters, [rc](const engine::Ref<engine::GraphicRaycaster>& r) {
    engine::GraphicRaycaster* p = r.get();
    return !p || p == rc;
  });
}
