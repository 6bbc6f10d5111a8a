// The main scene's home: the money line and the hearts along the top, the title and the
// player's level, the start button, and the heart shop that the start button or the hearts'
// plus opens.
#include "flow/CurrencyManager.h"
#include "flow/HeartCountDown.h"
#include "flow/HeartShop.h"
#include "flow/MS_BtnMgr.h"
#include "flow/MS_Manager.h"
#include "platform/Camera.h"
#include "platform/PlayerPrefs.h"
#include "platform/World.h"
#include "scenes/Scenes.h"
#include "scenes/ServicesContent.h"
#include "scenes/TipsViewBuild.h"
#include "scenes/UiBuild.h"
#include "toolutil/LanguageDropdown.h"
#include "toolutil/LanguageTool.h"
#include "toolutil/UITemplate.h"

namespace scenes {

using namespace engine;

namespace {

const Color kInk{0.1f, 0.05f, 0.3f, 0.85f};

Text* Outlined(Text* t) {
  t->outline = true;
  t->outlineColor = kInk;
  t->outlineWidth = 5;
  return t;
}

// The coin line: a dark pill with the coin picture "icon" beside the amount.
Text* BuildMoneyLine(GameObject* ui) {
  GameObject* bar = MakeRect(ui, "Money", {0.5f, 1}, {150, -110}, {400, 110});
  AddImage(bar, "Sprites/UI/panel_dark", {1, 1, 1, 0.92f}, false);
  AddImage(MakeRect(bar, "icon", {0, 0.5f}, {55, 0}, {100, 100}), "Sprites/UI/coin", {1, 1, 1, 1}, false);
  Text* amount = Outlined(AddText(MakeRect(bar, "MoneyText", {0.5f, 0.5f}, {40, 0}, {290, 100}), "0", 56));
  amount->wrap = false;
  return amount;
}

// The hearts: the heart with its count, the countdown beside it, and the plus into the shop.
GameObject* BuildHearts(GameObject* ui) {
  GameObject* bar = MakeRect(ui, "Heart", {0.5f, 1}, {-290, -110}, {360, 110});
  AddImage(bar, "Sprites/UI/panel_dark", {1, 1, 1, 0.92f}, false);
  GameObject* icon = MakeRect(bar, "icon", {0, 0.5f}, {60, 0}, {120, 110});
  AddImage(icon, "Sprites/UI/heart", {1, 1, 1, 1}, false);
  Text* count = Outlined(AddText(MakeRect(icon, "HeartCount", {0.5f, 0.5f}, {0, 4}, {110, 90}), "5", 52));
  Text* times = Outlined(AddText(MakeRect(bar, "TimesText", {0.5f, 0.5f}, {20, 0}, {170, 90}), "Full", 46));
  times->wrap = false;
  Button* add = MakeButton(bar, "add", "Sprites/UI/plus", {1, 0.5f}, {-42, 0}, {76, 76});
  add->onClick.AddListener([] { HeartShop::ShowHeartShop(); });
  bar->AddComponent<HeartCountDown>()->HeartCountText = count;  // the count sits on the heart
  return bar;
}

// The heart shop: a pop-up over a dimmed screen with a video offer and a coin offer.
void BuildHeartShop(GameObject* mgr) {
  GameObject* shop = MakeFill(mgr, "HeartShop");
  AddImage(shop, "", {0, 0, 0, 0.6f}, true);  // blocks taps on the home page behind it
  GameObject* all = MakeRect(shop, "All", {0.5f, 0.5f}, {0, 0}, {900, 1000});
  AddImage(all, "Sprites/UI/panel", {1, 1, 1, 1}, true);
  Outlined(AddText(MakeRect(all, "ShopTitle", {0.5f, 1}, {0, -110}, {760, 120}), "More hearts", 72));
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

}  // namespace

void BuildMainScene() {
  AddServiceObjects(false);
  GameObject* cam = GameObject::Create("Main Camera");
  cam->transform().SetPosition({0, 0, -10});
  auto* c = cam->AddComponent<Camera>();
  c->isMain = true;

  GameObject* bg = MakeCanvas("MainBG", -10, true);
  AddImage(MakeFill(bg, "BG"), "Sprites/Background/main", {1, 1, 1, 1}, false);

  GameObject* ui = MakeCanvas("MainUI", 0);
  GameObject::Create("CurrencyManager")->AddComponent<CurrencyManager>();
  GameObject::Create("MS_Manager")->AddComponent<MS_Manager>();

  Text* title = AddText(MakeRect(ui, "Title", {0.5f, 0.72f}, {0, 0}, {1000, 240}), "Orblink", 170);
  title->outline = true;
  title->outlineColor = {0.1f, 0.05f, 0.3f, 0.8f};
  title->outlineWidth = 8;

  int level = PlayerPrefs::GetInt("Level", 1);
  // Texts named "<name>-<English>" are translated by the canvas's LanguageTool.
  std::string shown = std::to_string(level < 1 ? 1 : level);
  Outlined(AddText(MakeRect(ui, "LevelText-Level *=" + shown, {0.5f, 0.5f}, {0, 120}, {900, 120}),
                   "Level " + shown, 80));

  Text* money = BuildMoneyLine(ui);
  BuildHearts(ui);

  GameObject* mgrObj = MakeFill(ui, "MS_BtnMgr");
  auto* mgr = mgrObj->AddComponent<MS_BtnMgr>();
  Button* start = MakeButton(mgrObj, "Start", "Sprites/UI/button_green", {0.5f, 0.5f}, {0, -80},
                             {560, 180}, "Play", 76);
  start->gameObject()->FindChild("Text")->SetName("Text-Play");
  mgr->StartBtn = start;
  mgr->MoneyText = money;
  BuildHeartShop(mgrObj);

  // The language chooser stays here until the settings panel takes it.
  GameObject* chooser = MakeRect(ui, "LanguageDropdown", {1, 0}, {-240, 90}, {420, 110});
  AddImage(chooser, "Sprites/UI/panel_dark", {1, 1, 1, 0.9f});
  auto* dropdown = chooser->AddComponent<Dropdown>();
  // 40 px on one line keeps the longest label ("Deutschland") whole beside the badge.
  dropdown->captionText = MakeLabel(chooser, "", 40, "Caption");
  dropdown->captionText->wrap = false;
  // The caption leaves room on the left for the badge.
  dropdown->captionText->rectTransform()->anchoredPosition.x += 45;
  dropdown->captionText->rectTransform()->sizeDelta.x -= 90;
  // The current language's badge, from Imgs/<language>/ through the canvas's LanguageTool.
  AddImage(MakeRect(chooser, "Badge-lang_badge", {0, 0.5f}, {62, 0}, {80, 80}), "", {1, 1, 1, 1}, false);
  chooser->AddComponent<LanguageDropdown>();
  ui->AddComponent<LanguageTool>();

  BuildTipsView();
}

}  // namespace scenes
