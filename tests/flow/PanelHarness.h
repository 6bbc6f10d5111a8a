#pragma once
// The game scene with the level's panels, on a small level whose top row of three reds wins
// in one drag, and the services' stand-ins at short delays with a fixed draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameSceneHarness.h"
#include "app/common/App.h"
#include "flow/LevelTargetManager.h"
#include "platform/Input.h"
#include "platform/Inspect.h"
#include "platform/PlayerPrefs.h"
#include "platform/World.h"
#include "platform/AudioBackend.h"
#include "platform/services/AdPresenter.h"
#include "platform/services/CloudServices.h"
#include "platform/services/LocalMediationSdk.h"
#include "platform/services/LocalNativePlugin.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/NextOutcome.h"
#include "platform/services/ServicesConfig.h"
#include "platform/ui/Button.h"
#include "StandIns.h"
#include "services/CAd.h"
#include "services/EvenAnalyticBase.h"
#include "services/GamePlayer.h"
#include "services/OrvaneSDK.h"
#include "services/RandomX.h"
#include "services/ServicesDump.h"

namespace paneltest {

using namespace gamescenetest;
using engine::GameObject;
using engine::PlayerPrefs;

// The headless recorder, noting the clips a scene asked to have ready (asked for their length,
// which is what makes the desktop's mixer load one) before anything played them.
class ClipsMadeReady : public engine::RecordingAudioBackend {
 public:
  ClipsMadeReady() { engine::AudioBackend::Set(this); }
  ~ClipsMadeReady() override { engine::AudioBackend::Set(nullptr); }
  float ClipLength(const std::string& clip) override {
    ready.insert(clip);
    return RecordingAudioBackend::ClipLength(clip);
  }
  bool Played(const std::string& clip) const {
    const auto& e = events();
    return std::any_of(e.begin(), e.end(), [&](const Event& x) { return x.type == Event::Type::Play && x.clip == clip; });
  }
  std::set<std::string> ready;
};

class PanelTest : public GameSceneTest {
 protected:
  void SetUp() override {
    native_ = standins::ResetFast();
  }
  void TearDown() override {
    GameSceneTest::TearDown();
    standins::Release();
  }

  // Level `level` (not a tutorial level) with `step` moves and `reds` red balls to clear; the
  // top row holds three reds, the rest cannot chain.
  void StartLevel(int level, int step, int reds = 3, std::vector<std::pair<std::string, std::string>> prefs = {}) {
    assets_.WriteLevel(level, LevelJson({"rrrb", "gbyg", "bygy"}, step, {{"e_red", reds}}));
    prefs.emplace_back("Level", std::to_string(level));
    Boot(prefs, assets_.dir());
    // The scene's first start in a process installs a plug-in of its own; record through ours.
    native_ = engine::services::LocalNativePlugin::InstallDefault();
    // A tutorial level waits for its panel to be closed.
    Frames(1);
    if (Shown("GameUI/NovicePanel")) Tap("GameUI/NovicePanel/Panel/Close");
    ASSERT_TRUE(Settle());
  }
  static engine::Vector2 Cell(int col, int row) { return engine::Inspect::cellScreen()(col, row).value(); }
  // Drags the top row's three reds and releases them.
  void DragTopRow() {
    engine::Input::FeedPointerDown(Cell(0, 2));
    Frames(1);
    engine::Input::FeedPointerMove(Cell(1, 2));
    Frames(2);
    engine::Input::FeedPointerMove(Cell(2, 2));
    Frames(2);
    engine::Input::FeedPointerUp(engine::Input::mousePosition());
  }
  // The same, and lets the board settle.
  void ClearTopRow() {
    DragTopRow();
    Frames(1);
    Settle();
  }
  static LevelTargetManager* Ref() { return LevelTargetManager::instance(); }
  // The object at a path of names from a root ("GameUI/LossPanel/continue/ContinueCoins");
  // among siblings of one name the first that is shown wins.
  static GameObject* Find(const std::string& path) {
    std::vector<std::string> parts;
    for (size_t a = 0, b; a <= path.size(); a = b + 1) {
      b = path.find('/', a);
      if (b == std::string::npos) b = path.size();
      parts.push_back(path.substr(a, b - a));
    }
    std::function<GameObject*(const std::vector<GameObject*>&, size_t)> walk =
        [&](const std::vector<GameObject*>& level, size_t i) -> GameObject* {
      GameObject* hidden = nullptr;
      for (GameObject* g : level) {
        if (g->name() != parts[i]) continue;
        GameObject* hit = i + 1 == parts.size() ? g : walk(g->children(), i + 1);
        if (hit && hit->activeInHierarchy()) return hit;
        if (hit && !hidden) hidden = hit;
      }
      return hidden;
    };
    return walk(engine::World::Get().roots(), 0);
  }
  static bool Shown(const std::string& path) {
    GameObject* g = Find(path);
    return g && g->activeInHierarchy();
  }
  // Presses the button at `path` as a player would (its sound included).
  static void Tap(const std::string& path) {
    GameObject* g = Find(path);
    ASSERT_NE(g, nullptr) << path;
    auto* b = g->GetComponent<engine::Button>();
    ASSERT_NE(b, nullptr) << path;
    ASSERT_TRUE(g->activeInHierarchy() && b->interactable) << path << " is not pressable";
    b->Click();
  }
  static int Pref(const std::string& key, int def = -1) { return PlayerPrefs::GetInt(key, def); }
  // The ad requests made so far, as "kind scenes/position answer".
  static std::vector<std::string> AdRequests() {
    std::vector<std::string> out;
    for (const auto& a : Orvane::ServicesDump::Ads())
      out.push_back(a["kind"].get<std::string>() + " " + a["scenes"].get<std::string>() + "/" +
                    a["position"].get<std::string>());
    return out;
  }
  // Level ends reported to the analytics (result 1 a pass, 0 a failure) among the last events.
  static int LevelEnds(int result) {
    int n = 0;
    for (const auto& e : Orvane::ServicesDump::Events(1000))
      if (e["name"] == "C_Game_Level_End" && e["params"].value("result", -1) == result) ++n;
    return n;
  }
  static int Count(const std::vector<std::string>& v, const std::string& s) {
    return int(std::count(v.begin(), v.end(), s));
  }

  TempAssets assets_;
  std::shared_ptr<engine::services::LocalNativePlugin> native_;
};

}  // namespace paneltest
