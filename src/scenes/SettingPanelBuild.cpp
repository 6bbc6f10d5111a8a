#include "scenes/SettingPanelBuild.h"

#include <cassert>

#include "flow/Setting_Panel.h"
#include "scenes/PanelParts.h"
#include "toolutil/LanguageDropdown.h"
#include "toolutil/LanguageManager.h"

namespace scenes {

using namespace engine;

namespace {

// One switch row: icon, caption, and the switch ("Click_btn") showing "On" or "Off".
GameObject* SwitchRow(GameObject* card, const std::string& name, const std::string& icon,
                      const std::string& caption, float y) {
  GameObject* row = MakeRow(card, name, {0, y}, {800, 150}, icon);
  Text* t = MakeInk(row, "Caption", {0, 0.5f}, {345, 0}, {360, 100}, caption, 50, {1, 1, 1, 1});
  t->alignment = TextAlign::MiddleLeft;
  // "On" and "Off" stand beside the switch's button, which lies over them and takes the tap.
  for (auto [state, sprite] : {std::pair{"On", "Sprites/UI/button_green"}, std::pair{"Off", "Sprites/UI/button_grey"}}) {
    GameObject* face = MakeRect(row, state, {1, 0.5f}, {-150, 0}, {230, 104});
    AddImage(face, sprite, {1, 1, 1, 1}, false)->SetSliced(52, 104 / 112.f);
    MakeLabel(face, state, 50, std::string("Text-") + state);
    face->SetActive(false);
  }
  GameObject* sw = MakeRect(row, "Click_btn", {1, 0.5f}, {-150, 0}, {230, 104});
  AddImage(sw, "", {0, 0, 0, 0}, true);
  sw->AddComponent<Button>();
  return row;
}

}  // namespace

GameObject* BuildSettingPanel(GameObject* ui, Button* opener) {
  GameObject* p = MakeBackdrop(ui, "Setting_Panel");
  // Hidden before its component is added: it wakes when first shown, with its fields set.
  p->SetActive(false);
  GameObject* card = MakeCard(p, "Panel", {0, 40}, {920, 1310});
  MakeCardTitle(card, -110, "Settings", 90);
  GameObject* music = SwitchRow(card, "Music", "Sprites/UI/music", "Music", -270);
  GameObject* sound = SwitchRow(card, "Sound", "Sprites/UI/sound", "Sound", -440);
  GameObject* shake = SwitchRow(card, "Shake", "Sprites/UI/vibrate", "Vibration", -610);
  GameObject* hint = SwitchRow(card, "Hint", "Sprites/UI/hint", "Hints", -780);
  GameObject* symbols = SwitchRow(card, "Symbols", "Sprites/UI/symbols", "Colourblind", -950);

  GameObject* lang = MakeRow(card, "Language", {0, -1140}, {800, 150});
  // The current language's badge where the other rows have their icon, from Imgs/<language>/
  // through the canvas's LanguageTool.
  AddImage(MakeRect(lang, "Badge-lang_badge", {0, 0.5f}, {85, 0}, {90, 90}), "", {1, 1, 1, 1}, false);
  // Starts where the switches' captions start, narrower: the chooser is wider than a switch.
  Text* caption = MakeInk(lang, "Caption", {0, 0.5f}, {310, 0}, {290, 100}, "Language", 50, {1, 1, 1, 1});
  caption->alignment = TextAlign::MiddleLeft;
  GameObject* chooser = MakeRect(lang, "LanguageDropdown", {1, 0.5f}, {-180, 0}, {300, 104});
  AddImage(chooser, "Sprites/UI/button_blue", {1, 1, 1, 1})->SetSliced(52, 104 / 112.f);
  auto* dropdown = chooser->AddComponent<Dropdown>();
  // The chooser shows the current language once it first runs, as the panel opens; shown here
  // already, the scene's preparation lays that label out with the rest of the hidden panel.
  const std::string_view current = LanguageTypes::ChooserLabel(LanguageManager::Instance()->LanguageType());
  dropdown->captionText = MakeLabel(chooser, std::string(current), 44, "Caption");
  chooser->AddComponent<LanguageDropdown>();

  Button* close = MakeCardClose(card);

  auto* panel = p->AddComponent<Setting_Panel>();
  panel->_all = card;
  panel->_colseBtn = close;
  panel->Music = music;
  panel->Sound = sound;
  panel->Shake = shake;
  panel->Hint = hint;
  panel->Symbols = symbols;
  assert(opener);
  Ref<GameObject> shown = p;
  opener->onClick.AddListener([shown] {
    if (GameObject* g = shown.get()) g->SetActive(true);
  });
  return p;
}

}  // namespace scenes
