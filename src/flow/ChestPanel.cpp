/*
 * Runs the chest from tap to payout. ShowView checks the stars and calls Opening, which starts the
 * ChestAnimFunc coroutine; that shakes the chest and ends in Reveal, which takes the stored reward
 * or draws and stores a new one. Both claim buttons end in GetReward, which pays and closes.
 * RewardKeys links the steps: it is empty until Reveal fills it and again once GetReward has paid,
 * and an empty list makes a claim do nothing.
 */
#include "flow/ChestPanel.h"

#include <algorithm>
#include <cassert>
#include <nlohmann/json.hpp>

#include "flow/CurrencyManager.h"
#include "flow/MS_BtnMgr.h"
#include "platform/GameObject.h"
#include "platform/Inspect.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "platform/TweenShortcuts.h"
#include "platform/ui/Graphic.h"
#include "services/CAd.h"
#include "services/CountedEvents.h"
#include "toolutil/LocalData.h"
#include "toolutil/MusicUtil.h"
#include "toolutil/TipsView.h"
#include "toolutil/WaitToDoSomething.h"

using engine::GameObject;
using engine::PlayerPrefs;

namespace {
// Shown while its pop-up is; the component's own object never hides.
[[maybe_unused]] const bool registered = engine::Inspect::RegisterPanel("ChestPanel", []() -> std::optional<bool> {
  // Stays empty when no root holds a ChestPanel, so an absent panel reads differently from a
  // hidden one, which gives false.
  std::optional<bool> shown;
  for (GameObject* root : engine::World::Get().roots())
    for (ChestPanel* panel : root->GetComponentsInChildren<ChestPanel>(true)) shown = shown.value_or(false) || panel->Shown();
  return shown;
});
}  // namespace

namespace {
// Maps a reward name to the stored count it raises. "Gold" and unknown names give null:
// LoadPending takes that as a damaged record, GetReward as nothing to add.
const std::string* BoosterKey(const std::string& reward) {
  if (reward == "Prop1") return &LocalData::AroundKey;
  if (reward == "Prop2") return &LocalData::SameRowColKey;
  if (reward == "Prop3") return &LocalData::SwapKey;
  return nullptr;
}
}  // namespace

// Tests the largest pool first, so swapLevel alone unlocks all three boosters even if the other
// two keys are absent.
std::vector<std::string> ChestPanel::RewardPool() {
  if (PlayerPrefs::HasKey(LocalData::swapLevel)) return {"Prop1", "Prop2", "Prop3"};
  if (PlayerPrefs::HasKey(LocalData::rocketLevel)) return {"Prop1", "Prop2"};
  if (PlayerPrefs::HasKey(LocalData::bombLevel)) return {"Prop1"};
  return {};
}

void ChestPanel::Start() {
  engine::Ref<ChestPanel> self(this);
  engine::Inspect::SetSection("chest", [self] { return self ? self->DumpJson() : std::string("null"); });
}

void ChestPanel::OnDestroy() { engine::Inspect::RemoveSection("chest"); }

GameObject* ChestPanel::Picture(const std::string& key) const { return grid ? grid->FindChild(key) : nullptr; }

void ChestPanel::ShowView() {
  MusicUtil::Instance()->PlayEffectMusic("tap_button");
  if (PlayerPrefs::GetInt(LocalData::StarCount, 0) < baseStar) {
    TipsView::Instance()->OpenTipsView("There aren't enough stars");
    return;
  }
  if (View) View->SetActive(true);
  Opening();
}

bool ChestPanel::Shown() const { return View && View->activeInHierarchy(); }
GameObject* ChestPanel::Btns() const { return View ? View->FindChild("All/Btns") : nullptr; }

// Clearing RewardKeys here makes a claim during the shake a no-op. The pool is rebuilt at each
// opening, so introductions seen since the last one count.
void ChestPanel::Opening() {
  range = 1;
  _rewardKey = RewardPool();
  RewardKeys.clear();
  StartCoroutine(ChestAnimFunc());
}

