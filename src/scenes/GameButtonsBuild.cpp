/*
 * Builds the game scene's own controls in two passes, so the caller can place other widgets
 * between them: first the coin line and the two buttons, later the pause and settings pop-ups.
 * GameButtons carries the buttons from the first pass to the second, which gives Pause its click
 * listener. Later siblings draw on top, so the pop-ups cover whatever was built in between.
 */
#include "scenes/GameButtonsBuild.h"

#include <cassert>

#include "flow/ButtonManager.h"
#include "flow/MoneyDisplay.h"
#include "flow/PausePanel.h"
#include "scenes/PanelParts.h"
#include "scenes/SettingPanelBuild.h"

namespace scenes {

using namespace engine;

namespace {

void BuildMoneyLine(GameObject* ui) {
  // Centred at x 280 and 220 wide, the line spans 170 to 390; its coin sticks out 17 further left,
  // to 153, just clear of the Pause button's edge at 145.
  GameObject* line = MakeRect(ui, "Money", {0, 1}, {280, -75}, {220, 86});
  AddImage(line, "Sprites/UI/panel_dark", {1, 1, 1, 0.92f}, false)->SetSliced(72, 0.6f);
  AddImage(MakeRect(line, "icon", {0, 0.5f}, {26, 0}, {86, 86}), "Sprites/UI/coin", {1, 1, 1, 1}, false);
  Text* text = AddText(MakeRect(line, "MoneyText", {0.5f, 0.5f}, {28, 0}, {150, 80}), "0", 48);
  text->outline = true;
  text->outlineColor = {0.08f, 0.02f, 0.2f, 0.8f};
  line->AddComponent<MoneyDisplay>()->MoneyText = text;
}

// The pause pop-up: back to the level, or leave it for a heart.
GameObject* BuildPausePanel(GameObject* ui) {
  GameObject* p = MakeBackdrop(ui, "PausePanel");
  // Inactive before PausePanel is added, so the component wakes at the first showing, with its
  // fields already set.
  p->SetActive(false);
  GameObject* card = MakeCard(p, "Panel", {0, 40}, {880, 900});
  MakeCardTitle(card, -110, "Paused", 90);
  Button* resume = MakeKeyButton(card, "Continue", "Sprites/UI/button_green", {0.5f, 1}, {0, -320}, {600, 180},
                                 "Continue", 68, "Sprites/UI/play");
  MakeInk(card, "Question", {0.5f, 1}, {0, -500}, {800, 80}, "Quit the level?", 54);
  MakeInk(card, "Cost", {0.5f, 1}, {0, -570}, {800, 70}, "You will lose a heart.", 44, {0.45f, 0.3f, 0.7f, 1});
  Button* quit = MakeKeyButton(card, "Quit", "Sprites/UI/button_red", {0.5f, 0}, {0, 130}, {600, 170}, "Exit", 62,
                               "Sprites/UI/home");
  Button* close = MakeCardClose(card);
  auto* popup = p->AddComponent<PausePanel>();
  popup->_all = card;
  popup->_colseBtn = close;
  popup->Continue = resume;
  popup->Quit = quit;
  return p;
}

}  // namespace

GameButtons BuildGameButtons(GameObject* ui) {
  GameObject::Create("ButtonManager")->AddComponent<ButtonManager>();
  BuildMoneyLine(ui);
  GameButtons b;
  b.pause = MakeIconButton(ui, "Pause", "Sprites/UI/pause", kBlueButton, {0, 1}, {90, -75}, 110);
  b.settings = MakeIconButton(ui, "Settings", "Sprites/UI/settings", kBlueButton, {1, 1}, {-90, -75}, 110);
  return b;
}

void BuildGamePopups(GameObject* ui, const GameButtons& buttons) {
  assert(buttons.pause && buttons.settings);
  Ref<GameObject> pp = BuildPausePanel(ui);
  BuildSettingPanel(ui, buttons.settings);
  // The listener outlives this call, so it keeps a Ref and checks it on each click.
  buttons.pause->onClick.AddListener([pp] {
    if (GameObject* g = pp.get()) g->SetActive(true);
  });
}

}  // namespace scenes
