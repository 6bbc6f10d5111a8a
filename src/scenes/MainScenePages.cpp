// The three pages of the main scene on one strip (coin shop, home, skin shop from left to
// right) and the bottom bar that slides between them.
#include "platform/ui/Graphic.h"
#include "scenes/MainPages.h"
#include "scenes/MainSceneParts.h"
#include "scenes/UiBuild.h"
#include "skins/SwitchPage.h"

namespace scenes {

using namespace engine;

namespace {
// The body of a shop page: below the top lines, which stay over every page.
GameObject* PageBody(GameObject* page) {
  float h = kPageHeight - kTopLinesHeight;
  return MakeRect(page, "Body", {0.5f, 0}, {0, h / 2}, {1080, h});
}

struct BarButton {
  Button* button;
  GameObject* icon;
};

// A tab of the bar: the whole third is the button; its icon rises and shows its label while
// its page is on screen.
BarButton MakeBarButton(GameObject* bar, const std::string& name, const std::string& sprite, float x,
                        const std::string& english) {
  GameObject* g = MakeRect(bar, name, {0.5f, 0.5f}, {x, 0}, {360, kBottomBarHeight});
  AddImage(g, "", {1, 1, 1, 0}, true);  // the whole third takes the press
  auto* b = g->AddComponent<Button>();
  GameObject* icon = MakeRect(g, "Icon", {0.5f, 0.5f}, {0, 0}, {130, 130});
  Image* img = AddImage(icon, sprite, {1, 1, 1, 1}, false);
  img->preserveAspect = true;
  GameObject* label = MakeRect(icon, "BG", {0.5f, 0}, {0, -34}, {340, 60});
  Outlined(AddText(MakeFill(label, "Label-" + english), english, 44));
  return {b, icon};
}
}  // namespace

Pages BuildPages(GameObject* ui) {
  GameObject* clip = MakeRect(ui, "Pages", {0.5f, 0}, {0, kBottomBarHeight + kPageHeight / 2}, {1080, kPageHeight});
  clip->AddComponent<Mask>();
  GameObject* strip = MakeRect(clip, "AllPage", {0.5f, 0.5f}, {0, 0}, {1080, kPageHeight});
  Pages p;
  p.home = MakeRect(strip, "HomePage", {0.5f, 0.5f}, {0, 0}, {1080, kPageHeight});
  p.skins = MakeRect(strip, "SkinPage", {0.5f, 0.5f}, {1080, 0}, {1080, kPageHeight});
  p.shop = MakeRect(strip, "ShopPage", {0.5f, 0.5f}, {-1080, 0}, {1080, kPageHeight});
  BuildSkinPage(PageBody(p.skins));
  BuildShopPage(PageBody(p.shop));
  return p;
}

void BuildBottomBar(GameObject* ui, const Pages& pages, GameObject* playBtn) {
  GameObject* bar = MakeRect(ui, "BottomBar", {0.5f, 0}, {0, kBottomBarHeight / 2}, {1080, kBottomBarHeight});
  Image* back = AddImage(bar, "Sprites/UI/panel_dark", {1, 1, 1, 0.97f}, true);
  back->SetSliced(40);
  GameObject* move = MakeRect(bar, "MoveImage", {0.5f, 0.5f}, {0, 0}, {330, 180});
  AddImage(move, "Sprites/UI/panel", {0.55f, 0.75f, 1, 0.55f}, false)->SetSliced(40);
  BarButton shop = MakeBarButton(bar, "Shop", "Sprites/UI/shop", -360, "Shop");
  BarButton home = MakeBarButton(bar, "Home", "Sprites/UI/home", 0, "Home");
  BarButton skins = MakeBarButton(bar, "Skins", "Sprites/Ball/any", 360, "Skins");

  auto* sp = ui->AddComponent<SwitchPage>();
  sp->HomeBtn = home.button;
  sp->SkinBtn = skins.button;
  sp->ShopBtns = {shop.button};
  sp->HomeIcon = home.icon;
  sp->SkinIcon = skins.icon;
  sp->ShopIcon = shop.icon;
  sp->MainPage = pages.home;
  sp->SkinPage = pages.skins;
  sp->ShopPage = pages.shop;
  sp->AllPage = pages.home->parent();
  sp->BGCanvas = ui;
  sp->MoveImage = move;
  sp->PlayBtn = playBtn;
}

}  // namespace scenes
