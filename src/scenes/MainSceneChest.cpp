// The chest on home: the button with the star progress, and the pop-up that shakes the chest
// and then shows its rewards with the two ways to claim them.
#include "flow/ChestPanel.h"
#include "scenes/MainSceneParts.h"
#include "scenes/UiBuild.h"
#include "toolutil/UITemplate.h"

namespace scenes {

using namespace engine;

namespace {

// Makes one reward picture, hidden at first. The panel is handed only the grid that holds these,
// not the pictures themselves.
GameObject* Reward(GameObject* grid, const char* name, const char* sprite, float x) {
  GameObject* g = MakeRect(grid, name, {0.5f, 0.5f}, {x, 0}, {190, 190});
  AddImage(g, sprite, {1, 1, 1, 1}, false)->preserveAspect = true;
  g->SetActive(false);
  return g;
}

}  // namespace

// Builds the button under home but the pop-up under the UI root, so it can cover every page. The
// main scene later looks up "ChestPanel" and "ChestPanel/View" by name, so these names must stay
// in step.
GameObject* BuildChest(GameObject* home, GameObject* ui) {
  Button* chest = MakeButton(home, "Chest", "Sprites/UI/chest", {0, 0}, {135, 165}, {190, 190});
  chest->gameObject()->GetComponent<Image>()->preserveAspect = true;
  GameObject* bg = MakeRect(chest->gameObject(), "BG", {0.5f, 0}, {0, -12}, {180, 64});
  AddImage(bg, "Sprites/UI/panel_dark", {1, 1, 1, 0.95f}, false)->SetSliced(30);
  AddImage(MakeRect(bg, "star", {0, 0.5f}, {8, 4}, {64, 64}), "Sprites/UI/star", {1, 1, 1, 1}, false);
  // The star reaches 40 units in from the pill's left edge and this box spans 43 to 173 of its
  // 180, so the two don't touch.
  Text* progress = Outlined(AddText(MakeRect(bg, "Text", {0.5f, 0.5f}, {18, 0}, {130, 60}), "0/50", 40));
  progress->wrap = false;

  // The component's object stays active; the pop-up is its child "View".
  GameObject* host = MakeFill(ui, "ChestPanel");
  GameObject* view = MakeFill(host, "View");
  AddImage(view, "", {0, 0, 0, 0.65f}, true);  // blocks the home page behind it
  GameObject* all = MakeRect(view, "All", {0.5f, 0.5f}, {0, 40}, {880, 940});
  AddImage(all, "Sprites/UI/panel", {1, 1, 1, 1}, true);
  Outlined(AddText(MakeRect(all, "Title-Chest", {0.5f, 1}, {0, -100}, {760, 120}), "Chest", 78));
  GameObject* glow = MakeRect(all, "Glow", {0.5f, 0.5f}, {0, 40}, {520, 520});
  AddImage(glow, "Sprites/Board/nova", {1, 0.9f, 0.5f, 0.7f}, false);
  GameObject* anim = MakeRect(all, "ChestAnim", {0.5f, 0.5f}, {0, 40}, {360, 360});
  AddImage(anim, "Sprites/UI/chest", {1, 1, 1, 1}, false)->preserveAspect = true;
  // Glow, chest and grid share one centre, and later siblings draw over earlier ones, so the
  // rewards appear on top of the chest.
  GameObject* grid = MakeRect(all, "grid", {0.5f, 0.5f}, {0, 40}, {760, 240});
  GameObject* gold = Reward(grid, "Gold", "Sprites/UI/coin", -130);
  Outlined(AddText(MakeRect(gold, "Text", {0.5f, 0}, {0, -20}, {220, 80}), "x10", 60))->wrap = false;
  // The three props share one spot, so they would overlap if more than one were active.
  Reward(grid, "Prop1", "Sprites/UI/booster_bomb", 130);
  Reward(grid, "Prop2", "Sprites/UI/booster_rocket", 130);
  Reward(grid, "Prop3", "Sprites/UI/booster_swap", 130);

  // Hidden at first, so neither claim button can be pressed until the row is activated.
  GameObject* btns = MakeRect(all, "Btns", {0.5f, 0}, {0, 150}, {800, 180});
  Button* claim = MakeButton(btns, "Claim", "Sprites/UI/button_green", {0.5f, 0.5f}, {-190, 0}, {340, 160}, "Claim", 60);
  // The "name-English" form lets the canvas's LanguageTool translate the caption; "x2" needs no
  // translation and keeps its plain name, which the lookup below relies on.
  claim->gameObject()->FindChild("Text")->SetName("Text-Claim");
  Button* twice = MakeButton(btns, "Double", "Sprites/UI/button_blue", {0.5f, 0.5f}, {190, 0}, {340, 160}, "x2", 64);
  AddImage(MakeRect(twice->gameObject(), "video", {0, 0.5f}, {75, 0}, {90, 90}), "Sprites/UI/video", {1, 1, 1, 1}, false);
  // The video icon covers 30 to 120 units from the button's left edge, so the caption moves right
  // to make room.
  twice->gameObject()->FindChild("Text")->GetComponent<RectTransform>()->anchoredPosition.x += 40;
  btns->SetActive(false);

  auto* panel = host->AddComponent<ChestPanel>();
  panel->View = view;
  panel->Chest = chest->gameObject();
  panel->ChestAnim = anim;
  panel->grid = grid;
  auto* pop = view->AddComponent<UITemplate>();
  pop->_all = all;
  view->SetActive(false);

  // The listeners hold a checked reference because the button and the panel sit in separate trees;
  // a press after the panel is gone does nothing.
  Ref<ChestPanel> p(panel);
  chest->onClick.AddListener([p] {
    if (p) p->ShowView();
  });
  claim->onClick.AddListener([p] {
    if (p) p->OnclickGetReward();
  });
  twice->onClick.AddListener([p] {
    if (p) p->OnclickGetDoubleReward();
  });
  return chest->gameObject();
}

}  // namespace scenes
