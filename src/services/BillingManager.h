#pragma once
// The game's one wrapper around the billing kit: store start-up, the product records by index
// and by id, purchases and restores turned into plain callbacks.
//
// Each purchase request is tied to its product id and answered once, by the first purchased or
// failed transaction of that product; the grant of a purchased product happens here, once per
// transaction. A remove-ads product that is already owned cannot be bought again.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/services/BillingKit.h"
#include "toolutil/Singleton.h"

namespace Orvane {

class BillingManager : public SingletonComponent<BillingManager> {
 public:
  using Product = engine::services::BillingProduct;

  std::vector<Product> _IBList;
  std::map<std::string, Product> _IBDictionary;
  std::vector<std::function<void(bool)>> InitCallBack;
  std::function<void(const std::vector<std::string>&)> RestorePurchasesCallBack;

  bool isInit() const { return _isInit; }

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void SetInitCallBack(std::function<void(bool)> cb);
  bool CanMakePayments();
  void RestorePurchases(std::function<void(const std::vector<std::string>&)> cb);
  bool IsProductPurchased(const std::string& productId);
  bool BuyProduct(const std::string& productId, std::function<void(bool)> cb, int quantity = 1,
                  const std::string& applicationUsername = "");
  bool BuyProduct(const Product& product, std::function<void(bool)> cb, int quantity = 1,
                  const std::string& applicationUsername = "");
  // Whether a remove-ads product is owned already (nothing more to buy).
  bool AdsRemoved() const;

  int GetIBillingProductCount() const { return int(_IBList.size()); }
  const Product* GetIBillingProduct(int index) const;
  const Product* GetIBillingProduct(const std::string& id) const;
  std::string GetId(const std::string& id) const;
  std::string GetPlatformId(const std::string& id) const;
  std::string GetLocalizedTitle(const std::string& id) const;
  std::string GetLocalizedDescription(const std::string& id) const;
  std::string GetPrice(const std::string& id) const;
  std::string GetLocalizedPrice(const std::string& id) const;
  std::string GetPriceCurrencyCode(const std::string& id) const;
  std::string GetTag(const std::string& id) const;
  std::string GetLocalizedTitle(int index) const;
  std::string GetLocalizedPrice(int index) const;
  std::string GetPrice(int index) const;
  const std::map<std::string, Product>& Get_IBDictionary() const { return _IBDictionary; }

 private:
  void OnStoreInitialized(const std::vector<Product>& products, const std::vector<std::string>& invalid,
                          const std::string& error);
  void OnTransactions(const std::vector<engine::services::BillingTransaction>& txs);
  void OnRestore(const std::vector<engine::services::BillingTransaction>& txs, const std::string& error);
  void Log(const std::string& text) const;

  bool _isInit = false;
  // Pending purchase callbacks by product id.
  std::map<std::string, std::function<void(bool)>> pending_;
  std::set<std::string> granted_;  // transaction ids already granted in this run
};

}  // namespace Orvane
