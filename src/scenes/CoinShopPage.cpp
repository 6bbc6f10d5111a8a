// The Shop page: a scrolled list of the store's products, each card with what it gives
// (coins, the three boosters, ad removal) and its buy button, and "Restore purchases" below.
#include <string>

#include "flow/ShopPanel.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollRect.h"
#include "scenes/MainPages.h"
#include "scenes/MainSceneParts.h"
#include "scenes/UiBuild.h"
#include "services/PurchaseGrant.h"

namespace scenes {

using namespace engine;

namespace {

constexpr float kCardW = 1000, kCardH = 250, kGap = 22;
// The translation key of each card's title, in catalogue order; coin bundles say their coins.
std::string TitleKey(int index, const Orvane::commodity& c) {
  static const char* kPacks[8] = {"Remove ads pack", "Starter pack", "Master pack", "Mega pack",
                                  "Legendary pack", "Giant pack", "Champion pack", "Remove ads"};
  return index < 8 ? kPacks[index] : "* coins=" + std::to_string(c.Money);
}

// The coins: the coin and the amount beside it, from the row's left; returns the next x.
float CoinItem(GameObject* row, int coins) {
  AddImage(MakeRect(row, "Coins", {0, 0.5f}, {32, 0}, {64, 64}), "Sprites/UI/coin", {1, 1, 1, 1}, false);
  std::string number = std::to_string(coins);
  float w = 25.f * float(number.size()) + 10;
  Text* t = Outlined(AddText(MakeRect(row, "CoinsCount", {0, 0.5f}, {72 + w / 2, 0}, {w, 64}), number, 46));
  t->wrap = false;
  return 72 + w + 22;
}

// A booster: its picture with the count as a badge, so three fit beside the coins.
float BoosterItem(GameObject* row, const std::string& name, const std::string& sprite, int count, float x) {
  GameObject* icon = MakeRect(row, name, {0, 0.5f}, {x + 36, 4}, {72, 72});
  AddImage(icon, sprite, {1, 1, 1, 1}, false);
  Text* t = Outlined(AddText(MakeRect(icon, "Count", {1, 0}, {-4, 6}, {64, 40}), "x" + std::to_string(count), 34));
  t->wrap = false;
  return x + 90;
}

void BuildCard(GameObject* list, int index, const Orvane::CatalogueEntry& e) {
  GameObject* card = MakeRect(list, "Card" + std::to_string(index), {0.5f, 1},
                              {0, -(kGap + kCardH / 2 + index * (kCardH + kGap))}, {kCardW, kCardH});
  AddImage(card, "Sprites/UI/panel", {1, 1, 1, 1}, false)->sliceScale = 0.6f;
  const Orvane::commodity& g = e.grant;

  // The picture says what kind of product it is: ad removal, a pack, or coins alone.
  GameObject* icon = MakeRect(card, "Icon", {0, 0.5f}, {130, 0}, {190, 190});
  AddImage(MakeFill(icon, "Glow"), "Sprites/UI/circle", {1, 0.9f, 0.5f, 0.35f}, false);
  if (e.removesAds && g.Money == 0) {
    AddImage(MakeFill(icon, "Picture", 25), "Sprites/UI/video", {1, 1, 1, 1}, false);
    AddImage(MakeRect(icon, "No", {1, 0}, {-40, 40}, {80, 80}), "Sprites/UI/close", {1, 1, 1, 1}, false);
  } else {
    AddImage(MakeFill(icon, "Picture", 15), g.Props1 ? "Sprites/UI/chest" : "Sprites/UI/coin", {1, 1, 1, 1}, false);
    if (e.removesAds)
      AddImage(MakeRect(icon, "No", {1, 0}, {-30, 30}, {70, 70}), "Sprites/UI/video", {1, 1, 1, 1}, false);
  }

  std::string key = TitleKey(index, g);
  std::string shown = index < 8 ? key : std::to_string(g.Money) + " coins";
  Text* title = Outlined(AddText(MakeRect(card, "Title-" + key, {0, 1}, {250 + 235, -64}, {470, 80}), shown, 50));
  title->alignment = TextAlign::MiddleLeft;
  title->wrap = false;

  GameObject* row = MakeRect(card, "Gives", {0, 0}, {250 + 235, 74}, {470, 90});
  float x = g.Money ? CoinItem(row, g.Money) : 0;
  if (g.Props1) x = BoosterItem(row, "Bomb", "Sprites/UI/booster_bomb", g.Props1, x);
  if (g.Props2) x = BoosterItem(row, "Rocket", "Sprites/UI/booster_rocket", g.Props2, x);
  if (g.Props3) x = BoosterItem(row, "Swap", "Sprites/UI/booster_swap", g.Props3, x);
  if (e.removesAds && g.Money == 0) {
    Text* t = Outlined(AddText(MakeRect(row, "Text-Remove ads", {0, 0.5f}, {230, 0}, {460, 64}), "Remove ads", 42));
    t->alignment = TextAlign::MiddleLeft;
  }

  Button* buy = MakeButton(card, "BuyBtn", "Sprites/UI/button_green", {1, 0.5f}, {-140, 0}, {240, 130}, "...", 54);
  (void)buy;

  // The two offers players look for first carry a ribbon.
  const char* tag = index == 3 ? "Most popular" : index == 6 ? "Best value" : nullptr;
  if (tag) {
    GameObject* ribbon = MakeRect(card, "Ribbon", {1, 1}, {-140, -6}, {240, 56});
    AddImage(ribbon, "Sprites/UI/button_red", {1, 1, 1, 1}, false);
    Outlined(AddText(MakeFill(ribbon, std::string("Text-") + tag), tag, 30))->wrap = false;
  }
}

}  // namespace

void BuildShopPage(GameObject* page) {
  Outlined(AddText(MakeRect(page, "Title-Coin shop", {0.5f, 1}, {0, -75}, {900, 130}), "Coin shop", 80))->outlineWidth = 6;

  GameObject* shop = MakeFill(page, "ShopPanel");
  // The viewport under the title; its content is the list of cards.
  GameObject* mask = GameObject::Create("Mask", shop);
  auto* rt = mask->AddComponent<RectTransform>();
  rt->SetAnchors({0, 0}, {1, 1});
  rt->sizeDelta = {-40, -150 - 190};
  rt->anchoredPosition = {0, (190 - 150) / 2.f};
  AddImage(mask, "", {0, 0, 0, 0}, true);  // catches drags between the cards
  mask->AddComponent<Mask>();
  auto* scroll = mask->AddComponent<ScrollRect>();
  scroll->horizontal = false;

  GameObject* list = GameObject::Create("AllPage", mask);
  auto* content = list->AddComponent<RectTransform>();
  content->SetAnchors({0, 1}, {1, 1});
  content->pivot = {0, 1};
  const auto& catalogue = Orvane::PurchaseGrant::Catalogue();
  content->sizeDelta = {0, kGap + float(catalogue.size()) * (kCardH + kGap)};
  scroll->content = content;
  for (size_t i = 0; i < catalogue.size(); ++i) BuildCard(list, int(i), catalogue[i]);

  Button* restore = MakeButton(shop, "Restore", "Sprites/UI/button_blue", {0.5f, 0}, {0, 95}, {620, 130},
                               "Restore purchases", 48);
  restore->gameObject()->FindChild("Text")->SetName("Text-Restore purchases");
  auto* panel = shop->AddComponent<ShopPanel>();
  Ref<ShopPanel> p(panel);
  restore->onClick.AddListener([p] {
    if (p && p->initialised()) p->Restore();
  });
}

}  // namespace scenes
