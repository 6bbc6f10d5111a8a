/*
 * Logs a play event and asks for the bottom banner when enabled, and hides it when disabled;
 * without isOK the banner calls are skipped.
 */
#include "services/BannerView.h"

#include "services/CAd.h"
#include "services/CData.h"
#include "services/CDataEvenName.h"

namespace Orvane::Ad {

void BannerView::OnEnable() {
  Analytics::CData::LogEvent(Analytics::CDataEvenName::C_Play);
  if (CAd::instance().isOK) CAd::instance().ad->ShowBannerAd("Game", "Bottom");
}

void BannerView::OnDisable() {
  if (CAd::instance().isOK) CAd::instance().ad->HideBannerAd("Game", "Bottom");
}

}  // namespace Orvane::Ad
