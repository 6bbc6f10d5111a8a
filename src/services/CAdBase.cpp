/*
 * Gives each ad outcome its standard reaction: log the event, update the flags, then answer the
 * request in show. The show methods wrap their callbacks in a request, and the Begin steps copy
 * its scene and position into fields, which the later outcome events report. A derived provider
 * puts the request into rewardShowing or interstitialShowing when it hands it to its SDK, and the
 * outcome methods take it out again through TakeReward and TakeInterstitial. The time of the last
 * ad goes through PlayerPrefs and feeds checkAdTimeOut.
 */
#include "services/CAdBase.h"

#include <cstdlib>

#include "platform/Clock.h"
#include "platform/PlayerPrefs.h"
#include "services/CData.h"
#include "services/CDataEvenName.h"
#include "services/CountedEvents.h"
#include "services/LogUtility.h"
#include "services/ServicesUi.h"

namespace Orvane::Ad {

namespace {
using Analytics::CData;
using N = Analytics::CDataEvenName;
const char* kNotReady = "Ad is not ready yet, please try again later.";
const char* kSkipped = "Skip ads, lose rewards.";
}  // namespace

// Constructing a provider stores the present time as the last ad time, so the pacing interval also
// runs from start-up and not only from an ad.
CAdBase::CAdBase() {
  AD_Last_time = engine::Clock::NowLocal().ToString();
  setAdLastTime();
}

void CAdBase::Log(const std::string& text) const { LogUtility::instance.Log(TAG + text); }

// Both slots are static, so every provider shares them and the latest call wins.
void CAdBase::SetUIInterfaceListen(OpenUIInterface_SuccessCall success, OpenUIInterface_FailCall fail) {
  OpenUiInterface_successCall = std::move(success);
  OpenUiInterface_failCall = std::move(fail);
}

void CAdBase::BeginReward(const RewardRequestPtr& req) {
  ServicesUi::OpenLoadUI();
  isAdTime = true;
  rewardAdScenes = req->scenes;
  rewardAdPosition = req->position;
  CData::LogAdEvent(N::C_Ad_Rewarded_WillDidShow, rewardAdScenes, rewardAdPosition);
}

void CAdBase::ShowRewardAd(const std::string& scenes, const std::string& position, Reward_Succe_Call success,
                           Reward_Skip_Call fail, Reward_NoAd_Call noAd) {
  ShowRewardRequest(NewRewardRequest(scenes, position, std::move(success), std::move(fail), std::move(noAd)));
}

// The base form only does the opening steps. An override has to show the request or answer it,
// otherwise its caller waits on.
void CAdBase::ShowRewardRequest(const RewardRequestPtr& req) { BeginReward(req); }

// Three cases: null takes the request in show and empties the slot; the request in show itself
// empties the slot too; a different request is returned while the slot stays untouched. The last
// case lets a newcomer be turned down without losing the callbacks of the ad on screen. The result
// is null when nothing was given and nothing is in show.
RewardRequestPtr CAdBase::TakeReward(RewardRequestPtr req) {
  if (!req || req == rewardShowing) {
    if (!req) req = rewardShowing;
    rewardShowing.reset();
  }
  return req;
}

InterstitialRequestPtr CAdBase::TakeInterstitial(InterstitialRequestPtr req) {
  if (!req || req == interstitialShowing) {
    if (!req) req = interstitialShowing;
    interstitialShowing.reset();
  }
  return req;
}

void CAdBase::AnswerReward(const std::string& kind) {
  // The slot is already empty when Answer runs, so a callback may start the next ad, and the local
  // pointer keeps the request alive meanwhile.
  if (RewardRequestPtr r = TakeReward(nullptr)) r->Answer(kind);
  else Log("no rewarded request in show for the answer " + kind);
}

void CAdBase::AnswerInterstitial(const std::string& kind) {
  if (InterstitialRequestPtr r = TakeInterstitial(nullptr)) r->Answer(kind);
  else Log("no interstitial request in show for the answer " + kind);
}

void CAdBase::RewardAdLoadSucce() {
  CData::LogAdEvent(N::C_Ad_Rewarded_Load_Succed, rewardAdScenes, rewardAdPosition);
  rewardAdHas = true;
}
void CAdBase::RewardAdLoadError() {
  CData::LogAdEvent(N::C_Ad_Rewarded_Load_Error, rewardAdScenes, rewardAdPosition);
  rewardAdHas = false;
}
void CAdBase::RewardAdShowSucce() {
  ServicesUi::CloseLoadUI();
  CData::LogAdEvent(N::C_Ad_Rewarded_Show_Succed, rewardAdScenes, rewardAdPosition);
  // The loaded ad is used up once it is on screen; the flag returns with the next successful load.
  rewardAdHas = false;
}
void CAdBase::RewardAdShowError() {
  ServicesUi::CloseLoadUI();
  isAdTime = false;
  CData::LogAdEvent(N::C_Ad_Rewarded_Show_Error, rewardAdScenes, rewardAdPosition);
  AnswerReward("noad");
  ServicesUi::Toast(ServicesUi::Translate(kNotReady));
  rewardAdHas = false;
}
void CAdBase::RewardAdNoAd(RewardRequestPtr req) {
  ServicesUi::CloseLoadUI();
  isAdTime = false;
  CData::LogAdEvent(N::C_Ad_Rewarded_Show_NoAd, rewardAdScenes, rewardAdPosition);
  if (RewardRequestPtr r = TakeReward(std::move(req))) r->Answer("noad");
  ServicesUi::Toast(ServicesUi::Translate(kNotReady));
}
void CAdBase::RewardAdClicked() { CData::LogAdEvent(N::C_Ad_Rewarded_Clicked, rewardAdScenes, rewardAdPosition); }
// Leaves the request and isAdTime alone; RewardAdReward or RewardAdSkip settles them.
void CAdBase::RewardAdClose() {
  ServicesUi::CloseLoadUI();
  CData::LogAdEvent(N::C_Ad_Rewarded_Close, rewardAdScenes, rewardAdPosition);
}
void CAdBase::RewardAdSkip() {
  ServicesUi::CloseLoadUI();
  isAdTime = false;
  CData::LogAdEvent(N::C_Ad_Rewarded_Skip, rewardAdScenes, rewardAdPosition);
  AnswerReward("skip");
  ServicesUi::Toast(ServicesUi::Translate(kSkipped));
}
void CAdBase::RewardAdReward() {
  ServicesUi::CloseLoadUI();
  isAdTime = false;
  CData::LogAdEvent(N::C_Ad_Rewarded_Reward, rewardAdScenes, rewardAdPosition);
  // Only a reward that answers a request counts: a repeated close message grants nothing.
  RewardRequestPtr r = TakeReward(nullptr);
  if (!r || !r->Answer("success")) {
    Log("reward without a rewarded request in show; nothing granted");
    return;
  }
  // Reached only after an accepted answer, so a repeated message neither restarts the pacing nor
  // raises the counter. Because the time is stored here, a rewarded video also holds back the next
  // paced interstitial.
  setAdLastTime();
  Analytics::CashOutCheck::RewardAdFamily().addTime(1);
}

// Notes only the context and the event; choosing, showing and answering are left to the override.
void CAdBase::ShowAdAnyway(const std::string& scenes, const std::string& position, In_Close_Call close) {
  CData::LogAdEvent(N::C_Ad_showAdAnyway, scenes, position);
  interstitialAdScenes = scenes;
  interstitialAdPosition = position;
  (void)close;  // the request made by the caller carries it
}

void CAdBase::BeginInterstitial(const InterstitialRequestPtr& req) {
  isAdTime = true;
  interstitialAdScenes = req->scenes;
  interstitialAdPosition = req->position;
  CData::LogAdEvent(N::C_Ad_Interstitial_WillDidShow, interstitialAdScenes, interstitialAdPosition);
  // Counted here, so interstitials requested directly also add to the number that ShowAdAnyway
  // compares with AD_Level.
  showAdAnywayNum += 1;
}

void CAdBase::ShowInterstitialAd(const std::string& scenes, const std::string& position, In_Close_Call close) {
  ShowInterstitialRequest(NewInterstitialRequest(scenes, position, std::move(close)));
}

void CAdBase::ShowInterstitialRequest(const InterstitialRequestPtr& req) { BeginInterstitial(req); }

void CAdBase::InterstitialAdLoadSucce() {
  CData::LogAdEvent(N::C_Ad_Interstitial_Load_Succed, interstitialAdScenes, interstitialAdPosition);
  interstitialAdHas = true;
}
void CAdBase::InterstitialAdLoadError() {
  CData::LogAdEvent(N::C_Ad_Interstitial_Load_Error, interstitialAdScenes, interstitialAdPosition);
  interstitialAdHas = false;
}
void CAdBase::InterstitialAdShowSucce() {
  CData::LogAdEvent(N::C_Ad_Interstitial_Show_Succed, interstitialAdScenes, interstitialAdPosition);
  interstitialAdHas = false;
  // Counted when the ad appears, not when it closes.
  Analytics::CashOutCheck::InterstitialAdFamily().addTime(1);
}
void CAdBase::InterstitialAdShowError() {
  CData::LogAdEvent(N::C_Ad_Interstitial_Show_Error, interstitialAdScenes, interstitialAdPosition);
  interstitialAdHas = false;
  isAdTime = false;
  // Every interstitial request ends with its close, so the caller's continuation always runs.
  AnswerInterstitial("error");
}
void CAdBase::InterstitialAdClicked() {
  CData::LogAdEvent(N::C_Ad_Interstitial_Clicked, interstitialAdScenes, interstitialAdPosition);
}
void CAdBase::InterstitialAdClose() {
  // Stored before the answer, so a continuation that asks for a paced ad at once already sees the
  // interval restarted.
  setAdLastTime();
  isAdTime = false;
  AnswerInterstitial("closed");
  interstitialAdHas = false;
}
void CAdBase::InterstitialAdNoAd(InterstitialRequestPtr req) {
  CData::LogAdEvent(N::C_Ad_Interstitial_Show_NoAd, interstitialAdScenes, interstitialAdPosition);
  isAdTime = false;
  if (InterstitialRequestPtr r = TakeInterstitial(std::move(req))) r->Answer("noad");
}
// Pacing turned the request down, but it is still answered, so the caller can go on without an ad.
void CAdBase::InterstitialAdCD(InterstitialRequestPtr req) {
  CData::LogAdEvent(N::C_Ad_Interstitial_Show_CD, interstitialAdScenes, interstitialAdPosition);
  isAdTime = false;
  if (InterstitialRequestPtr r = TakeInterstitial(std::move(req))) r->Answer("paced");
}
void CAdBase::BannerAdShowSucce() { CData::LogAdEvent(N::C_Ad_Banner_Show_Succed, bannerAdScenes, bannerAdPosition); }
void CAdBase::ShowBannerAd(const std::string& scenes, const std::string& position) {
  bannerAdScenes = scenes;
  bannerAdPosition = position;
  CData::LogAdEvent(N::C_Ad_Banner_Load_Succed, bannerAdScenes, bannerAdPosition);
}
void CAdBase::HideBannerAd(const std::string& scenes, const std::string& position) {
  CData::LogAdEvent(N::C_Ad_Banner_DidHide, scenes, position);
}
void CAdBase::DestroyBanner(const std::string&, const std::string&) {}

std::string CAdBase::getAdLastTime() {
  std::string t = engine::PlayerPrefs::GetString(AD_LAST_TIME_KEY, "");
  // With nothing stored the present time is used, which makes the elapsed time about zero. It goes
  // into the field but is not written to PlayerPrefs.
  if (t.empty()) t = engine::Clock::NowLocal().ToString();
  AD_Last_time = t;
  return t;
}

bool CAdBase::checkAdTimeOut() {
  engine::DateTime last;
  // An unreadable stored time counts as "now": the safe side of the pacing (no ad at once).
  if (!engine::DateTime::Parse(getAdLastTime(), last)) last = engine::Clock::NowLocal();
  // The absolute value keeps a clock that was set back from blocking ads: last 100 and now 40 give
  // 60, not -60. With AD_Between at 5, a difference of 4 is too soon and 5 is enough.
  int64_t diff = std::llabs(engine::Clock::NowLocal().ToUnixLocal() - last.ToUnixLocal());
  return diff >= AD_Between;
}

void CAdBase::setAdLastTime() {
  AD_Last_time = engine::Clock::NowLocal().ToString();
  engine::PlayerPrefs::SetString(AD_LAST_TIME_KEY, AD_Last_time);
  engine::PlayerPrefs::Save();
}

}  // namespace Orvane::Ad
