// The Shop page's content. Until its cards are built the page carries its title only.
#include "scenes/MainPages.h"
#include "scenes/UiBuild.h"

namespace scenes {

void BuildShopPage(engine::GameObject* page) {
  AddText(MakeRect(page, "Title", {0.5f, 1}, {0, -120}, {900, 140}), "Shop", 80);
}

}  // namespace scenes
