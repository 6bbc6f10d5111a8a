#include "platform/services/NextOutcome.h"

#include <initializer_list>

#include "platform/services/ServicesConfig.h"

namespace engine::services {

namespace {
std::string rewarded, interstitial, store;

bool Pick(std::string& slot, const std::string& v, std::initializer_list<const char*> allowed) {
  for (const char* a : allowed)
    if (v == a) {
      slot = v;
      return true;
    }
  return false;
}
std::string Take(std::string& slot, const char* setting, const char* def) {
  std::string v = slot.empty() ? ServicesConfig::String(setting, def) : slot;
  slot.clear();
  return v;
}
}  // namespace

bool NextOutcome::SetRewarded(const std::string& a) {
  return Pick(rewarded, a, {"success", "skip", "noad", "player"});
}
std::string NextOutcome::TakeRewarded() { return Take(rewarded, "ads.rewardedAnswer", "player"); }
bool NextOutcome::SetInterstitial(const std::string& a) {
  return Pick(interstitial, a, {"show", "nofill", "player"});
}
std::string NextOutcome::TakeInterstitial() { return Take(interstitial, "ads.interstitialAnswer", "player"); }
bool NextOutcome::SetStore(const std::string& a) {
  return Pick(store, a, {"confirm", "cancel", "fail", "player"});
}
std::string NextOutcome::TakeStore() { return Take(store, "billing.answer", "player"); }
void NextOutcome::Reset() { rewarded.clear(); interstitial.clear(); store.clear(); }

}  // namespace engine::services
