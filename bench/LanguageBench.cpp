// Switching the language while a scene is up: SetLanguage stores the choice and every living
// LanguageTool rewrites its objects (texts looked up, images resolved, colours set) before it
// returns, so this is the whole cost the player waits for after picking a language.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/common/App.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "toolutil/LanguageManager.h"
#include "toolutil/LanguageTool.h"

namespace {

void BootScene(int scene, const std::string& dataDir = "") {
  engine::World::Get().Reset();
  LanguageTool::IsLanguageToolBool = false;
  app::AppOptions o;
  o.headless = true;
  o.scene = scene;
  o.seed = 1;
  o.dataDir = dataDir;
  o.prefs = {{"Level", "40"}};
  app::Boot(o);
  for (int i = 0; i < 3; ++i) app::StepFrame(1.f / 60.f);
}

// Alternates two languages so each iteration is a real change with new texts.
void SwitchLoop(benchmark::State& state) {
  LanguageManager* mgr = LanguageManager::Instance();
  engine::Log::SetLevel(engine::LogLevel::Warning);  // SetLanguage's log line is not the cost
  bool flip = false;
  for (auto _ : state) {
    mgr->SetLanguage(flip ? LanguageType::Thai : LanguageType::Ar);
    flip = !flip;
  }
  engine::Log::SetLevel(engine::LogLevel::Info);
  state.counters["objects"] = double(engine::World::Get().objectCount());
}

void BM_LanguageSwitchMainScene(benchmark::State& state) {
  BootScene(0);
  SwitchLoop(state);
  engine::World::Get().Reset();
}
BENCHMARK(BM_LanguageSwitchMainScene)->Unit(benchmark::kMicrosecond);

void BM_LanguageSwitchGameScene(benchmark::State& state) {
  BootScene(1);
  SwitchLoop(state);
  engine::World::Get().Reset();
}
BENCHMARK(BM_LanguageSwitchGameScene)->Unit(benchmark::kMicrosecond);

// As the player meets it: the choice is also written through to the preferences file.
void BM_LanguageSwitchGameSceneStored(benchmark::State& state) {
  char tmpl[] = "/tmp/orblink-langbench-XXXXXX";
  if (!mkdtemp(tmpl)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  BootScene(1, tmpl);
  SwitchLoop(state);
  engine::World::Get().Reset();
  engine::PlayerPrefs::Close();
  std::error_code ec;
  std::filesystem::remove_all(tmpl, ec);
}
BENCHMARK(BM_LanguageSwitchGameSceneStored)->Unit(benchmark::kMicrosecond);

// A heavier page than the game has yet: the game scene plus `range(0)` panels of their own,
// each with its LanguageTool over 20 translated labels (one with a value) and 4 localised
// images, and one whole-scene tool that walks every object.
void BM_LanguageSwitchGameScenePlusPanels(benchmark::State& state) {
  BootScene(1);
  for (int p = 0; p < state.range(0); ++p) {
    engine::GameObject* panel = engine::GameObject::Create("Panel" + std::to_string(p));
    panel->AddComponent<engine::RectTransform>();
    static const char* kKeys[] = {"Play", "Next", "Retry", "Home", "Moves", "Shop", "Settings", "Buy",
                                  "Close", "Continue"};
    for (int i = 0; i < 20; ++i) {
      std::string name = i == 0 ? "Title-Level *=" + std::to_string(p + 1) : std::string("Text-") + kKeys[i % 10];
      engine::GameObject* g = engine::GameObject::Create(name, panel);
      g->AddComponent<engine::RectTransform>();
      g->AddComponent<engine::Text>();
    }
    for (int i = 0; i < 4; ++i) {
      engine::GameObject* g = engine::GameObject::Create("Badge-lang_badge", panel);
      g->AddComponent<engine::RectTransform>();
      g->AddComponent<engine::Image>();
    }
    panel->AddComponent<LanguageTool>();
  }
  engine::GameObject::Create("WholeScene")->AddComponent<LanguageTool>();
  for (int i = 0; i < 2; ++i) app::StepFrame(1.f / 60.f);
  SwitchLoop(state);
  engine::World::Get().Reset();
}
BENCHMARK(BM_LanguageSwitchGameScenePlusPanels)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
