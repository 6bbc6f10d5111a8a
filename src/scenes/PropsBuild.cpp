#include "scenes/PropsBuild.h"

#include <string>

#include "board/PropsFunc.h"
#include "flow/PropsButton.h"
#include "flow/PropsIntroPanel.h"
#include "flow/PropsShopPanel.h"
#include "scenes/PanelParts.h"

namespace scenes {

using namespace engine;

namespace {

const Color kSlot{0.16f, 0.1f, 0.42f, 0.92f};
const Color kBadge{0.93f, 0.2f, 0.33f, 1};
const Color kArmed{1, 0.82f, 0.25f, 1};

constexpr float kSlotSize = 190;
constexpr float kSlotY = 200;  // above the bottom edge, inside the band the board leaves free
constexpr float kSlotStep = 240;

struct Slot {
  const char* name;    // the slot, named for the booster
  const char* button;  // the button, by the name the buttons are found under
  const char* sprite;
};
constexpr Slot kSlots[] = {
    {"Single", "SingleDestory_btn", "Sprites/UI/booster_single"},
    {"Bomb", "AroundDestory_btn", "Sprites/UI/booster_bomb"},
    {"Rocket", "SameRowColDestory_btn", "Sprites/UI/booster_rocket"},
    {"Swap", "Swap_btn", "Sprites/UI/booster_swap"},
};

float SlotX(int k) { return (float(k) - 1.5f) * kSlotStep; }

Text* Outlined(Text* t) {
  t->outline = true;
  t->outlineColor = {0.08f, 0.02f, 0.2f, 0.8f};
  return t;
}

// The icons of the three counted boosters, one shown at a time.
GameObject* MakeIcons(GameObject* parent, Vector2 pos, float size) {
  GameObject* icons = MakeRect(parent, "Icon", {0.5f, 0.5f}, pos, {size, size});
  const char* names[] = {"bomb", "rocket", "swap"};
  for (int k = 0; k < 3; ++k) {
    GameObject* g = MakeFill(icons, names[k]);
    AddImage(g, kSlots[k + 1].sprite, {1, 1, 1, 1}, false);
    g->SetActive(false);
  }
  return icons;
}

void MakeBar(GameObject* root, GameObject*& lockParent) {
  GameObject* bar = MakeRect(root, "Props", {0.5f, 0}, {0, kSlotY}, {4 * kSlotStep, kSlotSize});
  for (int k = 0; k < 4; ++k) {
    const Slot& s = kSlots[k];
    GameObject* slot = MakeRect(bar, s.name, {0.5f, 0.5f}, {SlotX(k), 0}, {kSlotSize, kSlotSize});
    // Behind the button: a ring around it while the booster is armed.
    GameObject* armed = MakeRect(slot, "Armed", {0.5f, 0.5f}, {0, 0}, {kSlotSize + 36, kSlotSize + 36});
    AddImage(armed, "Sprites/UI/circle", kArmed, false);
    armed->SetActive(false);
    Button* b = MakeButton(slot, s.button, "Sprites/UI/circle", {0.5f, 0.5f}, {0, 0}, {kSlotSize, kSlotSize});
    b->gameObject()->GetComponent<Image>()->color = kSlot;
    AddImage(MakeRect(b->gameObject(), "Picture", {0.5f, 0.5f}, {0, 4}, {136, 136}), s.sprite, {1, 1, 1, 1}, false);
    if (k == 0) continue;  // the single ball is free: no count, no lock, always shown
    GameObject* countBG = MakeRect(b->gameObject(), "countBG", {1, 1}, {-26, -26}, {74, 74});
    AddImage(countBG, "Sprites/UI/circle", kBadge, false);
    Outlined(AddText(MakeFill(countBG, "count"), "0", 42));
    GameObject* add = MakeRect(b->gameObject(), "add", {1, 1}, {-26, -26}, {74, 74});
    AddImage(add, "Sprites/UI/plus", {1, 1, 1, 1}, false);
    add->SetActive(false);
    // Below its level the button stays hidden and the lock stands in its place.
    b->gameObject()->SetActive(false);
  }
  // Over the bomb, rocket and swap slots, in that order.
  lockParent = MakeRect(root, "PropsMask", {0.5f, 0}, {0, kSlotY}, {4 * kSlotStep, kSlotSize});
  for (int k = 1; k < 4; ++k) {
    GameObject* lock = MakeRect(lockParent, std::string("Lock") + kSlots[k].name, {0.5f, 0.5f}, {SlotX(k), 0},
                                {kSlotSize, kSlotSize});
    AddImage(lock, "Sprites/UI/circle", {0.3f, 0.28f, 0.4f, 0.9f}, true);
    AddImage(MakeRect(lock, "Picture", {0.5f, 0.5f}, {0, 4}, {120, 120}), kSlots[k].sprite, {1, 1, 1, 0.3f}, false);
    AddImage(MakeRect(lock, "lock", {0.5f, 0.5f}, {0, 0}, {96, 96}), "Sprites/UI/lock", {1, 1, 1, 1}, false);
  }
}

// The tips strip's line of text, under the strip or under something of the strip's size.
Text* TipsLine(GameObject* parent, const std::string& name, const std::string& text) {
  return Outlined(AddText(MakeRect(parent, name, {0.5f, 0.5f}, {10, 0}, {620, 124}), text, 44));
}

// A strip above the bar while a counted booster is armed: its icon, what it does, and a
// close that disarms it.
Text* MakeTips(GameObject* root) {
  // Tall enough for a description of two lines inside the strip's frame ("Destroy all blocks
  // around the bomb" touched it at 130); it grows upwards, so it stays clear of the bar.
  GameObject* tips = MakeRect(root, "Tips", {0.5f, 0}, {0, kSlotY + 180}, {960, 150});
  AddImage(tips, "Sprites/UI/panel_dark", {1, 1, 1, 0.95f}, true);
  MakeIcons(tips, {-390, 0}, 100);
  Text* content = TipsLine(tips, "ContentText", "");
  Button* close = MakeButton(tips, "Close", "Sprites/UI/close", {1, 0.5f}, {-80, 0}, {100, 100});
  (void)close;
  tips->SetActive(false);
  return content;
}

void MakeShop(GameObject* root) {
  GameObject* shop = MakeBackdrop(root, "Shop");
  GameObject* card = MakeCard(shop, "Panel", {0, 40}, {820, 860});
  GameObject* money = MakeRect(card, "MoneyUI", {0.5f, 1}, {0, -90}, {300, 96});
  AddImage(money, "Sprites/UI/panel_dark", {1, 1, 1, 0.95f}, false);
  AddImage(MakeRect(money, "icon", {0, 0.5f}, {48, 0}, {80, 80}), "Sprites/UI/coin", {1, 1, 1, 1}, false);
  Outlined(AddText(MakeRect(money, "moneyText", {0.5f, 0.5f}, {34, 0}, {200, 80}), "0", 48));
  GameObject* icon = MakeIcons(card, {0, 90}, 260);
  GameObject* addOne = MakeRect(icon, "addOne", {1, 0}, {10, 20}, {180, 100});
  Outlined(AddText(addOne, "+1", 76, {1, 0.86f, 0.3f, 1}));
  Button* buy = MakeButton(card, "buy", "Sprites/UI/button_green", {0.5f, 0}, {-175, 140}, {320, 150});
  AddImage(MakeRect(buy->gameObject(), "coin", {0, 0.5f}, {80, 4}, {76, 76}), "Sprites/UI/coin", {1, 1, 1, 1}, false);
  Outlined(AddText(MakeRect(buy->gameObject(), "price", {0.5f, 0.5f}, {36, 4}, {160, 100}), "50", 62));
  Button* ad = MakeButton(card, "ad", "Sprites/UI/button_yellow", {0.5f, 0}, {175, 140}, {320, 150});
  AddImage(MakeRect(ad->gameObject(), "video", {0, 0.5f}, {84, 4}, {88, 88}), "Sprites/UI/video", {1, 1, 1, 1}, false);
  Outlined(AddText(MakeRect(ad->gameObject(), "one", {0.5f, 0.5f}, {40, 4}, {160, 100}), "+1", 62));
  Button* close = MakeCardClose(card, "close");
  auto* panel = shop->AddComponent<PropsShopPanel>();
  panel->_all = card;
  panel->_colseBtn = close;
  panel->Icon = icon;
  shop->SetActive(false);
}

// The tips' line is given the armed booster's description only as the strip appears, after
// the scene's preparation has laid out its hidden panels, so that label would be made in the
// strip's first frame. Hidden copies of the line with each description the tips can show in
// this level are never drawn; they are there for the preparation to lay those labels out.
void MakeTipsAhead(GameObject* tips, const PropsButton& pb) {
  GameObject* ahead = MakeFill(tips, "Descriptions");
  ahead->SetActive(false);
  int k = 0;
  for (const std::string& text : pb.UnlockedDescriptions()) TipsLine(ahead, "Line" + std::to_string(k++), text);
}

// The introduction's description is given as it opens, after the scene's preparation; on the
// level that unlocks a booster it starts as that booster's, so the preparation lays it out.
GameObject* MakeIntroduction(GameObject* root, const std::string& description) {
  GameObject* panel = MakeBackdrop(root, "PropsIntroPanel");
  GameObject* body = MakeCard(panel, "NovicTips", {0, 40}, {900, 1000});
  MakeInk(body, "Title", {0.5f, 1}, {0, -105}, {820, 120}, "New booster!", 84);
  MakeIcons(body, {0, 150}, 280);
  AddText(MakeRect(body, "ContentText", {0.5f, 0.5f}, {0, -110}, {780, 170}), description, 56, kInk);
  Button* play = MakeButton(body, "Close", "Sprites/UI/button_green", {0.5f, 0}, {0, 130}, {420, 140}, "Play", 62);
  play->gameObject()->FindChild("Text")->SetName("Text-Play");
  panel->AddComponent<PropsIntroPanel>();
  panel->SetActive(false);
  return body;
}

}  // namespace

void BuildProps(GameObject* ui) {
  GameObject* root = MakeFill(ui, "PropsButton");
  GameObject* locks = nullptr;
  MakeBar(root, locks);
  Text* content = MakeTips(root);
  MakeShop(root);
  auto* pb = root->AddComponent<PropsButton>();
  GameObject* intro = MakeIntroduction(root, pb->IntroductionHere());
  pb->PropsMask = locks;
  pb->ContentText = content;
  MakeTipsAhead(content->gameObject()->parent(), *pb);
  pb->NovicTips = intro;
  GameObject::Create("PropsFunc")->AddComponent<PropsFunc>();
}

}  // namespace scenes
