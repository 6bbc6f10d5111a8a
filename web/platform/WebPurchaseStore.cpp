// The test store's record of purchases in the browser: one localStorage item holding the list,
// when the preferences live there too (in memory otherwise, as on the desktop).
#include <nlohmann/json.hpp>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/services/PurchaseStore.h"
#include "web/platform/WebStorage.h"

namespace engine::services {

struct PurchaseStore::Impl {
  nlohmann::json memory = nlohmann::json::array();

  // The key is worked out anew at each call from the preferences' current directory, so opening or
  // closing them switches this store between storage and memory. "localStorage:orblink/" gives
  // "orblink.store/purchases"; an empty directory gives "", which means memory.
  std::string item() const {
    std::string prefix = web::RecordPrefix(PlayerPrefs::DataDirectory(), "store");
    return prefix.empty() ? "" : prefix + "purchases";
  }
  bool persistent() const { return !item().empty(); }

  // Gives back a copy in both modes, so a change counts only once Add writes the list back. A
  // missing item is an empty list. The parse is told not to throw: malformed text becomes a
  // discarded value, which fails the array test below.
  nlohmann::json Load() {
    if (!persistent()) return memory;
    auto text = web::StorageGet(item());
    if (!text) return nlohmann::json::array();
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_array()) {
      Log::Error("test store: the purchase record cannot be read; restore finds nothing");
      return nlohmann::json::array();
    }
    return j;
  }
};

PurchaseStore::PurchaseStore() : impl_(std::make_unique<Impl>()) {}
PurchaseStore::~PurchaseStore() = default;

void PurchaseStore::Add(const BillingTransaction& t, bool consumable) {
  nlohmann::json all = impl_->Load();
  for (const auto& p : all)
    if (p.value("transactionId", "") == t.transactionId) return;  // recorded once, like a primary key
  all.push_back({{"transactionId", t.transactionId}, {"productId", t.productId},
                 {"time", Clock::NowUtc().ToString()}, {"consumable", consumable}});
  if (!impl_->persistent()) {
    // The copy already holds the earlier purchases, so it replaces the list whole.
    impl_->memory = std::move(all);
  } else if (!web::StorageSet(impl_->item(), all.dump())) {
    Log::Error("test store: cannot record a purchase (the browser refused the write)");
  }
}

std::vector<BillingTransaction> PurchaseStore::Owned() {
  std::vector<BillingTransaction> out;
  for (const auto& p : impl_->Load()) {
    // An entry without the flag counts as consumable and is not restored.
    if (!p.is_object() || p.value("consumable", true)) continue;
    BillingTransaction t;
    t.transactionId = p.value("transactionId", "");
    t.productId = p.value("productId", "");
    t.state = TransactionState::Restored;
    out.push_back(t);
  }
  return out;
}

}  // namespace engine::services
