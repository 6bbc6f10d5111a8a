#pragma once
// One ad request and its answer. Each request carries its own callbacks, so a second request
// can never take over the first one's reward, and it is answered exactly once: the first
// answer runs its callback, later ones are ignored (and asserted against in debug builds).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Orvane::Ad {

struct RewardRequest {
  uint64_t id = 0;
  std::string scenes, position;
  std::function<void()> success, skip, noAd;
  std::string provider;  // "Mediation" or "Native" once it is shown; "" before
  std::string answer;    // "", then "success", "skip" or "noad"
  bool answered() const { return !answer.empty(); }
  // Runs the callback of `kind` ("success", "skip", "noad") if nothing answered yet.
  bool Answer(const std::string& kind);
};

struct InterstitialRequest {
  uint64_t id = 0;
  std::string scenes, position;
  std::function<void()> close;
  std::string provider;
  std::string answer;  // "", then "closed", "paced", "noad", "removed", "error"
  bool answered() const { return !answer.empty(); }
  bool Answer(const std::string& kind);
};

using RewardRequestPtr = std::shared_ptr<RewardRequest>;
using InterstitialRequestPtr = std::shared_ptr<InterstitialRequest>;

// New requests, recorded for the state dump and the developer overlay.
RewardRequestPtr NewRewardRequest(const std::string& scenes, const std::string& position,
                                  std::function<void()> success, std::function<void()> skip,
                                  std::function<void()> noAd);
InterstitialRequestPtr NewInterstitialRequest(const std::string& scenes, const std::string& position,
                                              std::function<void()> close);

}  // namespace Orvane::Ad
