/*
 * Shows five on/off rows and flips them on a click. Start binds each row to its member function
 * and draws the current state. A click reads the value from its owner, MusicUtil or assist, draws
 * the opposite, hands the opposite back and plays the tap sound. The panel keeps no copy of the
 * values.
 */
#include "flow/Setting_Panel.h"

#include "platform/Inspect.h"
#include "toolutil/AssistSettings.h"
#include "toolutil/MusicUtil.h"

using namespace engine;

void Setting_Panel::ShowState(GameObject* row, bool on) {
  if (!row) return;
  // A row without one of the two marks still shows the other.
  if (GameObject* g = row->FindChild("On")) g->SetActive(on);
  if (GameObject* g = row->FindChild("Off")) g->SetActive(!on);
}

// Returns null when the row or its button is missing; a row without a button still shows its
// state.
Button* Setting_Panel::Bind(GameObject* row, void (Setting_Panel::*flip)(), bool on) {
  if (!row) return nullptr;
  GameObject* g = row->FindChild("Click_btn");
  Button* b = g ? g->GetComponent<Button>() : nullptr;
  // The member pointer lets one listener serve all rows; it is called on this panel, which must
  // outlive the button's listener.
  if (b) b->onClick.AddListener([this, flip] { (this->*flip)(); });
  ShowState(row, on);
  return b;
}

void Setting_Panel::Start() {
  UITemplate::Start();
  const MusicUtil::LocalMusicInfo& info = MusicUtil::Instance()->MusicInfo;
  Music_btn = Bind(Music, &Setting_Panel::SetMusicSwitch, info.IsBgMusic);
  Sound_btn = Bind(Sound, &Setting_Panel::SetSoundSwitch, info.IsEffectMusic);
  Shake_btn = Bind(Shake, &Setting_Panel::SetShakeSwitch, info.IsShake);
  Hint_btn = Bind(Hint, &Setting_Panel::SetHintSwitch, assist::HintOn());
  Symbols_btn = Bind(Symbols, &Setting_Panel::SetSymbolsSwitch, assist::SymbolsOn());
}

// The click is played after the switch, so turning sound effects off is silent and turning
// them on is heard.
void Setting_Panel::SetMusicSwitch() {
  MusicUtil* m = MusicUtil::Instance();
  bool v = m->MusicInfo.IsBgMusic;
  // v is the value before the click: with music on, v is true, "Off" is shown and false is passed
  // on.
  ShowState(Music, !v);
  m->SetBgMusicSwitch(!v);
  m->PlayEffectMusic("tap_button");
}

void Setting_Panel::SetSoundSwitch() {
  MusicUtil* m = MusicUtil::Instance();
  bool v = m->MusicInfo.IsEffectMusic;
  ShowState(Sound, !v);
  m->SetEffectMusicSwitch(!v);
  m->PlayEffectMusic("tap_button");
}

void Setting_Panel::SetShakeSwitch() {
  MusicUtil* m = MusicUtil::Instance();
  bool v = m->MusicInfo.IsShake;
  ShowState(Shake, !v);
  m->SetShakeSwitch(!v);
  m->PlayEffectMusic("tap_button");
}

// The board reads these every frame: the hint goes and the symbols appear while the panel is
// still open.
void Setting_Panel::SetHintSwitch() {
  bool v = assist::HintOn();
  ShowState(Hint, !v);
  assist::SetHintOn(!v);
  MusicUtil::Instance()->PlayEffectMusic("tap_button");
}

void Setting_Panel::SetSymbolsSwitch() {
  bool v = assist::SymbolsOn();
  ShowState(Symbols, !v);
  assist::SetSymbolsOn(!v);
  MusicUtil::Instance()->PlayEffectMusic("tap_button");
}

ORBLINK_INSPECT_PANEL(Setting_Panel);
