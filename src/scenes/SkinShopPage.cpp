// The Skins page's content. Until its cards are built the page carries its title only.
#include "scenes/MainPages.h"
#include "scenes/UiBuild.h"

namespace scenes {

void BuildSkinPage(engine::GameObject* page) {
  AddText(MakeRect(page, "Title", {0.5f, 1}, {0, -120}, {900, 140}), "Skins", 80);
}

}  // namespace scenes
