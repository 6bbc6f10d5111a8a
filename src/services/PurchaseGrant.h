#pragma once
// What each product of the catalogue grants, and the one place that hands it to the player's
// stores. The wallet and booster classes will take over the writes; until then they go to
// their stored keys directly ("MoneyCount", "AroundKey", "SameRowColKey", "SwapKey").
#include <string>
#include <vector>

namespace Orvane {

struct commodity {
  int Money = 0;
  int Props1 = 0;  // around
  int Props2 = 0;  // row and column
  int Props3 = 0;  // swap
};

struct CatalogueEntry {
  std::string productId;
  commodity grant;
  bool removesAds = false;
};

struct PurchaseGrant {
  // The coin shop's product list, in its order.
  static const std::vector<CatalogueEntry>& Catalogue();
  static const CatalogueEntry* Find(const std::string& productId);
  static bool RemovesAds(const std::string& productId);
  // A bought product: coins, boosters and, for a remove-ads product, the remove-ads flag.
  static void Grant(const std::string& productId);
  // A restored product: only what ownership means (the remove-ads flag); nothing is paid twice.
  static void Restore(const std::string& productId);
};

}  // namespace Orvane