// Hides the pictures and buttons as well as ending the shakes; ChestAnimFunc hides the buttons
// itself but not the pictures, so without this the next shake would run beside the last reward.
void ChestPanel::Closing() {
  shakeMove_.Kill();
  shakeTurn_.Kill();
  for (const char* key : {"Gold", "Prop1", "Prop2", "Prop3"})
    if (GameObject* p = Picture(key)) p->SetActive(false);
  if (GameObject* btns = Btns()) btns->SetActive(false);
}

engine::Routine ChestPanel::ChestAnimFunc() {
  if (GameObject* btns = Btns()) btns->SetActive(false);
  if (GameObject* anim = ChestAnim.get()) {
    anim->SetActive(true);
    // Both shakes are set for 80 seconds and killed after one, so their fade-out has barely begun
    // when the chest disappears.
    shakeMove_ = engine::DOShakePosition(anim->transform(), 80, {8, 8, 8}, 10, 90, false, true);
    shakeTurn_ = engine::DOShakeRotation(anim->transform(), 80, {8, 8, 8}, 10, 90, true);
  }
  co_await engine::WaitForSeconds(1);
  shakeMove_.Kill();
  shakeTurn_.Kill();
  // Looked up afresh, because the object may have gone during the wait.
  if (ChestAnim) ChestAnim->SetActive(false);
  if (GameObject* btns = Btns()) btns->SetActive(true);
  Reveal();
}

// A reward left unclaimed wins over a new draw. A new one is stored before its pictures show, so
// what the player sees is already on record.
void ChestPanel::Reveal() {
  if (!LoadPending()) {
    std::vector<std::string> pool = _rewardKey;
    RewardKeys = {"Gold"};
    // The upper bound is exclusive, giving 10 to 59. LoadPending accepts just that range, so the
    // two must change together.
    AddGold = engine::Random::Range(10, 60);
    // The roll is 0 to 99 and 25 of those values pass. With an empty pool the reward is coins
    // alone.
    if (engine::Random::Range(0, 100) <= 24 && !pool.empty()) {
      for (int n = 0; n < range && !pool.empty(); ++n) {
        int pick = engine::Random::Range(0, int(pool.size()));
        RewardKeys.push_back(pool[size_t(pick)]);
        // Taking the pick out of the copy prevents the same booster coming twice if range is above
        // 1; Opening sets it to 1.
        pool.erase(pool.begin() + pick);
      }
    }
    StorePending();
  }
  for (const std::string& key : RewardKeys) {
    GameObject* p = Picture(key);
    if (!p) continue;
    p->SetActive(true);
    PlayScaleAnim(p);
  }
  if (GameObject* t = Picture("Gold/Text"))
    if (auto* text = t->GetComponent<engine::Text>()) text->text = "x" + std::to_string(AddGold);
}

// Fills AddGold and RewardKeys after the whole record has passed its checks, so a bad one leaves
// both as they were. It is then deleted, and the false result makes Reveal draw.
bool ChestPanel::LoadPending() {
  if (!PlayerPrefs::HasKey(PendingKey)) return false;
  // With exceptions off, broken text gives a discarded value, which fails the is_object test below
  // instead of throwing.
  nlohmann::json j = nlohmann::json::parse(PlayerPrefs::GetString(PendingKey, ""), nullptr, false);
  std::vector<std::string> keys;
  bool ok = j.is_object() && j.contains("gold") && j["gold"].is_number_integer() && j.contains("keys") &&
            j["keys"].is_array();
  int gold = ok ? j["gold"].get<int>() : 0;
  ok = ok && gold >= 10 && gold <= 59;
  if (ok)
    for (const auto& k : j["keys"]) {
      // One bad entry spoils the whole record. "Gold" counts as bad too, since StorePending leaves
      // it out and it is put back by hand below.
      if (!k.is_string() || !BoosterKey(k.get<std::string>())) ok = false;
      else keys.push_back(k.get<std::string>());
    }
  if (!ok) {
    // A damaged record is not a reward: draw a fresh one rather than pay something made up.
    engine::Log::Warning("ChestPanel: the stored chest reward is unreadable; drawing a new one");
    PlayerPrefs::DeleteKey(PendingKey);
    return false;
  }
  AddGold = gold;
  RewardKeys = {"Gold"};
  RewardKeys.insert(RewardKeys.end(), keys.begin(), keys.end());
  return true;
}

