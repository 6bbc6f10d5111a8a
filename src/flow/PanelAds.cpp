/*
 * Forwards ad, review and level analytics calls to the service singletons and keeps no state of
 * its own. Both ad calls first check that the facade is marked ready and its pointer is set; the
 * level calls fill in the fixed game type.
 */
#include "flow/PanelAds.h"

#include "platform/Log.h"
#include "services/CAYLevelAy.h"
#include "services/CAd.h"
#include "services/CData.h"
#include "toolutil/TipsView.h"

using Orvane::Ad::CAd;
using Orvane::Analytics::CAYLevelAy;
using Orvane::Analytics::CAYLevelStatusEnum;

namespace PanelAds {

namespace {
// Constant throughout the game: it has one mode of play.
constexpr int kGameType = 0;
}  // namespace

void ShowRewardAd(const std::string& scenes, const std::string& position, Call success, Call skip, Call noAd) {
  CAd& ads = CAd::instance();
  if (!ads.isOK || !ads.ad) {
    engine::Log::Warning("PanelAds: the ad layer is not set up; no rewarded video at " + scenes + "/" + position);
    TipsView::Instance()->OpenTipsView("Ad is not ready yet, please try again later.");
    // A caller may pass nullptr here, as the booster shop does, and calling an empty std::function
    // throws, hence the test.
    if (noAd) noAd();
    return;
  }
  // The callbacks are moved on, so they must not be called after this line.
  ads.ad->ShowRewardAd(scenes, position, std::move(success), std::move(skip), std::move(noAd));
}

void ShowAdAnyway(const std::string& scenes, const std::string& position) {
  CAd& ads = CAd::instance();
  if (!ads.isOK || !ads.ad) return;
  ads.ad->ShowAdAnyway(scenes, position, [] {});
}

bool AskForReviewNowOK() { return CAd::instance().AskForReviewNowOK(); }

void AskForReviewNow() { CAd::instance().AskForReviewNow(); }

void LevelStart(int level, bool restart) { CAYLevelAy::Instance().LevelStart(kGameType, level, restart); }

void LevelEnd(int level, bool complete) {
  CAYLevelAy::Instance().LevelEnd(kGameType, level, complete ? CAYLevelStatusEnum::Complete : CAYLevelStatusEnum::Fail);
}

void LogEvent(const std::string& name) { Orvane::Analytics::CData::LogEvent(name); }

}  // namespace PanelAds
