#include "toolutil/CheckClickUIObj.h"

#include <vector>

#include "platform/Input.h"
#include "platform/ui/Graphic.h"
#include "toolutil/UIObjectMask.h"

bool CheckClickUIObj::CheckGuiRaycastObjects() {
  const engine::Vector2 pos = engine::Input::mousePosition();
  std::vector<engine::Graphic*> results;
  for (const auto& r : UIObjectMask::GraphicRaycasters)
    if (engine::GraphicRaycaster* rc = r.get()) rc->Raycast(pos, results);
  return !results.empty();
}
