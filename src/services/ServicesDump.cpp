/*
 * Keeps recent ad requests and purchases in memory and renders them, with the latest analytics
 * events, as JSON. Track and NotePurchase append to two bounded lists; Ads, Events and Purchases
 * build a new array on each call. InstallSections connects those three to the state dump.
 */
#include "services/ServicesDump.h"

#include <deque>
#include <variant>

#include "platform/Inspect.h"
#include "platform/services/EventLog.h"

namespace Orvane {

namespace {
using nlohmann::json;
// Bounded so a long session cannot grow them without end; the event log keeps everything.
constexpr size_t kKeep = 200;
// Both kinds of ad request share this list and its limit, in the order they were tracked. It holds
// pointers, so an answer filled in after Track still shows in the next dump.
std::deque<std::variant<Ad::RewardRequestPtr, Ad::InterstitialRequestPtr>>& Requests() {
  static std::deque<std::variant<Ad::RewardRequestPtr, Ad::InterstitialRequestPtr>> d;
  return d;
}
// Records are stored by value, so a change the caller makes after NotePurchase does not show.
std::deque<PurchaseRecord>& PurchaseLog() {
  static std::deque<PurchaseRecord> d;
  return d;
}
// The new entry goes in first and then the oldest leaves: the 201st push drops the first entry,
// and the size returns to 200.
template <class D, class T>
void Push(D& d, T v) {
  d.push_back(std::move(v));
  if (d.size() > kKeep) d.pop_front();
}
}  // namespace

void ServicesDump::Track(const Ad::RewardRequestPtr& r) { Push(Requests(), r); }
void ServicesDump::Track(const Ad::InterstitialRequestPtr& r) { Push(Requests(), r); }
void ServicesDump::NotePurchase(const PurchaseRecord& p) { Push(PurchaseLog(), p); }

json ServicesDump::Ads() {
  json a = json::array();
  for (const auto& v : Requests()) {
    if (auto* r = std::get_if<Ad::RewardRequestPtr>(&v)) {
      a.push_back({{"id", (*r)->id}, {"kind", "rewarded"}, {"scenes", (*r)->scenes}, {"position", (*r)->position},
                   {"provider", (*r)->provider}, {"answer", (*r)->answer}});
    } else {
      const auto& i = std::get<Ad::InterstitialRequestPtr>(v);
      a.push_back({{"id", i->id}, {"kind", "interstitial"}, {"scenes", i->scenes}, {"position", i->position},
                   {"provider", i->provider}, {"answer", i->answer}});
    }
  }
  return a;
}

json ServicesDump::Events(int n) {
  json a = json::array();
  for (const auto& e : engine::services::EventLog::Last(n)) {
    // Parameters that are not valid JSON are shown as plain text instead of failing the whole
    // dump.
    json params = json::parse(e.params, nullptr, false);
    a.push_back({{"time", e.time}, {"service", e.service}, {"name", e.name},
                 {"params", params.is_discarded() ? json(e.params) : params}});
  }
  return a;
}

json ServicesDump::Purchases() {
  json a = json::array();
  for (const auto& p : PurchaseLog())
    a.push_back({{"product", p.productId}, {"transaction", p.transactionId}, {"state", p.state},
                 {"error", p.error}, {"granted", p.granted}});
  return a;
}

// The sections are registered as functions, so each dump shows the state at that moment; "events"
// uses the default of 50.
void ServicesDump::InstallSections() {
  engine::Inspect::SetSection("ads", [] { return Ads().dump(); });
  engine::Inspect::SetSection("events", [] { return Events().dump(); });
  engine::Inspect::SetSection("purchases", [] { return Purchases().dump(); });
}

// Empties only the two lists kept here; the event log is left alone.
void ServicesDump::Clear() {
  Requests().clear();
  PurchaseLog().clear();
}

}  // namespace Orvane
