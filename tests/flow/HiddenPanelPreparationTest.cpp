// The game scene makes its hidden panels ready to draw when it loads, so the first opening of
// one in a session lays out no label the panel shows from the start.
#include <gtest/gtest.h>

#include "GameSceneHarness.h"
#include "flow/LevelTargetManager.h"
#include "flow/LosePanel.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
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
