#pragma once
// The real game scene, headless, on a small level written for the test. The level goes into a
// temporary assets folder whose other entries point at the game's own assets, so the scene
// finds its sprites and sounds as usual.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/App.h"
#include "app/common/Script.h"
#include "board/CreateCube.h"
#include "board/EffectPool.h"
#include "board/GameControl.h"
#include "board/InstanceAlgorithm.h"
#include "board/Root.h"
#include "flow/LevelTargetManager.h"
#include "platform/AudioBackend.h"
#include "platform/Input.h"
#include "platform/Inspect.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace boardtest {

constexpr float kDt = 1.f / 60.f;

// One board row per string, top row first, cells separated by spaces:
//   R G B Y  plain red/green/blue/yellow     Rx ... a cross ball of that colour
//   Ri ...   a ball of that colour under ice  A any-colour   T lightning   W wall
inline Root MakeLevel(const std::vector<std::string>& rows, int steps,
                      std::vector<LevelTarget> targets) {
  Root root;
  root.name = "fixture";
  root.step = steps;
  root.h = int(rows.size());
  for (const std::string& row : rows) {
    std::istringstream in(row);
    int w = 0;
    for (std::string tok; in >> tok; ++w) {
      GridData g{"e_colour", "None", "e_common"};
      auto colour = [](char c) -> std::string {
        switch (c) {
          case 'R': return "e_red";
          case 'G': return "e_green";
          case 'B': return "e_blue";
          case 'Y': return "e_yellow";
          default: return "None";
        }
      };
      if (tok == "A") {
        g.ballType = "e_change";
      } else if (tok == "T") {
        g.ballType = "e_thunder";
      } else if (tok == "W") {
        g.gridType = "e_obstruct";
      } else {
        g.ballColor = colour(tok[0]);
        if (tok.size() > 1 && tok[1] == 'x') g.ballType = "e_cross";
        if (tok.size() > 1 && tok[1] == 'i') g.gridType = "e_ice";
      }
      root.gridDataList.push_back(g);
    }
    root.w = w;
  }
  root.levelTargetList = std::move(targets);
  return root;
}

class BoardSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    realRoot_ = engine::Resources::Root();
    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/orblink-board-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    for (const auto& e : fs::directory_iterator(realRoot_))
      if (e.path().filename() != "TextAsset") fs::create_directory_symlink(e.path(), dir_ / e.path().filename());
    fs::create_directory(dir_ / "TextAsset");
  }

  void TearDown() override {
    engine::World::Get().Reset();
    engine::Input::Reset();
    engine::Resources::SetRoot(realRoot_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Loads the game scene on `level`, stored as level number `number` (above 30: no tutorial,
  // and the generator may make every kind of ball), and runs the opening show.
  void Start(const Root& level, int number = 40, uint64_t seed = 1) {
    {
      std::ofstream out(dir_ / "TextAsset" / ("level" + std::to_string(number) + ".json"));
      out << WriteRoot(level);
    }
    engine::World::Get().Reset();
    engine::Input::Reset();
    engine::Screen::SetSize(screenW_, screenH_);
    app::AppOptions o;
    o.headless = true;
    o.scene = 1;
    o.seed = seed;
    o.assets = dir_.string();
    o.prefs = {{"Level", std::to_string(number)}};
    ASSERT_TRUE(app::Boot(o));
    if (auto* rec = dynamic_cast<engine::RecordingAudioBackend*>(&engine::AudioBackend::Get()))
      audio_ = rec;
    ASSERT_TRUE(RunUntil([] { return GameControl::instance()->GameStart; }, 10.f))
        << "the opening show never handed input to the board";
    ASSERT_EQ(Board()->MappingTable.size(), size_t(level.w * level.h));
  }

  static CreateCube* Board() { return CreateCube::instance(); }
  static GameControl* Ctl() { return GameControl::instance(); }
  static LevelTargetManager* Ref() { return LevelTargetManager::instance(); }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      app::StepFrame(kDt);
      if (onFrame) onFrame();
    }
  }
  void Run(float seconds) { Step(int(std::lround(seconds / kDt))); }
  // Steps until `cond` holds; false when it did not within `limit` game seconds.
  bool RunUntil(const std::function<bool()>& cond, float limit) {
    for (int i = 0; i < int(limit / kDt); ++i) {
      if (cond()) return true;
      Step();
    }
    return cond();
  }
  bool Settle(float limit = 30.f) {
    return RunUntil([] { return GameControl::instance()->IsClick; }, limit);
  }

  // The board object standing in a cell, by its record.
  static engine::GameObject* At(int col, int row) {
    for (auto& [obj, rec] : Board()->MappingTable)
      if (rec->Col == col && rec->Row == row) return obj;
    return nullptr;
  }
  static CubeInfo* RecAt(int col, int row) {
    for (auto& [obj, rec] : Board()->MappingTable)
      if (rec->Col == col && rec->Row == row) return rec.get();
    return nullptr;
  }
  static engine::Vector2 Screen(int col, int row) {
    auto p = engine::Inspect::cellScreen()(col, row);
    EXPECT_TRUE(p.has_value()) << "no ball at " << col << "," << row;
    return p.value_or(engine::Vector2{});
  }

  // Pointer control, one frame per call.
  void Press(int col, int row) {
    engine::Input::FeedPointerDown(Screen(col, row));
    Step();
  }
  void MoveTo(int col, int row) {
    engine::Input::FeedPointerMove(Screen(col, row));
    Step(2);
  }
  void Release() {
    engine::Input::FeedPointerUp(engine::Input::mousePosition());
    Step();
  }
  void Drag(const std::vector<std::pair<int, int>>& cells) {
    Press(cells[0].first, cells[0].second);
    for (size_t i = 1; i < cells.size(); ++i) MoveTo(cells[i].first, cells[i].second);
    Release();
  }

  // Clip names played since the last call.
  std::vector<std::string> TakeSounds() {
    std::vector<std::string> out;
    if (!audio_) return out;
    for (const auto& e : audio_->events()) {
      if (e.type != engine::RecordingAudioBackend::Event::Type::Play) continue;
      std::string c = e.clip;
      if (auto slash = c.rfind('/'); slash != std::string::npos) c = c.substr(slash + 1);
      out.push_back(c);
    }
    audio_->ClearEvents();
    return out;
  }
  static int Count(const std::vector<std::string>& v, const std::string& s) {
    return int(std::count(v.begin(), v.end(), s));
  }
  int TargetGot(const std::string& type) {
    auto it = Ref()->BallTargetNumber.find(type);
    return it == Ref()->BallTargetNumber.end() ? -1 : it->second[0];
  }
  // Objects of a pool key shown right now.
  static int ActiveInPool(const std::string& key) {
    auto* list = EffectPool::instance()->GetAllObject(key);
    int n = 0;
    if (list)
      for (auto& r : *list)
        if (r && r->activeSelf()) ++n;
    return n;
  }

  std::function<void()> onFrame;
  // The screen the next Start boots on, in pixels.
  int screenW_ = 1080, screenH_ = 1920;
  engine::RecordingAudioBackend* audio_ = nullptr;
  std::filesystem::path dir_;
  std::string realRoot_;
};

}  // namespace boardtest
