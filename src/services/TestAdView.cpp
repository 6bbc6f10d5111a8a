/*
 * Holds one open ad request at a time and turns the tester's button press into its answer. Both
 * request-carrying Show forms answer "noad" while one is held, so reward_ and inter_ are never set
 * together. A button handler takes its request out of the field, hides the view through End, and
 * answers last.
 */
#include "services/TestAdView.h"

#include <cassert>

#include "platform/GameObject.h"
#include "services/LogUtility.h"

namespace Orvane::Util {

namespace {
void SetActive(engine::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

void TestAdView::Awake() { Instance = this; }

void TestAdView::OnDestroy() {
  // The world is going away; callbacks now could reach objects already destroyed.
  if (Showing()) LogUtility::instance.Log("TestAdView: destroyed with an ad on screen; its request stays unanswered");
  // Dropping the requests here, rather than going through End, is what keeps their callbacks from
  // running.
  reward_.reset();
  inter_.reset();
  // Awake lets a newer view take over Instance, so an older one must not clear it.
  if (Instance == this) Instance = nullptr;
}

void TestAdView::ShowReward(std::function<void()> success, std::function<void()> skip, std::function<void()> noAd) {
  auto req = std::make_shared<Ad::RewardRequest>();
  req->success = std::move(success);
  req->skip = std::move(skip);
  req->noAd = std::move(noAd);
  ShowReward(req);
}

void TestAdView::ShowInter(std::function<void()> close) {
  auto req = std::make_shared<Ad::InterstitialRequest>();
  req->close = std::move(close);
  ShowInter(req);
}

void TestAdView::ShowReward(const Ad::RewardRequestPtr& req) {
  assert(req);
  if (Showing()) {
    req->Answer("noad");
    return;
  }
  reward_ = req;
  ShowButtons(true);
}

void TestAdView::ShowInter(const Ad::InterstitialRequestPtr& req) {
  assert(req);
  if (Showing()) {
    req->Answer("noad");
    return;
  }
  inter_ = req;
  ShowButtons(false);
}

void TestAdView::ShowButtons(bool rewarded) {
  SetActive(rewardFail, rewarded);
  SetActive(rewardSuccess, rewarded);
  SetActive(interClose, !rewarded);
  SetActive(bg, true);
}

// The view is hidden before the answer runs: the caller's callback may ask for the next ad.
void TestAdView::RewardAdSuccess() {
  // Taken out before End, which would otherwise find reward_ set and answer "skip" ahead of
  // "success".
  Ad::RewardRequestPtr r = std::move(reward_);
  End();
  if (r) r->Answer("success");
}

void TestAdView::RewardAdFail() {
  Ad::RewardRequestPtr r = std::move(reward_);
  End();
  if (r) r->Answer("skip");
}

void TestAdView::InterClose() {
  Ad::InterstitialRequestPtr r = std::move(inter_);
  End();
  if (r) r->Answer("closed");
}

void TestAdView::End() {
  SetActive(bg, false);
  // Both fields are emptied before either answer, so a callback that shows another ad finds
  // Showing() false.
  Ad::RewardRequestPtr r = std::move(reward_);
  Ad::InterstitialRequestPtr i = std::move(inter_);
  if (r) r->Answer("skip");
  if (i) i->Answer("closed");
}

}  // namespace Orvane::Util
