#pragma once
// The in-app billing kit: store start-up with the product records, purchases and restores whose
// outcomes arrive later as events on the main thread. The desktop stand-in LocalBillingKit is a
// test store: its catalogue and prices come from the services settings ("billing.products"),
// every purchase asks the player in an in-game confirm dialog (or takes a scripted answer), and
// its transactions are kept in store.sqlite of the data directory, so a restore after a restart
// finds what was bought.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::services {

struct BillingProduct {
  std::string Id, PlatformId, LocalizedTitle, LocalizedDescription, Price, LocalizedPrice, PriceCurrencyCode, Tag;
  bool consumable = true;
};

enum class TransactionState { Purchasing = 0, Purchased = 1, Failed = 2, Restored = 3, Deferred = 4, Refunded = 5 };

struct BillingTransaction {
  std::string transactionId;
  std::string productId;
  TransactionState state = TransactionState::Purchasing;
  std::string error;
};

class BillingKit {
 public:
  struct Events {
    std::function<void(const std::vector<BillingProduct>& products, const std::vector<std::string>& invalidIds,
                       const std::string& error)>
        storeInitialized;
    std::function<void(const std::vector<BillingTransaction>&)> transactionsUpdated;
    std::function<void(const std::vector<BillingTransaction>&, const std::string& error)> restoreCompleted;
  };
  virtual ~BillingKit() = default;
  virtual bool IsAvailable() = 0;
  virtual void InitializeStore() = 0;
  virtual void Subscribe(Events events) = 0;
  virtual void Unsubscribe() = 0;
  virtual bool CanMakePayments() = 0;
  // Whether the request was taken; the outcome comes as a transaction event.
  virtual bool BuyProduct(const std::string& productId, int quantity, const std::string& applicationUsername) = 0;
  virtual void RestorePurchases(const std::string& applicationUsername) = 0;
  virtual bool IsProductPurchased(const std::string& productId) = 0;

  static BillingKit& Get();
  static void Install(std::unique_ptr<BillingKit> kit);
  static void ResetLocal();
};

// The test store's confirm dialog; scene content implements it.
class StorePresenter {
 public:
  virtual ~StorePresenter() = default;
  // `autoAnswer`: "confirm", "cancel", "fail" answer by themselves after a moment; "player" waits.
  virtual void AskConfirm(const BillingProduct& product, const std::string& autoAnswer,
                          std::function<void(const std::string& answer)> done) = 0;
};
void SetStorePresenter(StorePresenter* p);

}  // namespace engine::services
