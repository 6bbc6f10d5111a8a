/*
 * Runs the booster bar around one shared state, GameControl's GameModel, which tells the board
 * what the next touch does. Tapping a counted booster sets that mode or, with none held, opens the
 * shop; nothing is charged yet. Once the board has applied a booster it calls the hook set in
 * Awake, which logs the use, hides the tips, returns the mode to Normal and takes one off the
 * count. Count changes go through UpdatePropsCount, which also saves them and redraws the button.
 * The introduction hook is separate: it is installed during static initialisation and answers from
 * the scene's references and the stored values.
 */
#include "flow/PropsButton.h"

#include <cassert>

#include "board/CreateCube.h"
#include "board/GameControl.h"
#include "board/PropsFunc.h"
#include "flow/PropsShopPanel.h"
#include <nlohmann/json.hpp>

#include "platform/Inspect.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "services/CountedEvents.h"
#include "toolutil/LocalData.h"

using engine::GameObject;
using engine::PlayerPrefs;

namespace {
// Bomb, rocket, swap: their lock's index under PropsMask and their description's index in
// ContextStr are the same.
constexpr PropsButton::Kind kKinds[] = {
    {GameModel::Around, "AroundKey", "bombLevel", 8, "bomb", 1},
    {GameModel::SameColRow, "SameRowColKey", "rocketLevel", 15, "rocket", 1},
    {GameModel::Swap, "SwapKey", "swapLevel", 25, "swap", 3},
};

// The result indexes kKinds and ContextStr alike, so the two must keep the same order. Normal and
// Single have no entry and give -1.
int IndexOf(GameModel m) {
  for (size_t k = 0; k < std::size(kKinds); ++k)
    if (kKinds[k].model == m) return int(k);
  return -1;
}

int StoredLevel() { return PlayerPrefs::GetInt(LocalData::Level, 0); }

bool UnlockedAt(const PropsButton::Kind& kind, int level) { return level >= kind.unlockLevel; }

// The booster whose unlock level `level` is, the one its introduction is about; -1 for none.
int UnlockedHere(int level) {
  // Equality, not a threshold: level 15 gives 1, the rocket, while level 16 gives -1 although the
  // rocket is unlocked there.
  for (size_t k = 0; k < std::size(kKinds); ++k)
    if (kKinds[k].unlockLevel == level) return int(k);
  return -1;
}

void HideChildren(GameObject* g) {
  if (g)
    for (GameObject* c : g->children()) c->SetActive(false);
}

void CountUse(GameModel m) {
  using namespace Orvane::Analytics::CashOutCheck;
  // The free single ball falls to the default and is not counted.
  switch (m) {
    case GameModel::Around: PropAEvenAnalytic::Instance().addTime(1); break;
    case GameModel::SameColRow: PropBEvenAnalytic::Instance().addTime(1); break;
    case GameModel::Swap: PropCEvenAnalytic::Instance().addTime(1); break;
    default: break;
  }
}

// The board builder asks this while it wakes, which may be before this component has woken
// or run: the introduction needs nothing but the scene's own references, so it is answered
// by whichever booster buttons the loaded scene holds.
bool AskIntroduction() {
  PropsButton* p = GameObject::FindObjectOfType<PropsButton>(true);
  return p && p->ShowNocieTips();
}
// The constant exists only so that its initialiser runs and installs the hook without anyone
// having to call a setup function.
[[maybe_unused]] const bool kIntroductionHooked = [] {
  CreateCube::BoosterIntroduction() = AskIntroduction;
  return true;
}();
}  // namespace

// Points into the static table, so the result stays valid for the whole run. Null for Normal and
// Single; callers with an arbitrary mode must check.
const PropsButton::Kind* PropsButton::KindOf(GameModel m) {
  int k = IndexOf(m);
  return k < 0 ? nullptr : &kKinds[k];
}

// Null marks a mode without a count. The cases must cover the same modes as kKinds, because
// UpdatePropsCount uses KindOf unchecked once this has returned a field.
int* PropsButton::CountField(GameModel m) {
  switch (m) {
    case GameModel::Around: return &AroundDestory;
    case GameModel::SameColRow: return &SameRowColDestory;
    case GameModel::Swap: return &Swap;
    default: return nullptr;
  }
}

