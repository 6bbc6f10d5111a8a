/*
 * Turns the game scene's buttons into calls to Leave, which asks for the ad before it loads the
 * scene. NextLevel and QuitGame2 go straight there, NextLeve2 first moves the stored level on, and
 * QuitGame first settles the cost of giving up.
 */
#include "flow/ButtonManager.h"

#include <limits>

#include "flow/LevelTargetManager.h"
#include "flow/MS_Manager.h"
#include "flow/PanelAds.h"
#include "platform/PlayerPrefs.h"
#include "platform/World.h"
#include "toolutil/LocalData.h"

using engine::PlayerPrefs;

void ButtonManager::Awake() {
  SceneSingleton<ButtonManager>::Awake();
  PanelAds::LevelStart(PlayerPrefs::GetInt(LocalData::Level, 1), false);
  PanelAds::LogEvent("fly_startgame");
}

void ButtonManager::Leave(int scene) {
  PanelAds::ShowAdAnyway("GameScene", "SwitchScences");
  engine::World::Get().LoadScene(scene);
}

void ButtonManager::NextLevel() { Leave(kGameScene); }

void ButtonManager::NextLeve2() {
  int L = PlayerPrefs::GetInt(LocalData::Level, 0);
  // With nothing stored L is 0, so level 1 is written; at the largest int the level stays put,
  // since L + 1 would overflow.
  if (L < std::numeric_limits<int>::max()) PlayerPrefs::SetInt(LocalData::Level, L + 1);
  Leave(kGameScene);
}

void ButtonManager::QuitGame() {
  LevelTargetManager* ltm = LevelTargetManager::instance();
  ltm->PauseAnim();
  // A level already won is stored as won: leaving while its stars fly in is no failure and
  // costs nothing.
  if (!ltm->IsWinGame) {
    MS_Manager::instance()->SubHeart();
    PanelAds::LevelEnd(PlayerPrefs::GetInt(LocalData::Level, 1), false);
  }
  Leave(kMainScene);
}

void ButtonManager::QuitGame2() { Leave(kMainScene); }
