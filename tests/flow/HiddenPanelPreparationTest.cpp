// The game scene makes its hidden panels ready to draw when it loads, so the first opening of
// one in a session lays out no label the panel shows from the start, nor one it is given as
// it opens.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GameSceneHarness.h"
#include "PanelHarness.h"
#include "flow/LevelTargetManager.h"
#include "flow/LosePanel.h"
#include "flow/PropsButton.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/RenderHooks.h"
#include "platform/sdl/SdlVideo.h"
#include "platform/sdl/TextRenderer.h"

namespace gamescenetest {
namespace {

class HiddenPanelPreparationTest : public GameSceneTest {
 protected:
  static void Draw(engine::SdlVideo& video) {
    app::StepFrame(kDt);
    engine::DrawList list;
    engine::BuildDrawList(list);
    video.Render(list);
  }
};

TEST_F(HiddenPanelPreparationTest, APanelsFirstOpeningFindsItsLabelsLaidOut) {
  engine::Log::SetLevel(engine::LogLevel::Warning);
  for (bool prepared : {true, false}) {
    SCOPED_TRACE(prepared ? "prepared at load" : "not prepared");
    engine::SdlVideo video;
    engine::VideoOptions o;
    o.offscreen = true;
    o.width = 1080;
    o.height = 1920;
    ASSERT_TRUE(video.Open(o));
    BootLevel(4);
    if (!prepared) engine::RenderHooks::TakePreparationRequest();
    for (int i = 0; i < 5; ++i) Draw(video);
    const engine::SdlVideo::Preparation& p = video.lastPreparation();
    if (prepared) {
      EXPECT_GT(p.labels, 10);
      EXPECT_GT(p.pieces, 0);
      EXPECT_GT(p.scaledBytes + p.labelBytes, 0u);
    } else {
      EXPECT_EQ(p.labels, 0);
    }
    ASSERT_TRUE(engine::RenderHooks::TakePreparationRequest() == false) << "the request was taken once";

    // The lose panel's final page, never shown in this session.
    engine::GameObject* lose = LevelTargetManager::instance()->gameObject()->FindChild("LossPanel");
    ASSERT_NE(lose, nullptr);
    ASSERT_FALSE(lose->activeSelf());
    lose->GetComponent<LosePanel>()->OpenLose = true;
    lose->SetActive(true);
    const uint64_t before = video.text()->rasterisations();
    Draw(video);
    const uint64_t laidOut = video.text()->rasterisations() - before;
    if (prepared) EXPECT_EQ(laidOut, 0u);
    else EXPECT_GE(laidOut, 3u) << "its title, retry and exit";
  }
}

}  // namespace
}  // namespace gamescenetest

namespace paneltest {
namespace {

// Panels that take some of their texts only as they open: the victory panel its title and
// total, the settings panel the language's name, the tips strip the armed booster's
// description, the introduction the unlocked booster's. The scene sets those texts (or hidden copies of them) while it loads, so that
// the preparation lays them out too and the first opening makes no label.
class TextsSetOnOpeningTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    logLevel_ = engine::Log::GetLevel();
    engine::Log::SetLevel(engine::LogLevel::Warning);
  }
  void TearDown() override {
    video_.reset();
    PanelTest::TearDown();
    engine::Log::SetLevel(logLevel_);
  }
  // A fresh renderer for each level: labels one case made must not serve the next.
  void OpenVideo() {
    video_ = std::make_unique<engine::SdlVideo>();
    engine::VideoOptions o;
    o.offscreen = true;
    o.width = 1080;
    o.height = 1920;
    ASSERT_TRUE(video_->Open(o));
  }
  void Draw(int frames) {
    for (int i = 0; i < frames; ++i) {
      app::StepFrame(kDt);
      engine::DrawList list;
      engine::BuildDrawList(list);
      video_->Render(list);
    }
  }
  uint64_t Made() { return video_->text()->rasterisations(); }

  std::unique_ptr<engine::SdlVideo> video_;
  engine::LogLevel logLevel_ = engine::LogLevel::Info;
};

TEST_F(TextsSetOnOpeningTest, AFirstOpeningMakesNoLabel) {
  struct Case {
    const char* name;
    int level;
    std::vector<std::pair<std::string, std::string>> prefs;
    std::function<void()> open;
    const char* shown;  // what has opened
    int frames;         // drawn after the opening frame
  };
  const Case cases[] = {
      // The move wins; the panel opens some seconds later. Its slide is drawn, not the
      // count-up after it, whose numbers are new labels.
      {"victory", 4, {{"StarCount", "20"}}, [this] { DragTopRow(); }, "GameUI/VictoryPanel", 40},
      // The pop-up grows in from half size over its first frames.
      {"settings", 4, {}, [] { Tap("GameUI/Settings"); }, "GameUI/Setting_Panel", 30},
      {"bomb's tips", 9, {}, [] { Tap("GameUI/PropsButton/Props/Bomb/AroundDestory_btn"); },
       "GameUI/PropsButton/Tips", 10},
      {"rocket's tips", 16, {}, [] { Tap("GameUI/PropsButton/Props/Rocket/SameRowColDestory_btn"); },
       "GameUI/PropsButton/Tips", 10},
      {"swap's tips", 26, {}, [] { Tap("GameUI/PropsButton/Props/Swap/Swap_btn"); }, "GameUI/PropsButton/Tips", 10},
      // On its unlock level, introduced before: opened again as a fresh player's first frame
      // would, with the description of that level's booster.
      {"rocket's introduction", 15, {{"rocketLevel", "1"}},
       [] {
         engine::PlayerPrefs::DeleteKey("rocketLevel");
         ASSERT_TRUE(PropsButton::instance()->ShowNocieTips());
       },
       "GameUI/PropsButton/PropsIntroPanel", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenVideo();
    StartLevel(c.level, 5, 3, c.prefs);
    Draw(10);
    ASSERT_GT(video_->lastPreparation().labels, 0) << "the scene's hidden panels were prepared";
    ASSERT_FALSE(Shown(c.shown));
    c.open();
    // Counted from just before the frame it opens in.
    uint64_t before = Made();
    for (int f = 0; f < 600 && !Shown(c.shown); ++f) {
      before = Made();
      Draw(1);
    }
    ASSERT_TRUE(Shown(c.shown));
    Draw(c.frames);
    EXPECT_EQ(Made() - before, 0u);
    EXPECT_FALSE(Shown("GameUI/PropsButton/Tips/Descriptions")) << "the copies are never drawn";
  }
}

}  // namespace
}  // namespace paneltest