int PropsButton::CountOf(GameModel m) const {
  switch (m) {
    case GameModel::Around: return AroundDestory;
    case GameModel::SameColRow: return SameRowColDestory;
    case GameModel::Swap: return Swap;
    default: return 0;
  }
}

// Unlike the count lookups this knows Single too, since its slot also glows when armed. The
// pointers are null until Start has found the buttons.
engine::Button* PropsButton::ButtonOf(GameModel m) const {
  switch (m) {
    case GameModel::Single: return SingleDestory_btn;
    case GameModel::Around: return AroundDestory_btn;
    case GameModel::SameColRow: return SameRowColDestory_btn;
    case GameModel::Swap: return Swap_btn;
    default: return nullptr;
  }
}

void PropsButton::Awake() {
  SceneSingleton<PropsButton>::Awake();
  engine::Inspect::SetSection("boosters", [] {
    PropsButton* p = GameObject::FindObjectOfType<PropsButton>(true);
    if (!p) return std::string("null");
    nlohmann::ordered_json j;
    static const char* kModes[] = {"Normal", "Single", "SameColRow", "Around", "Swap"};
    const int mode = int(GameControl::instance()->GameModel);
    // The names are picked by the numeric value of GameModel, so this list must follow the enum's
    // order; a value outside 0 to 4 prints "?".
    j["armed"] = mode >= 0 && mode < 5 ? kModes[mode] : "?";
    j["bomb"] = p->AroundDestory;
    j["rocket"] = p->SameRowColDestory;
    j["swap"] = p->Swap;
    j["tips"] = p->Tips && p->Tips->activeSelf();
    return j.dump();
  });
  // The hook looks the bar up on each call instead of capturing this. With no bar in the scene it
  // still resets the mode, or the board would stay armed after the booster was used.
  PropsFunc::BoosterUsed() = [](GameModel m) {
    CountUse(m);
    if (PropsButton* p = GameObject::FindObjectOfType<PropsButton>(true)) {
      p->CloseTips(m);
    } else {
      GameControl::instance()->GameModel = GameModel::Normal;
    }
  };
}

// Takes back both registrations made in Awake before the base class cleans up.
void PropsButton::OnDestroy() {
  engine::Inspect::RemoveSection("boosters");
  PropsFunc::BoosterUsed() = nullptr;
  SceneSingleton<PropsButton>::OnDestroy();
}

void PropsButton::Start() {
  GameObject* self = gameObject();
  // References already set are kept; the child names are only the fallback. A missing button stays
  // null and its listener is skipped.
  if (!PopsParent) PopsParent = self->FindChild("Props");
  if (!ShopPanel) ShopPanel = self->FindChild("Shop");
  if (!Tips) Tips = self->FindChild("Tips");
  auto find = [this](const char* path) -> engine::Button* {
    GameObject* g = PopsParent ? PopsParent->FindChild(path) : nullptr;
    return g ? g->GetComponent<engine::Button>() : nullptr;
  };
  // Each button sits in a slot named for the booster, so its path says what it is.
  SingleDestory_btn = find("Single/SingleDestory_btn");
  AroundDestory_btn = find("Bomb/AroundDestory_btn");
  SameRowColDestory_btn = find("Rocket/SameRowColDestory_btn");
  Swap_btn = find("Swap/Swap_btn");
  if (SingleDestory_btn) SingleDestory_btn->onClick.AddListener([this] { SingleDestory_func(); });
  if (AroundDestory_btn) AroundDestory_btn->onClick.AddListener([this] { AroundDestory_func(); });
  if (SameRowColDestory_btn)
    SameRowColDestory_btn->onClick.AddListener([this] { SameRowColDestory_func(); });
  if (Swap_btn) Swap_btn->onClick.AddListener([this] { Swap_btn_func(); });
  if (GameObject* close = Tips ? Tips->FindChild("Close") : nullptr)
    if (auto* b = close->GetComponent<engine::Button>()) b->onClick.AddListener([this] { CancelTips(); });
  // Must come after the button lookups: it shows the unlocked buttons and writes their counts
  // through ButtonOf, which has nothing to return before.
  CheckIsShowPropsBtn();
}

