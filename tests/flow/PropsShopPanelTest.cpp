// The booster shop's rewarded video, with the ad stand-ins running: one booster for a watched
// video whatever the pack, nothing for a skipped or missing one.
#include "PanelHarness.h"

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

}  // namespace
}  // namespace paneltest
