#pragma once
// The test store's own record of what was bought, like the store account of a device: what a
// restore gives back. Kept in store.sqlite of the preferences' data directory (memory when the
// preferences are); a build without SQLite (the browser's) supplies its own record.
#include <memory>
#include <vector>

#include "platform/services/BillingKit.h"

namespace engine::services {

class PurchaseStore {
 public:
  PurchaseStore();
  ~PurchaseStore();
  PurchaseStore(const PurchaseStore&) = delete;
  PurchaseStore& operator=(const PurchaseStore&) = delete;

  void Add(const BillingTransaction& t, bool consumable);
  // Non-consumable purchases, oldest first, as restored transactions.
  std::vector<BillingTransaction> Owned();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::services
