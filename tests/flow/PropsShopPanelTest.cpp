// The booster shop's rewarded video, with the ad stand-ins running: one booster for a watched
// video whatever the pack, nothing for a skipped or missing one. The shop lies over the
// level's target panel like over the rest of the scene.
#include <algorithm>

#include "PanelHarness.h"
#include "platform/DrawList.h"
#include "platform/RenderHooks.h"
#include "platform/ui/Graphic.h"

namespace paneltest {
namespace {

class PropsShopPanelTest : public PanelTest {};

TEST_F(PropsShopPanelTest, AWatchedVideoGivesOneBoosterWhateverThePack) {
  struct Case { const char* key; const char* button; const char* position; const char* answer; int got; };
  const Case cases[] = {
      {"SwapKey", "Swap/Swap_btn", "Props:Swap", "success", 1},  // the pack would be 3
      {"AroundKey", "Bomb/AroundDestory_btn", "Props:Around", "success", 1},
      {"SameRowColKey", "Rocket/SameRowColDestory_btn", "Props:SameColRow", "skip", 0},
      {"AroundKey", "Bomb/AroundDestory_btn", "Props:Around", "noad", 0},
  };
  const std::string shop = "GameUI/PropsButton/Shop";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.answer);
    Orvane::ServicesDump::Clear();
    StartLevel(40, 5, 3, {{c.key, "0"}, {"MoneyCount", "10"}});
    Run(2.f);  // the ads have loaded
    const std::string button = std::string("GameUI/PropsButton/Props/") + c.button;
    Tap(button);
    ASSERT_TRUE(Shown(shop));
    Run(0.4f);
    engine::services::NextOutcome::SetRewarded(c.answer);
    Tap(shop + "/Panel/ad");
    for (int f = 0; f < 600 && Pref(c.key) == 0; ++f) Frames(1);
    Run(1.f);
    EXPECT_EQ(Pref(c.key), c.got);
    EXPECT_EQ(Shown(shop), c.got == 0) << "the shop closes only when something was given";
    EXPECT_EQ(Shown(button + "/countBG"), c.got > 0);
    EXPECT_EQ(Count(AdRequests(), std::string("rewarded GameScene/") + c.position), 1);
    EXPECT_DOUBLE_EQ(PlayerPrefs::GetDouble("MoneyCount"), 10) << "a video costs no coins";
  }
}

// The target panel sits among the scene's widgets drawn before the booster bar, whose shop must
// lie over it: drawn after the bar, its tiles would stay bright over the shop's backdrop.
TEST_F(PropsShopPanelTest, TheShopsBackdropIsDrawnOverTheTargetPanel) {
  StartLevel(40, 5, 3, {{"AroundKey", "0"}});
  GameObject* tile = Find("GameUI/TargetPanel/BallTargetUI_Parent/e_red");
  ASSERT_NE(tile, nullptr);
  const engine::TextureId tileTexture = tile->GetComponent<engine::Image>()->sprite.texture;
  ASSERT_NE(tileTexture, engine::kNoTexture);
  Tap("GameUI/PropsButton/Props/Bomb/AroundDestory_btn");
  ASSERT_TRUE(Shown("GameUI/PropsButton/Shop"));
  Run(0.5f);
  engine::DrawList list;
  engine::BuildDrawList(list);
  // The backdrop: the first flat colour over the whole screen.
  auto coversScreen = [&list](const engine::DrawCommand& c) {
    if (c.kind != engine::DrawCommand::Kind::Triangles || c.texture != engine::kNoTexture) return false;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (uint32_t v = c.firstVertex; v < c.firstVertex + c.vertexCount; ++v) {
      const engine::Vector2& p = list.vertices[v].pos;
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return x0 <= 0 && y0 <= 0 && x1 >= float(list.width) && y1 >= float(list.height);
  };
  size_t tileAt = list.commands.size(), backdropAt = list.commands.size();
  for (size_t k = 0; k < list.commands.size(); ++k) {
    const engine::DrawCommand& c = list.commands[k];
    if (c.kind == engine::DrawCommand::Kind::Triangles && c.texture == tileTexture) tileAt = std::min(tileAt, k);
    if (coversScreen(c)) backdropAt = std::min(backdropAt, k);
  }
  ASSERT_LT(tileAt, list.commands.size()) << "the tile is drawn";
  ASSERT_LT(backdropAt, list.commands.size()) << "the backdrop is drawn";
  EXPECT_LT(tileAt, backdropAt);
}

}  // namespace
}  // namespace paneltest
