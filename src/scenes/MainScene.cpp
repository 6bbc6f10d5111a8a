// The main scene: the three pages with the bottom bar, the top lines over them, the start
// button on home, and the pop-ups (heart shop) over everything. Each piece is built in its
// own file (MainSceneParts.h).
#include <cassert>
#include <utility>
#include <vector>

#include "flow/CurrencyManager.h"
#include "flow/Levelgroup.h"
#include "flow/MS_BtnMgr.h"
#include "flow/MS_Manager.h"
#include "platform/Camera.h"
#include "platform/PlayerPrefs.h"
#include "platform/RenderHooks.h"
#include "platform/World.h"
#include "scenes/MainSceneParts.h"
#include "scenes/PanelParts.h"
#include "scenes/Scenes.h"
#include "scenes/SettingPanelBuild.h"
#include "scenes/ServicesContent.h"
#include "scenes/TipsViewBuild.h"
#include "scenes/UiBuild.h"
#include "toolutil/LanguageTool.h"
#include "toolutil/LocalData.h"

namespace scenes {

using namespace engine;

namespace {

// The start button above the bar, with the level it plays beneath "Play".
Button* BuildStartButton(GameObject* mgrObj) {
  Button* start = MakeButton(mgrObj, "Start", "Sprites/UI/button_green", {0.5f, 0},
                             {0, kBottomBarHeight + 150}, {520, 200}, "Play", 80);
  RectTransform* label = start->gameObject()->FindChild("Text")->GetComponent<RectTransform>();
  start->gameObject()->FindChild("Text")->SetName("Text-Play");
  label->anchoredPosition.y += 22;
  int level = PlayerPrefs::GetInt(LocalData::Level, 1);
  // Texts named "<name>-<English>" are translated by the canvas's LanguageTool.
  std::string shown = std::to_string(level < 1 ? 1 : level);
  Outlined(AddText(MakeRect(start->gameObject(), "LevelText-Level *=" + shown, {0.5f, 0}, {0, 48}, {480, 60}),
                   "Level " + shown, 44, {1, 0.97f, 0.8f, 1}));
  return start;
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

  Pages pages = BuildPages(ui);
  BuildLevelMap(pages.home);
  BuildPiggy(pages.home);
  // The settings (with the language chooser) under the top lines, clear of the map's nodes.
  Button* settings = MakeIconButton(pages.home, "Settings", "Sprites/UI/settings", kBlueButton, {1, 1},
                                    {-90, -kTopLinesHeight - 50}, 110);
  Text* money = BuildTopLines(ui);

  GameObject* mgrObj = MakeFill(ui, "MS_BtnMgr");
  auto* mgr = mgrObj->AddComponent<MS_BtnMgr>();
  Button* start = BuildStartButton(mgrObj);
  mgr->StartBtn = start;
  mgr->MoneyText = money;
  BuildBottomBar(ui, pages, start->gameObject());
  // The pop-ups come last so they lie over the bar.
  mgr->Chest = BuildChest(pages.home, ui);
  BuildHeartShop(mgrObj);
  mgrObj->transform().SetAsLastSibling();
  ui->FindChild("ChestPanel")->transform().SetAsLastSibling();
  BuildSettingPanel(ui, settings);

  ui->AddComponent<LanguageTool>();
  BuildTipsView();

  // The pop-ups the player opens from home, the service stand-ins' screens among them (the
  // piggy's ad, the shop's confirm dialog): they cover the map while up, and they alone are
  // made ready after the first frame. The shop and skin pages stay out: their scaled pieces
  // alone were about 30 MB, and a page slides in rather than popping up.
  std::vector<Ref<GameObject>> popups;
  auto add = [&popups](GameObject* parent, const char* path) {
    GameObject* g = parent ? parent->FindChild(path) : nullptr;
    assert(g && "a home pop-up the scene builds");
    if (g) popups.emplace_back(g);
  };
  add(ui, "Setting_Panel");
  add(mgrObj, "HeartShop");
  add(ui, "ChestPanel/View");
  GameObject* services = GameObject::Find("TestAdCanvas");
  for (const char* screen : {"TestAd", "TestAdView", "TestStoreDialog"}) add(services, screen);
  GameObject* content = pages.home->FindChild("Map/Content");
  auto* map = content ? content->GetComponent<Levelgroup>() : nullptr;
  assert(map && "the level map is built on home");
  if (map) map->CoveredBy = popups;
  RenderHooks::RequestPreparation(std::move(popups));
}

}  // namespace scenes
