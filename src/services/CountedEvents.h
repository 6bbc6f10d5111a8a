#pragma once
// Every counted event of the game and the three families. All use the same thresholds.
#include "services/EvenAnalyticBase.h"

namespace Orvane::Analytics::CashOutCheck {

#define ORVANE_COUNTED(Class, Tag, TagEnd, Flag) \
  class Class : public Counted<Class> {          \
   public:                                       \
    Class() {                                    \
      meTag = Tag;                               \
      meTagEnd = TagEnd;                         \
      Flag = true;                               \
    }                                            \
  };

ORVANE_COUNTED(RewardAdEA, "fly_rv_show_", "", send1)
ORVANE_COUNTED(RewardAd24EA, "fly_rv_show_", "_in24hours", send3)
ORVANE_COUNTED(RewardAdDayEA, "fly_rv_show_", "_day", send2)
ORVANE_COUNTED(InterstitialAdEA, "fly_int_show_", "", send1)
ORVANE_COUNTED(InterstitialAd24EA, "fly_int_show_", "_in24hours", send3)
ORVANE_COUNTED(InterstitialAdDayEA, "fly_int_show_", "_day", send2)
ORVANE_COUNTED(GamePassEA, "fly_game_end_", "", send1)
ORVANE_COUNTED(GamePassNewPlayEA, "fly_game_end_", "_in24hours", send3)
ORVANE_COUNTED(GamePassDayEA, "fly_game_end_", "_day", send2)
ORVANE_COUNTED(OpenBoxGitEV, "fly_open_box_", "", send1)
ORVANE_COUNTED(OpenPigEV, "fly_open_pig_", "", send1)
ORVANE_COUNTED(PropAEvenAnalytic, "fly_prop_a_", "", send1)
ORVANE_COUNTED(PropBEvenAnalytic, "fly_prop_b_", "", send1)
ORVANE_COUNTED(PropCEvenAnalytic, "fly_prop_c_", "", send1)
ORVANE_COUNTED(ChangerSkinEV, "fly_change_skin_", "", send1)

#undef ORVANE_COUNTED

// A rewarded video granted its reward: RewardAdEA, RewardAd24EA, RewardAdDayEA.
EvenFamily& RewardAdFamily();
// An interstitial is on screen: InterstitialAd24EA, InterstitialAdEA, InterstitialAdDayEA.
EvenFamily& InterstitialAdFamily();
// A level is completed: GamePassEA, GamePassNewPlayEA, GamePassDayEA.
EvenFamily& GamePassFamily();

}  // namespace Orvane::Analytics::CashOutCheck
