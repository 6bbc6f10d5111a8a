#pragma once
// The main scene's skin shop and coin shop pages. The main scene owns the page objects and the
// bottom bar that slides between them; these fill a page with its content.
#include "platform/GameObject.h"

namespace scenes {

// `page` fills the screen below the top lines and above the bottom bar.
void BuildSkinPage(engine::GameObject* page);
void BuildShopPage(engine::GameObject* page);

}  // namespace scenes
