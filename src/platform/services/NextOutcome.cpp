/*
 * Holds at most one scripted answer each for rewarded ads, interstitials and the test store, and
 * gives it out once. A setter accepts only words on its own list; the matching Take returns the
 * stored word and empties the slot, or falls back to the services setting and then to "player".
 * The "ads" and "store" script commands go through the same setters, so both routes share the
 * three slots.
 */
#include "platform/services/NextOutcome.h"

#include <initializer_list>

#include "platform/ScriptCommands.h"
#include "platform/services/ServicesConfig.h"

namespace engine::services {

namespace {
std::string rewarded, interstitial, store;

// A word off the list leaves the slot untouched, so a refused choice does not cancel an earlier
// one.
bool Pick(std::string& slot, const std::string& v, std::initializer_list<const char*> allowed) {
  for (const char* a : allowed)
    if (v == a) {
      slot = v;
      return true;
    }
  return false;
}
// An empty slot means no choice was made. A word from the settings is returned as it stands,
// without a check against the list in Pick.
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

namespace {
// Scripts choose the next answer by the same words the settings file takes ("player" left out:
// a script has no player to wait for). Registered with the stand-ins they steer, so every
// program that can show a test ad or the test store knows them.
std::string Choose(const ScriptCall& c, size_t words, bool (*set)(const std::string&), const char* what) {
  // The count is tested first so that back() is not reached on an empty list: "ads rewarded skip"
  // arrives as two arguments, with the answer last.
  if (c.args.size() != words || c.args.back() == "player" || !set(c.args.back()))
    return std::string(what) + " takes one of the listed answers";
  return std::string();
}

// Initialising this constant performs the registration, so no start-up code has to call it.
[[maybe_unused]] const bool registered = [] {
  ScriptCommands::Add("ads", "ads rewarded success|skip|noad, ads interstitial show|nofill",
                      [](const ScriptCall& c) -> std::string {
                        if (!c.args.empty() && c.args[0] == "rewarded")
                          return Choose(c, 2, &NextOutcome::SetRewarded, "ads rewarded");
                        if (!c.args.empty() && c.args[0] == "interstitial")
                          return Choose(c, 2, &NextOutcome::SetInterstitial, "ads interstitial");
                        return "ads takes rewarded or interstitial and an answer";
                      });
  ScriptCommands::Add("store", "store next confirm|cancel|fail", [](const ScriptCall& c) -> std::string {
    if (c.args.empty() || c.args[0] != "next") return "store takes next and an answer";
    return Choose(c, 2, &NextOutcome::SetStore, "store next");
  });
  return true;
}();
}  // namespace

}  // namespace engine::services
