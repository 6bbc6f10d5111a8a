/*
 * Answers each ad request with the on-screen test ad: a show call opens the request through the
 * base, stamps it "Test" and hands it to TestAdView, or ends it with no-ad when the scene has no
 * view.
 */
#include "services/CAdOrvane.h"

#include "services/TestAdView.h"

namespace Orvane::Ad {

using Util::TestAdView;

void CAdOrvane::ShowRewardRequest(const RewardRequestPtr& req) {
  BeginReward(req);
  req->provider = "Test";
  if (!TestAdView::Instance) {
    Log("no test ad view in the scene; answering no-ad");
    RewardAdNoAd(req);
    return;
  }
  // The test ad is on screen at once, so the loading indicator goes at once.
  RewardAdShowSucce();
  TestAdView::Instance->ShowReward(req);
}

void CAdOrvane::ShowAdAnyway(const std::string& scenes, const std::string& position, In_Close_Call close) {
  CAdBase::ShowAdAnyway(scenes, position, close);
  // The base takes the callback by value, so it got a copy above and the original can be moved
  // into the request.
  ShowTestInterstitial(NewInterstitialRequest(scenes, position, std::move(close)));
}

void CAdOrvane::ShowInterstitialRequest(const InterstitialRequestPtr& req) {
  BeginInterstitial(req);
  ShowTestInterstitial(req);
}

void CAdOrvane::ShowTestInterstitial(const InterstitialRequestPtr& req) {
  req->provider = "Test";
  if (!TestAdView::Instance) {
    Log("no test ad view in the scene; closing the interstitial request");
    InterstitialAdNoAd(req);
    return;
  }
  TestAdView::Instance->ShowInter(req);
}

}  // namespace Orvane::Ad
