// The Skins page: three tabs of skin cards, each card the skin's background with its four
// balls (the target icons the board will show), and below them the price, "Select" for an
// owned skin or the "Selected" mark.
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollRect.h"
#include "scenes/MainPages.h"
#include "scenes/MainSceneParts.h"
#include "scenes/UiBuild.h"
#include "skins/SkinCatalogue.h"
#include "skins/SkinManager.h"
#include "skins/SkinView.h"

namespace scenes {

using namespace engine;

namespace {

constexpr float kCardW = 320, kCardH = 450, kGap = 24;
constexpr int kColumns = 3;
// A coin and a number side by side inside `parent`, the number in a child named "Text".
void CoinAndNumber(GameObject* parent, const std::string& number, float size) {
  AddImage(MakeRect(parent, "coin", {0.5f, 0.5f}, {-size * 0.95f, 0}, {size, size}), "Sprites/UI/coin", {1, 1, 1, 1}, false);
  Text* t = Outlined(AddText(MakeRect(parent, "Text", {0.5f, 0.5f}, {size * 0.45f, 0}, {size * 2.6f, size}), number, size * 0.8f));
  t->wrap = false;
}

// The skin's background as the card shows it: a picture cropped to the card under "Mask", or
// a plain colour as the first image of "BG".
void BuildCardBackground(GameObject* card, const skins::SkinLook& look) {
  GameObject* bg = MakeRect(card, "BG", {0.5f, 1}, {0, -150}, {kCardW - 36, 262});
  if (!look.bgImage.empty()) {
    GameObject* mask = MakeFill(bg, "Mask");
    mask->AddComponent<Mask>();
    // Portrait pictures keep their shape: the card shows the middle band, as the board does.
    AddImage(MakeRect(mask, "Picture", {0.5f, 0.5f}, {0, 0}, {kCardW - 36, (kCardW - 36) * 16.f / 9.f}),
             look.bgImage, {1, 1, 1, 1}, false);
  } else {
    AddImage(MakeFill(bg, "Colour"), "", look.bgColor, false);
  }
}

GameObject* BuildCard(GameObject* tabPage, const skins::SkinEntry& e, int index) {
  int col = index % kColumns, row = index / kColumns;
  float x = kGap + kCardW / 2 + col * (kCardW + kGap);
  float y = -(kGap + kCardH / 2 + row * (kCardH + kGap));
  GameObject* card = MakeRect(tabPage, e.name, {0, 1}, {x, y}, {kCardW, kCardH});
  Image* frame = AddImage(card, "Sprites/UI/panel", {1, 1, 1, 1}, true);
  frame->sliceScale = 0.55f;
  // The whole card is pressable: an owned skin is selected, another one bought.
  card->AddComponent<Button>()->pressedScale = 0.97f;

  skins::SkinLook look = skins::LookOf(e.name);
  BuildCardBackground(card, look);
  GameObject* icons = MakeRect(card, "Skins", {0.5f, 1}, {0, -150}, {250, 240});
  const float kIcon = 108;
  const Vector2 at[4] = {{-62, 58}, {62, 58}, {-62, -58}, {62, -58}};
  static const char* kNames[4] = {"blue", "green", "red", "yellow"};
  for (int i = 0; i < 4; ++i)
    AddImage(MakeRect(icons, kNames[i], {0.5f, 0.5f}, at[i], {kIcon, kIcon}), look.targets[size_t(i)],
             {1, 1, 1, 1}, false);

  GameObject* check = MakeRect(card, "check", {0.5f, 0}, {0, 72}, {270, 100});
  AddImage(check, "Sprites/UI/panel_dark", {0.55f, 1, 0.6f, 1}, false)->sliceScale = 0.5f;
  AddImage(MakeRect(check, "icon", {0, 0.5f}, {48, 0}, {70, 70}), "Sprites/UI/check", {1, 1, 1, 1}, false);
  // Between the tick (ending 83 in) and the badge's round right end: "Ausgewählt" and
  // "تم الاختيار" ran against the tick.
  Text* selected = Outlined(AddText(MakeRect(check, "Text-Selected", {0.5f, 0.5f}, {36, 0}, {166, 90}), "Selected", 40));
  selected->wrap = false;

  Button* pick = MakeButton(card, "Comfirm", "Sprites/UI/button_blue", {0.5f, 0}, {0, 72}, {260, 104}, "Select", 46);
  pick->gameObject()->FindChild("Text")->SetName("Text-Select");

  Button* buy = MakeButton(card, "buy", "Sprites/UI/button_green", {0.5f, 0}, {0, 72}, {260, 104});
  CoinAndNumber(buy->gameObject(), "", 60);
  check->SetActive(false);
  pick->gameObject()->SetActive(false);
  return card;
}

}  // namespace

void BuildSkinPage(GameObject* page) {
  Outlined(AddText(MakeRect(page, "Title-Skins", {0.5f, 1}, {0, -75}, {900, 130}), "Skins", 80))->outlineWidth = 6;

  GameObject* shop = MakeFill(page, "SkinShop");
  auto* view = shop->AddComponent<SkinView>();
  view->BtnSprites = {Resources::LoadSprite("Sprites/UI/button_yellow"), Resources::LoadSprite("Sprites/UI/button_grey")};

  GameObject* btns = MakeRect(shop, "Btns", {0.5f, 1}, {0, -215}, {960, 130});
  static const int kPrices[3] = {250, 500, 800};
  for (int t = 0; t < 3; ++t) {
    Button* tab = MakeButton(btns, "Tab" + std::to_string(t + 1), t == 0 ? "Sprites/UI/button_yellow" : "Sprites/UI/button_grey",
                             {0.5f, 0.5f}, {(t - 1) * 320.f, 0}, {300, 124});
    CoinAndNumber(tab->gameObject(), std::to_string(kPrices[t]), 62);
  }

  // The viewport under the tabs; the shown tab's page is its scrolled content.
  GameObject* all = GameObject::Create("AllPage", shop);
  auto* rt = all->AddComponent<RectTransform>();
  rt->SetAnchors({0, 0}, {1, 1});
  rt->sizeDelta = {-20, -295};
  rt->anchoredPosition = {0, -147.5f};
  AddImage(all, "", {0, 0, 0, 0}, true);  // catches drags between the cards
  all->AddComponent<Mask>();
  auto* scroll = all->AddComponent<ScrollRect>();
  scroll->horizontal = false;

  int index = 0, tabOf = -1;
  GameObject* tabPage = nullptr;
  std::vector<GameObject*> tabPages;
  std::vector<int> counts;
  for (const skins::SkinEntry& e : skins::Catalogue()) {
    if (e.tab != tabOf) {
      tabOf = e.tab;
      index = 0;
      tabPage = GameObject::Create("Page" + std::to_string(e.tab + 1), all);
      auto* c = tabPage->AddComponent<RectTransform>();
      c->SetAnchors({0, 1}, {1, 1});
      c->pivot = {0, 1};
      tabPages.push_back(tabPage);
      counts.push_back(0);
    }
    BuildCard(tabPage, e, index++);
    ++counts.back();
  }
  for (size_t t = 0; t < tabPages.size(); ++t) {
    int rows = (counts[t] + kColumns - 1) / kColumns;
    tabPages[t]->GetComponent<RectTransform>()->sizeDelta = {0, kGap + rows * (kCardH + kGap)};
    tabPages[t]->SetActive(t == 0);
  }
  scroll->content = tabPages.front()->GetComponent<RectTransform>();
  shop->AddComponent<SkinManager>();
}

}  // namespace scenes
