/*
 * Asks each live raycaster listed by UIObjectMask for graphics under a screen point; one hit is
 * enough, and the version without arguments uses the current mouse position.
 */
#include "toolutil/CheckClickUIObj.h"

#include <vector>

#include "platform/Input.h"
#include "platform/ui/Graphic.h"
#include "toolutil/UIObjectMask.h"

bool CheckClickUIObj::CheckGuiRaycastObjects() {
  return CheckGuiRaycastObjects(engine::Input::mousePosition());
}

bool CheckClickUIObj::CheckGuiRaycastObjects(engine::Vector2 pos) {
  std::vector<engine::Graphic*> results;
  for (const auto& r : UIObjectMask::GraphicRaycasters)
    if (engine::GraphicRaycaster* rc = r.get()) rc->Raycast(pos, results);
  return !results.empty();
}
