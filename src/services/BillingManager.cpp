/*
 * Turns the billing kit's three events into plain callbacks for the rest of the game. OnEnable has
 * to run before Start, so that the product answer finds its handler; that answer fills the list
 * and the map which the getters read. A purchase parks its callback in pending_ until
 * OnTransactions sees an outcome for the product, while a restore is answered through OnRestore.
 * Grants follow the transaction id and not the pending request, so a purchase nobody is waiting
 * for is granted too.
 */
#include "services/BillingManager.h"

#include "platform/Log.h"
#include "services/LogUtility.h"
#include "services/Orvane_Info.h"
#include "services/PurchaseGrant.h"
#include "services/ServicesDump.h"

namespace Orvane {

namespace {
using engine::services::BillingKit;
using engine::services::BillingTransaction;
using engine::services::TransactionState;
}  // namespace

void BillingManager::Log(const std::string& text) const { LogUtility::instance.Log("BillingManager " + text); }

void BillingManager::OnEnable() {
  // The handlers run at a later time, so each one tests this ref before it calls into the object.
  engine::Ref<BillingManager> self(this);
  BillingKit::Events e;
  e.storeInitialized = [this, self](const std::vector<Product>& p, const std::vector<std::string>& invalid,
                                    const std::string& error) {
    if (self) OnStoreInitialized(p, invalid, error);
  };
  e.transactionsUpdated = [this, self](const std::vector<BillingTransaction>& t) {
    if (self) OnTransactions(t);
  };
  e.restoreCompleted = [this, self](const std::vector<BillingTransaction>& t, const std::string& error) {
    if (self) OnRestore(t, error);
  };
  BillingKit::Get().Subscribe(std::move(e));
}

void BillingManager::OnDisable() { BillingKit::Get().Unsubscribe(); }

void BillingManager::Start() {
  if (BillingKit::Get().IsAvailable()) BillingKit::Get().InitializeStore();
}

void BillingManager::OnStoreInitialized(const std::vector<Product>& products, const std::vector<std::string>& invalid,
                                        const std::string& error) {
  if (!error.empty()) {
    Log("Store initialization failed with error. Error: " + error);
    // Nothing is removed from the list after a call, so a later start-up result reaches the same
    // callbacks again.
    for (auto& cb : InitCallBack)
      if (cb) cb(false);
  } else {
    Log("Total products fetched: " + std::to_string(products.size()));
    // Both containers are rebuilt together, so a repeated start-up does not append duplicates.
    // Pointers handed out earlier by GetIBillingProduct dangle from here on.
    _IBList.clear();
    _IBDictionary.clear();
    for (size_t i = 0; i < products.size(); ++i) {
      _IBList.push_back(products[i]);
      // If two products share an id, the list keeps both and the map keeps the later one.
      _IBDictionary[products[i].Id] = products[i];
      Log("[" + std::to_string(i) + "]: " + products[i].Id);
    }
    // Set before the callbacks run: one that registers a further callback then has it called at
    // once, and InitCallBack does not grow while the loop walks it.
    _isInit = true;
    for (auto& cb : InitCallBack)
      if (cb) cb(true);
  }
  Log("Total invalid products: " + std::to_string(invalid.size()));
  for (size_t i = 0; i < invalid.size(); ++i) Log("[" + std::to_string(i) + "]: " + invalid[i]);
}

// A caller that comes after a successful start-up is answered on the spot with true and is not
// stored; an earlier one waits for OnStoreInitialized and may get false.
void BillingManager::SetInitCallBack(std::function<void(bool)> cb) {
  if (!cb) return;
  if (_isInit) {
    cb(true);
    return;
  }
  InitCallBack.push_back(std::move(cb));
}

bool BillingManager::CanMakePayments() { return BillingKit::Get().CanMakePayments(); }

// One restore callback is held at a time, so a second call replaces the first. It is stored before
// the request goes out, so that even an immediate answer finds it.
void BillingManager::RestorePurchases(std::function<void(const std::vector<std::string>&)> cb) {
  RestorePurchasesCallBack = std::move(cb);
  BillingKit::Get().RestorePurchases("");
}

bool BillingManager::IsProductPurchased(const std::string& productId) {
  return BillingKit::Get().IsProductPurchased(productId);
}

bool BillingManager::AdsRemoved() const { return Ad::Orvane_Info::StoredIsRemoveAd() != 0; }

// True means the store took the request and cb waits for its outcome. On false cb is dropped
// uncalled, so the caller has to handle the refusal from the return value.
bool BillingManager::BuyProduct(const std::string& productId, std::function<void(bool)> cb, int quantity,
                                const std::string& applicationUsername) {
  if (PurchaseGrant::RemovesAds(productId) && AdsRemoved()) {
    // Ads are gone already: nothing to sell, and nothing may be charged twice.
    ServicesDump::NotePurchase({productId, "", "refused", "ads already removed", false});
    return false;
  }
  // A second request would overwrite the first caller's callback in pending_. Unlike the other
  // refusals, this one leaves no purchase record.
  if (pending_.count(productId)) return false;  // one open request per product
  if (!BillingKit::Get().BuyProduct(productId, quantity, applicationUsername)) {
    ServicesDump::NotePurchase({productId, "", "refused", "the store did not take the request", false});
    return false;
  }
  pending_[productId] = std::move(cb);
  return true;
}

bool BillingManager::BuyProduct(const Product& product, std::function<void(bool)> cb, int quantity,
                                const std::string& applicationUsername) {
  return BuyProduct(product.Id, std::move(cb), quantity, applicationUsername);
}

void BillingManager::OnTransactions(const std::vector<BillingTransaction>& txs) {
  for (const auto& t : txs) {
    // Other states are not outcomes, so the request stays pending.
    if (t.state != TransactionState::Purchased && t.state != TransactionState::Failed) continue;
    bool ok = t.state == TransactionState::Purchased;
    PurchaseRecord rec{t.productId, t.transactionId, ok ? "purchased" : "failed", t.error, false};
    // If transaction T1 arrives twice as purchased, the first pass inserts it and grants, and the
    // second finds it in granted_ and skips the grant. Both are recorded, with granted true and
    // then false.
    if (ok && !granted_.count(t.transactionId)) {
      granted_.insert(t.transactionId);
      PurchaseGrant::Grant(t.productId);
      rec.granted = true;
      Log("Buy product with id:" + t.productId + " finished successfully.");
    } else if (!ok) {
      Log("Buy product with id:" + t.productId + " failed with error. Error: " + t.error);
    }
    ServicesDump::NotePurchase(rec);
    // The request of this product, answered once; a transaction of another product, or a
    // second one of the same, reaches no earlier caller.
    auto it = pending_.find(t.productId);
    if (it == pending_.end()) continue;
    // The entry is erased before the call, so a callback that buys the same product again is not
    // refused as pending, and its new entry is not the one erased.
    auto cb = std::move(it->second);
    pending_.erase(it);
    if (cb) cb(ok);
  }
}

void BillingManager::OnRestore(const std::vector<BillingTransaction>& txs, const std::string& error) {
  if (!error.empty()) {
    Log("Request to restore purchases failed with error. Error: " + error);
    return;
  }
  Log("Total restored products: " + std::to_string(txs.size()));
  std::vector<std::string> ids;
  for (size_t i = 0; i < txs.size(); ++i) {
    Log("[" + std::to_string(i) + "]: " + txs[i].productId);
    ids.push_back(txs[i].productId);
    // All products are restored before the callback runs, so a callback that asks AdsRemoved, as
    // BillingPanel's does, asks after the grants.
    PurchaseGrant::Restore(txs[i].productId);
    ServicesDump::NotePurchase({txs[i].productId, txs[i].transactionId, "restored", "", false});
  }
  if (RestorePurchasesCallBack) RestorePurchasesCallBack(ids);
}

// With 3 products, indexes 0 to 2 are valid, while -1 and 3 give a warning and null. The pointer
// looks into _IBList and lasts until the next successful start-up.
const BillingManager::Product* BillingManager::GetIBillingProduct(int index) const {
  if (index < 0 || index >= int(_IBList.size())) {
    engine::Log::Warning("Argument Out Of Range Exception!!!!!");
    return nullptr;
  }
  return &_IBList[size_t(index)];
}

const BillingManager::Product* BillingManager::GetIBillingProduct(const std::string& id) const {
  auto it = _IBDictionary.find(id);
  if (it == _IBDictionary.end()) {
    engine::Log::Warning(id + " =  null\xEF\xBC\x81\xEF\xBC\x81");
    return nullptr;
  }
  return &it->second;
}

// Generates one getter per product field. The string is a copy, so it outlives a rebuild of the
// map. An unknown id gives an empty string, which looks the same as an empty field.
#define BY_ID(Name, member)                                            \
  std::string BillingManager::Name(const std::string& id) const {      \
    const Product* p = GetIBillingProduct(id);                         \
    return p ? p->member : std::string();                              \
  }
BY_ID(GetId, Id)
BY_ID(GetPlatformId, PlatformId)
BY_ID(GetLocalizedTitle, LocalizedTitle)
BY_ID(GetLocalizedDescription, LocalizedDescription)
BY_ID(GetPrice, Price)
BY_ID(GetLocalizedPrice, LocalizedPrice)
BY_ID(GetPriceCurrencyCode, PriceCurrencyCode)
BY_ID(GetTag, Tag)
#undef BY_ID

#define BY_INDEX(Name, member)                      \
  std::string BillingManager::Name(int index) const { \
    const Product* p = GetIBillingProduct(index);   \
    return p ? p->member : std::string();           \
  }
BY_INDEX(GetLocalizedTitle, LocalizedTitle)
BY_INDEX(GetLocalizedPrice, LocalizedPrice)
BY_INDEX(GetPrice, Price)
#undef BY_INDEX

}  // namespace Orvane
