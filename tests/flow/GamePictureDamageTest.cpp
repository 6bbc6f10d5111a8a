// The game scene drawn frame by frame as a player holds a chain, lets go and watches the board
// fall: a renderer that draws only what changed since the frame before must show, in every
// frame, the picture of one that draws everything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSceneHarness.h"
#include "board/GameControl.h"
#include "platform/DrawList.h"
#include "platform/Log.h"
#include "platform/RenderHooks.h"
#include "platform/sdl/SdlVideo.h"
#include "../platform/PixelDiff.h"

namespace gamescenetest {
namespace {

class GamePictureDamageTest : public GameSceneTest {
 protected:
  static engine::Vector2 Cell(int col, int row) { return engine::Inspect::cellScreen()(col, row).value(); }
};

TEST_F(GamePictureDamageTest, AHeldChainAndItsFallLookAsDrawnWhole) {
  engine::Log::SetLevel(engine::LogLevel::Warning);
  engine::SdlVideo cached, whole;
  ASSERT_TRUE(OpenFrameRenderer(cached, true));
  ASSERT_TRUE(OpenFrameRenderer(whole, false));
  BootLevel(41);
  ASSERT_TRUE(Settle());
  int frames = 0, fromDamage = 0;
  auto draw = [&](int n) {
    for (int i = 0; i < n; ++i) {
      app::StepFrame(kDt);
      engine::DrawList list;
      engine::BuildDrawList(list);
      SCOPED_TRACE("frame " + std::to_string(frames));
      // The first frames scale sprites through SDL, later ones from kept copies (see
      // RenderCacheTest): a few levels at edges.
      EXPECT_LE(WorstChannelDifference(DrawAndRead(cached, list), DrawAndRead(whole, list)), 4);
      ++frames;
      fromDamage += cached.lastDamagedPixels() > 0;
    }
  };
  draw(20);
  // Three greens along the top row of level 41, held while they pulse, then let go.
  engine::Input::FeedPointerDown(Cell(0, 6));
  draw(6);
  engine::Input::FeedPointerMove(Cell(1, 6));
  draw(6);
  engine::Input::FeedPointerMove(Cell(2, 6));
  draw(30);
  engine::Input::FeedPointerUp(engine::Input::mousePosition());
  draw(60);
  EXPECT_GT(fromDamage, 30) << "most frames were drawn from what changed";
}

// The level's opening show: the banner slides in, holds while the target panel grows over it,
// then slides away as the panel flies to its place. A layer kept over the held banner no longer
// holds when it moves on; every frame must still be the picture drawn whole, from the scene's
// first on.
TEST_F(GamePictureDamageTest, TheOpeningShowLooksAsDrawnWhole) {
  engine::Log::SetLevel(engine::LogLevel::Warning);
  engine::SdlVideo cached, whole;
  ASSERT_TRUE(OpenFrameRenderer(cached, true));
  ASSERT_TRUE(OpenFrameRenderer(whole, false));
  engine::Input::Reset();
  BootLevel(41);
  int frames = 0, fromLayer = 0;
  for (; frames < 600 && !GameControl::instance()->GameStart; ++frames) {
    app::StepFrame(kDt);
    engine::DrawList list;
    engine::BuildDrawList(list);
    SCOPED_TRACE("frame " + std::to_string(frames));
    EXPECT_LE(WorstChannelDifference(DrawAndRead(cached, list), DrawAndRead(whole, list)), 4);
    fromLayer += cached.lastCachedCommands() > 0 || cached.lastDamagedPixels() > 0;
  }
  EXPECT_TRUE(GameControl::instance()->GameStart) << "the board took input";
  EXPECT_GT(fromLayer, frames * 9 / 10) << "frames drawn from a kept layer or their damage";
}

}  // namespace
}  // namespace gamescenetest