// Writes, for example, {"gold":35,"keys":["Prop1"]}, and saves at once so the draw outlasts a
// crash.
void ChestPanel::StorePending() const {
  nlohmann::json keys = nlohmann::json::array();
  for (const std::string& k : RewardKeys)
    if (k != "Gold") keys.push_back(k);
  PlayerPrefs::SetString(PendingKey, nlohmann::json{{"gold", AddGold}, {"keys", keys}}.dump());
  PlayerPrefs::Save();
}

void ChestPanel::PlayScaleAnim(GameObject* tra) {
  // Must be read before the scale is zeroed, or the picture would grow back to nothing.
  engine::Vector3 rest = tra->transform().localScale();
  tra->transform().SetLocalScale({0, 0, 0});
  engine::DOScale(tra->transform(), rest, 0.3f);
}

void ChestPanel::OnclickGetReward() { GetReward(1); }

void ChestPanel::OnclickGetDoubleReward() {
  MusicUtil::Instance()->PlayEffectMusic("tap_button");
  auto& cad = Orvane::Ad::CAd::instance();
  if (!cad.ad) return;
  engine::Ref<ChestPanel> self(this);
  // Skipped or no video: the rewards stay on screen to be claimed plainly.
  cad.ad->ShowRewardAd("MainScene", "Chest", [self] {
    if (self) self->GetReward(2);
  }, [] {}, [] {});
}

// Mun multiplies coins and boosters alike but not the stars taken: with 35 coins and "Prop1"
// drawn, 2 pays 70 coins and two boosters, still for 50 stars.
void ChestPanel::GetReward(int Mun) {
  MusicUtil::Instance()->PlayEffectMusic("tap_button");
  if (RewardKeys.empty()) return;  // nothing shown yet, or already claimed
  assert(Mun == 1 || Mun == 2);
  int stars = PlayerPrefs::GetInt(LocalData::StarCount, 0);
  // 73 stars become 23; the floor keeps the count from going negative if fewer than 50 are left by
  // now.
  PlayerPrefs::SetInt(LocalData::StarCount, std::max(0, stars - baseStar));
  double coins = 0;
  for (const std::string& key : RewardKeys) {
    if (key == "Gold") coins += double(Mun) * AddGold;
    else if (const std::string* store = BoosterKey(key))
      PlayerPrefs::SetInt(*store, PlayerPrefs::GetInt(*store, 0) + Mun);
  }
  CurrencyManager::instance()->AddMoneyCount(coins);
  // Dropped before the save, so the payout and the missing record are written together. A record
  // left behind would bring the same reward back at the next opening.
  PlayerPrefs::DeleteKey(PendingKey);
  PlayerPrefs::Save();
  MS_BtnMgr::instance()->GoldFly(coins, true);
  MS_BtnMgr::instance()->RefreshStars();
  // From here a second tap, or a video that ends late, stops at the empty check above.
  RewardKeys.clear();
  StopAllCoroutines();
  Closing();
  if (View) View->SetActive(false);
  TipsView::Instance()->OpenTipsView("Get the success");
  Orvane::Analytics::CashOutCheck::OpenBoxGitEV::Instance().addTime(1);
  // A plain claim is followed by an interstitial after a delay; a doubled one has already had its
  // video.
  if (Mun == 1)
    WaitToDoSomething::Instance()->WaitForTimeToDo(1, [] {
      auto& cad = Orvane::Ad::CAd::instance();
      if (cad.ad) cad.ad->ShowAdAnyway("", "", [] {});
    });
}

// AddGold keeps its value after a claim, so gold is reported as 0 whenever no reward is showing.
std::string ChestPanel::DumpJson() const {
  return nlohmann::json{{"stars", PlayerPrefs::GetInt(LocalData::StarCount, 0)},
                        {"open", Shown()},
                        {"rewards", RewardKeys},
                        {"gold", RewardKeys.empty() ? 0 : AddGold},
                        {"pending", PlayerPrefs::HasKey(PendingKey)}}
      .dump();
}