void PropsButton::Update() {
  // The single ball has no tips panel, so without a mark nothing would show that the next
  // touch clears a ball; every armed booster's slot glows until it is used or cancelled.
  GameModel m = GameControl::instance()->GameModel;
  // The slots are touched only when the mode changes. Going from Around to Swap puts out the
  // bomb's glow, then lights the swap's; Normal has no button, so that half of the change does
  // nothing.
  if (m == shownArmed_) return;
  ShowArmed(shownArmed_, false);
  ShowArmed(m, true);
  shownArmed_ = m;
}

void PropsButton::ShowArmed(GameModel m, bool shown) {
  engine::Button* b = ButtonOf(m);
  // The glow is a sibling of the button, so it is looked up from the button's parent.
  GameObject* slot = b ? b->gameObject()->parent() : nullptr;
  if (GameObject* glow = slot ? slot->FindChild("Armed") : nullptr) glow->SetActive(shown);
}

std::vector<std::string> PropsButton::UnlockedDescriptions() const {
  std::vector<std::string> out;
  const int L = StoredLevel();
  // At stored level 20 this gives the bomb and rocket lines; the swap's waits for 25.
  for (size_t k = 0; k < std::size(kKinds); ++k)
    if (UnlockedAt(kKinds[k], L)) out.push_back(ContextStr[k]);
  return out;
}

void PropsButton::CheckIsShowPropsBtn() {
  const int L = StoredLevel();
  for (size_t k = 0; k < std::size(kKinds); ++k) {
    const Kind& kind = kKinds[k];
    if (!UnlockedAt(kind, L)) continue;
    // The mask may hold fewer children than there are boosters, so the index is checked first.
    if (PropsMask && k < PropsMask->children().size()) PropsMask->children()[k]->SetActive(false);
    if (engine::Button* b = ButtonOf(kind.model)) b->gameObject()->SetActive(true);
    // A missing key means the booster has never been stored, which earns the three free ones. The
    // update below writes the key, so the gift comes once; a stored 0 stays 0.
    const int n = PlayerPrefs::HasKey(kind.countKey) ? PlayerPrefs::GetInt(kind.countKey) : kFreeOnUnlock;
    // This adds to the field and relies on it still being 0. A second pass over the same component
    // would turn a stored 3 into 6, so it runs once, from Start.
    UpdatePropsCount(kind.model, n);
  }
}

// Count is a signed change, not a new total: a swap pack of 3 on an empty count gives 3, and one
// use passes -1 and leaves 2. The total is saved before the button is redrawn.
void PropsButton::UpdatePropsCount(GameModel PropsType, int Count) {
  int* count = CountField(PropsType);
  if (!count) return;
  *count += Count;
  PlayerPrefs::SetInt(KindOf(PropsType)->countKey, *count);
  if (engine::Button* b = ButtonOf(PropsType)) InitBtnInfo(*count, b->gameObject());
}

void PropsButton::InitBtnInfo(int PropCount, GameObject* btn) {
  if (!btn) return;
  GameObject* countBG = btn->FindChild("countBG");
  GameObject* add = btn->FindChild("add");
  // The number badge and the "add" sign exclude each other: 2 shows the badge with "2", 0 shows
  // the sign and leaves the hidden text as it was.
  if (countBG) countBG->SetActive(PropCount > 0);
  if (add) add->SetActive(PropCount <= 0);
  if (PropCount <= 0 || !countBG) return;
  if (GameObject* c = countBG->FindChild("count"))
    if (auto* t = c->GetComponent<engine::Text>()) t->text = std::to_string(PropCount);
}

bool PropsButton::BoardTakesInput() const { return GameControl::instance()->GameStart; }

void PropsButton::SingleDestory_func() {
  if (!BoardTakesInput()) return;
  // Free and unlimited: no tips, no count, no shop. A counted booster's tips would tell the
  // wrong booster, so they go.
  if (Tips) Tips->SetActive(false);
  GameControl::instance()->GameModel = GameModel::Single;
}

