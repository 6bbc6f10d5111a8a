// The level's panels drawn frame by frame as a player meets them: a pop-up that grows over the
// board and shrinks away, the victory over falling balls and fireworks, the lose offer. A
// renderer that keeps layers and draws only what changed must show, in every frame, the
// picture of one that draws everything.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PanelHarness.h"
#include "platform/DrawList.h"
#include "platform/Log.h"
#include "platform/RenderHooks.h"
#include "platform/sdl/SdlVideo.h"
#include "../platform/PixelDiff.h"

namespace paneltest {
namespace {

class PanelPictureDamageTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    engine::Log::SetLevel(engine::LogLevel::Warning);
    ASSERT_TRUE(OpenFrameRenderer(cached_, true));
    ASSERT_TRUE(OpenFrameRenderer(whole_, false));
  }
  void TearDown() override {
    engine::Log::SetLevel(engine::LogLevel::Info);
    PanelTest::TearDown();
  }
  // Steps `n` frames, each drawn by both renderers (what each draws depends on the frames
  // before: labels and pieces are made at a size once it holds); every `every`-th is read
  // back and compared (what a wrong frame leaves behind stays until something covers it).
  void Draw(int n, int every = 1) {
    for (int i = 0; i < n; ++i, ++frames_) {
      app::StepFrame(kDt);
      engine::DrawList list;
      engine::BuildDrawList(list);
      if (frames_ % every) {
        cached_.Render(list);
        whole_.Render(list);
        continue;
      }
      SCOPED_TRACE("frame " + std::to_string(frames_));
      // The first frames scale sprites through SDL, later ones from kept copies (see
      // RenderCacheTest): a few levels at edges.
      const int worst = WorstChannelDifference(DrawAndRead(cached_, list), DrawAndRead(whole_, list));
      EXPECT_LE(worst, 4);
      if (worst > 4) return;  // one report per fault, not one per frame after it
    }
  }
  engine::SdlVideo cached_, whole_;
  int frames_ = 0;
};

TEST_F(PanelPictureDamageTest, APopUpGrowingAndShrinkingOverTheBoard) {
  StartLevel(4, 5);
  Draw(8);
  Tap("GameUI/Settings");
  Draw(30);
  Tap("GameUI/Setting_Panel/Panel/Close");
  Draw(25);
  Tap("GameUI/Pause");
  Draw(30);
}

TEST_F(PanelPictureDamageTest, TheVictoryOverTheFallingBoard) {
  StartLevel(4, 5);
  Draw(4);
  DragTopRow();
  // The moves left fly off as stars, then the panel comes in over the fireworks.
  for (int i = 0; i < 40 && !Shown("GameUI/VictoryPanel"); ++i) Draw(10, 3);
  ASSERT_TRUE(Shown("GameUI/VictoryPanel"));
  Draw(90);
}

TEST_F(PanelPictureDamageTest, TheLoseOfferAndANoMoneyToast) {
  StartLevel(4, 1, 50);
  Draw(4);
  DragTopRow();
  Draw(90);
  ASSERT_TRUE(Shown("GameUI/LossPanel/continue"));
  Tap("GameUI/LossPanel/continue/ContinueCoins");
  Draw(40);
}

}  // namespace
}  // namespace paneltest
