/*
 * Simulates a store whose products, delays and errors come from the settings. InitializeStore
 * fills the product list from a timer, so a purchase attempted before that timer has run finds no
 * product and is refused. A purchase is decided by an answer, either from a presenter or directly
 * from the script, and its result reaches the game through the subscribed events. Confirmed
 * purchases go into the purchase store, which restoring and the ownership checks read back.
 */
#include <filesystem>
#include <set>

#include "platform/Clock.h"
#include "platform/Guid.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/services/BillingKit.h"
#include "platform/services/NextOutcome.h"
#include "platform/services/PurchaseStore.h"
#include "platform/services/ServiceHost.h"
#include "platform/services/ServicesConfig.h"

namespace engine::services {

namespace {
// Not owned: whoever sets it must keep it alive until it is replaced. Null means purchases are
// answered without asking.
StorePresenter* storePresenter = nullptr;

class LocalBillingKit : public BillingKit {
 public:
  bool IsAvailable() override { return ServicesConfig::Bool("billing.available", true); }

  void InitializeStore() override {
    // The kit may be replaced before this timer fires. The weak copy of alive_ expires with the
    // kit and is tested before any member is touched; the other callbacks here do the same.
    After(float(ServicesConfig::Number("billing.initDelay", 0.3)), [this, w = std::weak_ptr<bool>(alive_)] {
      if (w.expired()) return;
      // Cleared first, so initialising again replaces the list instead of doubling it.
      products_.clear();
      std::vector<std::string> invalid;
      std::set<std::string> unknown;
      for (auto& v : ServicesConfig::Value("billing.invalidProducts")) if (v.is_string()) unknown.insert(v.get<std::string>());
      for (auto& p : ServicesConfig::Value("billing.products")) {
        if (!p.is_object() || !p.value("id", nlohmann::json()).is_string()) continue;
        std::string id = p["id"];
        // With products a and b and b listed as invalid, products_ receives a, while b is reported
        // by id and cannot be bought.
        if (unknown.count(id)) {
          invalid.push_back(id);
          continue;
        }
        BillingProduct b;
        b.Id = b.PlatformId = id;
        b.LocalizedTitle = p.value("title", id);
        b.LocalizedDescription = p.value("description", "");
        b.Price = p.value("price", "0.99");
        b.PriceCurrencyCode = p.value("currency", "USD");
        b.LocalizedPrice = p.value("localizedPrice", "$" + b.Price);
        b.consumable = p.value("consumable", true);
        products_.push_back(b);
      }
      std::string error = ServicesConfig::String("billing.initError");
      // With a configured error the listener gets an empty product list together with the error
      // text.
      if (events_.storeInitialized) events_.storeInitialized(error.empty() ? products_ : std::vector<BillingProduct>{}, invalid, error);
    });
  }

  void Subscribe(Events e) override { events_ = std::move(e); }
  void Unsubscribe() override { events_ = Events{}; }
  bool CanMakePayments() override { return IsAvailable(); }

  bool BuyProduct(const std::string& productId, int quantity, const std::string&) override {
    const BillingProduct* p = Find(productId);
    // One purchase runs at a time: busy_ stays set until finish runs. A refusal here returns false
    // and raises no event.
    if (!p || quantity < 1 || busy_) return false;
    busy_ = true;
    // Copied, because initialising again clears products_ while the answer is pending and p would
    // then dangle.
    BillingProduct product = *p;
    auto finish = [this, w = std::weak_ptr<bool>(alive_), product](const std::string& answer) {
      if (w.expired()) return;
      busy_ = false;
      BillingTransaction t;
      t.productId = product.Id;
      t.transactionId = "test-" + NewGuid();
      // Ownership is checked when the answer arrives. A consumable can be confirmed again and
      // again; confirming an owned non-consumable fails.
      if (answer == "confirm" && !product.consumable && Owns(product.Id)) {
        t.state = TransactionState::Failed;
        t.error = "Item already owned";
      } else if (answer == "confirm") {
        t.state = TransactionState::Purchased;
        // Stored before the event is raised, so the store is already up to date when the listener
        // runs.
        store_.Add(t, product.consumable);
      } else {
        t.state = TransactionState::Failed;
        t.error = answer == "cancel" ? "User cancelled" : "Payment declined (test store)";
      }
      if (events_.transactionsUpdated) events_.transactionsUpdated({t});
    };
    std::string answer = NextOutcome::TakeStore();
    if (storePresenter) {
      storePresenter->AskConfirm(product, answer, finish);
    } else {
      // With nobody to ask, "player" counts as a confirmation.
      After(0, [finish, answer] { finish(answer == "player" ? "confirm" : answer); });
    }
    return true;
  }

  void RestorePurchases(const std::string&) override {
    // A snapshot at the time of the call: a purchase completed before the timer fires is not part
    // of this restore.
    std::vector<BillingTransaction> owned = store_.Owned();
    After(0, [this, w = std::weak_ptr<bool>(alive_), owned] {
      if (w.expired()) return;
      std::string error = ServicesConfig::String("billing.restoreError");
      if (events_.restoreCompleted) events_.restoreCompleted(error.empty() ? owned : std::vector<BillingTransaction>{}, error);
    });
  }

  bool IsProductPurchased(const std::string& productId) override { return Owns(productId); }

 private:
  const BillingProduct* Find(const std::string& id) const {
    for (auto& p : products_)
      if (p.Id == id) return &p;
    return nullptr;
  }
  bool Owns(const std::string& id) {
    for (auto& t : store_.Owned())
      if (t.productId == id) return true;
    return false;
  }

  Events events_;
  std::vector<BillingProduct> products_;
  PurchaseStore store_;
  bool busy_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

std::unique_ptr<BillingKit>& Slot() {
  static std::unique_ptr<BillingKit> k;
  return k;
}
}  // namespace

BillingKit& BillingKit::Get() {
  if (!Slot()) Slot() = std::make_unique<LocalBillingKit>();
  return *Slot();
}
// After a null kit is installed, the next Get makes a local one.
void BillingKit::Install(std::unique_ptr<BillingKit> kit) { Slot() = std::move(kit); }
void BillingKit::ResetLocal() { Slot() = std::make_unique<LocalBillingKit>(); }
void SetStorePresenter(StorePresenter* p) { storePresenter = p; }

}  // namespace engine::services
