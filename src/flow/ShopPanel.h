#pragma once
// The main scene's coin shop: one card per product of the purchase catalogue, in its order.
// Once the store is ready each buy button shows its price and buys its product; earlier
// purchases of ad removal are restored.
//
// The purchase wrapper grants what a product gives (coins, boosters, ad removal) once per
// transaction, before it answers; the shop shows it: the coins counted up on the money line,
// the remove-ads buttons stopped, the toast.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/Button.h"
#include "services/PurchaseGrant.h"

class ShopPanel : public engine::Component {
 public:
  // The two products that remove ads, by index.
  static constexpr int RemoveAdsPack = 0;
  static constexpr int RemoveAds = 7;

  std::vector<engine::Button*> BuyBtns;
  std::vector<std::string> PlatformIdlist;
  std::vector<Orvane::commodity> commoditieList;

  ShopPanel();
  void Start() override;

  // Collects the buttons, sets prices and bindings, restores ad removal.
  void Init();
  void OnClickBtn(int i);
  // The money line counts up to the coins the purchase added.
  void GetReward(const Orvane::commodity& commodity);
  // Asks the store again for what the player owns (the shop's "Restore purchases").
  void Restore();

  bool initialised() const { return _isInit; }

 private:
  void OnRestored(const std::vector<std::string>& ids);
  void StopRemoveAds();
  bool _isInit = false;
};
