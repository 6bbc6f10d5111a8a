// The main scene for now: the title, the stored level and a button into the game. The level
// map, wallet and shops arrive with their own work; this keeps the loop between the scenes
// playable meanwhile.
#include "platform/Camera.h"
#include "platform/PlayerPrefs.h"
#include "platform/World.h"
#include "scenes/Scenes.h"
#include "scenes/TipsViewBuild.h"
#include "scenes/ServicesContent.h"
#include "scenes/UiBuild.h"
#include "toolutil/LanguageDropdown.h"
#include "toolutil/LanguageTool.h"
#include "toolutil/MusicUtil.h"

namespace scenes {

using namespace engine;

void BuildMainScene() {
  AddServiceObjects(false);
  GameObject* cam = GameObject::Create("Main Camera");
  cam->transform().SetPosition({0, 0, -10});
  auto* c = cam->AddComponent<Camera>();
  c->isMain = true;

  GameObject* bg = MakeCanvas("MainBG", -10, true);
  AddImage(MakeFill(bg, "BG"), "Sprites/Background/main", {1, 1, 1, 1}, false);

  GameObject* ui = MakeCanvas("MainUI", 0);
  Text* title = AddText(MakeRect(ui, "Title", {0.5f, 0.75f}, {0, 0}, {1000, 240}), "Orblink", 170);
  title->outline = true;
  title->outlineColor = {0.1f, 0.05f, 0.3f, 0.8f};
  title->outlineWidth = 8;

  int level = PlayerPrefs::GetInt("Level", 1);
  // Texts named "<name>-<English>" are translated by the canvas's LanguageTool.
  std::string shown = std::to_string(level < 1 ? 1 : level);
  AddText(MakeRect(ui, "LevelText-Level *=" + shown, {0.5f, 0.5f}, {0, 120}, {900, 120}),
          "Level " + shown, 80);
  Button* play = MakeButton(ui, "PlayButton", "Sprites/UI/button_green", {0.5f, 0.5f}, {0, -80},
                            {520, 170}, "Play", 72);
  play->gameObject()->FindChild("Text")->SetName("Text-Play");
  play->onClick.AddListener([] { World::Get().LoadScene(1); });

  // The language chooser stays here until the settings panel takes it.
  GameObject* chooser = MakeRect(ui, "LanguageDropdown", {1, 1}, {-240, -90}, {420, 110});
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

  // The music starts with the main scene and carries on into the game.
  MusicUtil::Instance()->PlayBGMusic("game_bgm");
}

}  // namespace scenes
