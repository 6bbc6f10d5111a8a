/*
 * Creates ad requests that hold their own callbacks, and settles each one through Answer. A new
 * request gets an id, its scene and position, and is handed to ServicesDump before the caller
 * receives it.
 */
#include "services/AdRequest.h"

#include "services/ServicesDump.h"

namespace Orvane::Ad {

namespace {
// One counter serves both kinds, so a reward and an interstitial request never share an id.
uint64_t nextId = 1;
}

bool RewardRequest::Answer(const std::string& kind) {
  if (answered()) return false;
  // Stored before the callback runs, so a callback that answers the same request again gets false.
  answer = kind;
  // Any kind other than "success" or "skip" runs noAd.
  const std::function<void()>& cb = kind == "success" ? success : kind == "skip" ? skip : noAd;
  if (cb) cb();
  return true;
}

bool InterstitialRequest::Answer(const std::string& kind) {
  if (answered()) return false;
  answer = kind;
  // Runs for every kind, so a caller waiting on close carries on even when no ad was shown.
  if (close) close();
  return true;
}

RewardRequestPtr NewRewardRequest(const std::string& scenes, const std::string& position,
                                  std::function<void()> success, std::function<void()> skip,
                                  std::function<void()> noAd) {
  auto r = std::make_shared<RewardRequest>();
  r->id = nextId++;
  r->scenes = scenes;
  r->position = position;
  r->success = std::move(success);
  r->skip = std::move(skip);
  r->noAd = std::move(noAd);
  ServicesDump::Track(r);
  return r;
}

InterstitialRequestPtr NewInterstitialRequest(const std::string& scenes, const std::string& position,
                                              std::function<void()> close) {
  auto r = std::make_shared<InterstitialRequest>();
  r->id = nextId++;
  r->scenes = scenes;
  r->position = position;
  r->close = std::move(close);
  ServicesDump::Track(r);
  return r;
}

}  // namespace Orvane::Ad
