// The top lines of the main scene, over every page: the hearts on the left (the whole pill is
// the button into the heart shop) and the coins on the right; and the heart shop itself.
#include "flow/HeartCountDown.h"
#include "flow/HeartShop.h"
#include "scenes/MainSceneParts.h"
#include "scenes/PanelParts.h"
#include "scenes/UiBuild.h"
#include "toolutil/UITemplate.h"

namespace scenes {

using namespace engine;

namespace {
const Color kOutlineInk{0.1f, 0.05f, 0.3f, 0.85f};
}  // namespace

Text* Outlined(Text* t) {
  t->outline = true;
  t->outlineColor = kOutlineInk;
  t->outlineWidth = 5;
  return t;
}

Text* BuildTopLines(GameObject* ui) {
  // The coin line: a dark pill with the coin picture "icon" beside the amount.
  GameObject* bar = MakeRect(ui, "Money", {0.5f, 1}, {250, -100}, {420, 110});
  AddImage(bar, "Sprites/UI/panel_dark", {1, 1, 1, 0.92f}, false);
  AddImage(MakeRect(bar, "icon", {0, 0.5f}, {45, 0}, {110, 110}), "Sprites/UI/coin", {1, 1, 1, 1}, false);
  Text* amount = Outlined(AddText(MakeRect(bar, "MoneyText", {0.5f, 0.5f}, {40, 0}, {300, 100}), "0", 56));
  amount->wrap = false;

  // The hearts: the heart with its count, the countdown beside it, and a plus while the shop
  // has something to sell. The pill itself opens the shop.
  Button* hearts = MakeButton(ui, "Heart", "Sprites/UI/panel_dark", {0.5f, 1}, {-250, -100}, {420, 110});
  hearts->gameObject()->GetComponent<Image>()->color = {1, 1, 1, 0.92f};
  GameObject* pill = hearts->gameObject();
  GameObject* icon = MakeRect(pill, "icon", {0, 0.5f}, {50, 0}, {130, 120});
  AddImage(icon, "Sprites/UI/heart", {1, 1, 1, 1}, false);
  Text* count = Outlined(AddText(MakeRect(icon, "HeartCount", {0.5f, 0.5f}, {0, 4}, {110, 90}), "5", 54));
  Text* times = Outlined(AddText(MakeRect(pill, "TimesText", {0.5f, 0.5f}, {25, 0}, {190, 90}), "Full", 48));
  times->wrap = false;
  AddImage(MakeRect(pill, "add", {1, 0.5f}, {-22, 0}, {80, 80}), "Sprites/UI/plus", {1, 1, 1, 1}, false);
  hearts->onClick.AddListener([] { HeartShop::ShowHeartShop(); });
  pill->AddComponent<HeartCountDown>()->HeartCountText = count;  // the count sits on the heart
  return amount;
}

void BuildHeartShop(GameObject* mgr) {
  // A pop-up over a dimmed screen with a video offer and a coin offer.
  GameObject* shop = MakeFill(mgr, "HeartShop");
  AddImage(shop, "", {0, 0, 0, 0.6f}, true);  // blocks taps on the home page behind it
  GameObject* all = MakeRect(shop, "All", {0.5f, 0.5f}, {0, 0}, {900, 1000});
  AddImage(all, "Sprites/UI/panel", {1, 1, 1, 1}, true);
  // The table's own title, so it reads in the player's language (it was an English text of its
  // own), in the ink of the other light cards, on one line and clear of the close button.
  MakeInk(all, "ShopTitle", {0.5f, 1}, {0, -110}, {640, 120}, "Get more hearts", 72);
  GameObject* point = MakeRect(all, "Point", {0.5f, 0.5f}, {0, 170}, {380, 380});
  AddImage(point, "Sprites/UI/star", {1, 0.95f, 0.6f, 0.35f}, false);
  AddImage(MakeRect(all, "BigHeart", {0.5f, 0.5f}, {0, 170}, {240, 220}), "Sprites/UI/heart", {1, 1, 1, 1}, false);

  Button* ad = MakeButton(all, "HeartAd", "Sprites/UI/button_blue", {0.5f, 0}, {-200, 200}, {360, 170}, "+1", 64);
  AddImage(MakeRect(ad->gameObject(), "video", {0, 0.5f}, {70, 0}, {90, 90}), "Sprites/UI/video", {1, 1, 1, 1}, false);
  ad->gameObject()->FindChild("Text")->GetComponent<RectTransform>()->anchoredPosition.x += 40;
  Button* buy = MakeButton(all, "HeartBuy", "Sprites/UI/button_green", {0.5f, 0}, {200, 200}, {360, 170}, "+5", 64);
  AddImage(MakeRect(buy->gameObject(), "coin", {0, 0.5f}, {70, 0}, {80, 80}), "Sprites/UI/coin", {1, 1, 1, 1}, false);
  Outlined(AddText(MakeRect(buy->gameObject(), "Price", {0.5f, 0}, {0, -40}, {300, 60}), "50", 44));
  buy->gameObject()->FindChild("Text")->GetComponent<RectTransform>()->anchoredPosition.x += 40;

  Button* close = MakeButton(all, "Close", "Sprites/UI/close", {1, 1}, {-60, -60}, {100, 100});
  auto* hs = shop->AddComponent<HeartShop>();
  hs->ad = ad;
  hs->buy = buy;
  hs->Point = point;
  auto* pop = shop->AddComponent<UITemplate>();
  pop->_all = all;
  pop->_colseBtn = close;
  shop->SetActive(false);
}

}  // namespace scenes