void PropsButton::AroundDestory_func() { ArmCounted(GameModel::Around); }
void PropsButton::SameRowColDestory_func() { ArmCounted(GameModel::SameColRow); }
void PropsButton::Swap_btn_func() { ArmCounted(GameModel::Swap); }

// Arming leaves the count alone; CloseTips charges after use. Tapping another held booster
// therefore just replaces the mode, and the first one costs nothing. With none held the current
// mode is left as it is.
void PropsButton::ArmCounted(GameModel m) {
  if (!BoardTakesInput()) return;
  if (CountOf(m) <= 0) {
    ShowShopPanel(m);
    return;
  }
  GameControl::instance()->GameModel = m;
  ShowTips(m);
}

void PropsButton::ShowTips(GameModel gameModel) {
  if (!Tips) return;
  Tips->SetActive(true);
  GameObject* icons = Tips->FindChild("Icon");
  // Hiding all icons first removes the one left by the previously armed booster.
  HideChildren(icons);
  const int k = IndexOf(gameModel);
  if (k < 0) return;
  if (GameObject* icon = icons ? icons->FindChild(kKinds[k].icon) : nullptr) icon->SetActive(true);
  if (ContentText) ContentText->text = ContextStr[size_t(k)];
}

void PropsButton::CancelTips() {
  if (Tips) Tips->SetActive(false);
  GameControl::instance()->GameModel = GameModel::Normal;
}

void PropsButton::CloseTips(GameModel gameModel) {
  if (Tips) Tips->SetActive(false);
  // Reset before the count is looked at, so the free single ball, which has no count and returns
  // just below, also ends in Normal.
  GameControl::instance()->GameModel = GameModel::Normal;
  int* count = CountField(gameModel);
  if (!count) return;
  // Arming needs a count above 0, so a used booster always has one to charge.
  assert(*count > 0);
  // The assert vanishes in builds with NDEBUG; this check then still keeps the count from going
  // below zero.
  if (*count <= 0) {
    engine::Log::Warning("PropsButton: a booster was used with none held; nothing charged");
    return;
  }
  UpdatePropsCount(gameModel, -1);
}

std::string PropsButton::IntroductionHere() const {
  const int k = UnlockedHere(StoredLevel());
  return k < 0 ? std::string() : ContextStr[size_t(k)];
}

// True tells the board builder to hold the level back until the panel's Play starts it, so every
// path that shows nothing must return false.
bool PropsButton::ShowNocieTips() {
  const int k = UnlockedHere(StoredLevel());
  if (k < 0) return false;
  const Kind& kind = kKinds[k];
  if (PlayerPrefs::HasKey(kind.flagKey)) return false;
  if (!NovicTips) {
    // Without the panel there is nothing to close and the level would never start; the
    // flag stays unset so the introduction comes when the panel is there.
    engine::Log::Warning("PropsButton: no introduction panel in the scene; level starts at once");
    return false;
  }
  // Closing the introduction deactivates the whole parent panel, so the parent has to be switched
  // on as well as the body.
  if (GameObject* panel = NovicTips->parent()) panel->SetActive(true);
  NovicTips->SetActive(true);
  GameObject* icons = NovicTips->FindChild("Icon");
  HideChildren(icons);
  if (GameObject* icon = icons ? icons->FindChild(kind.icon) : nullptr) icon->SetActive(true);
  if (GameObject* c = NovicTips->FindChild("ContentText"))
    if (auto* t = c->GetComponent<engine::Text>()) t->text = IntroductionHere();
  // Set when the panel is shown, not when it is closed: leaving the game with it open does not
  // bring it back.
  PlayerPrefs::SetInt(kind.flagKey, 1);
  return true;
}

void PropsButton::ShowShopPanel(GameModel gameModel) {
  if (!ShopPanel) return;
  // The panel is activated first, then Init sets the booster on sale and its picture.
  ShopPanel->SetActive(true);
  if (auto* shop = ShopPanel->GetComponent<PropsShopPanel>()) shop->Init(gameModel);
}
