/*
 * Maps product ids to what they pay and writes the result to the player's stored values. Grant and
 * Restore both look the product up in the fixed catalogue; Grant pays coins and boosters, and both
 * set the remove-ads flag where the entry asks for it.
 */
#include "services/PurchaseGrant.h"

#include "platform/PlayerPrefs.h"
#include "services/Orvane_Info.h"

namespace Orvane {

const std::vector<CatalogueEntry>& PurchaseGrant::Catalogue() {
  static const std::vector<CatalogueEntry> c = {
      {"remove_ads_pack_20220507001", {1000, 3, 3, 3}, true},
      {"starter_pack_20220507001", {200, 1, 1, 1}, false},
      {"master_pack_20220507001", {400, 2, 2, 2}, false},
      {"mega_pack_20220507001", {1000, 2, 2, 2}, false},
      {"legendary_pack_20220507001", {3000, 6, 6, 6}, false},
      {"giant_pack_20220507001", {8000, 12, 12, 12}, false},
      {"champion_pack_20220507001", {16000, 28, 28, 28}, false},
      {"remove_ads_20220507001", {0, 0, 0, 0}, true},
      {"coin_200_20220507001", {200, 0, 0, 0}, false},
      {"coin_500_20220507001", {500, 0, 0, 0}, false},
      {"coin_2000_20220507001", {2000, 0, 0, 0}, false},
      {"coin_4000_20220507001", {4000, 0, 0, 0}, false},
      {"coin_8000_20220507001", {8000, 0, 0, 0}, false},
  };
  return c;
}

// Returns a pointer into the static catalogue, which callers must not free, or nullptr for an
// unknown id. Ids are matched exactly.
const CatalogueEntry* PurchaseGrant::Find(const std::string& productId) {
  for (const auto& e : Catalogue())
    if (e.productId == productId) return &e;
  return nullptr;
}

bool PurchaseGrant::RemovesAds(const std::string& productId) {
  const CatalogueEntry* e = Find(productId);
  return e && e->removesAds;
}

// Each call pays again, so it must run once per purchase; an unknown id changes nothing. With 200
// coins stored, "remove_ads_pack_20220507001" leaves 1200, adds 3 to each booster and sets the
// flag.
void PurchaseGrant::Grant(const std::string& productId) {
  const CatalogueEntry* e = Find(productId);
  if (!e) return;
  using engine::PlayerPrefs;
  if (e->grant.Money) PlayerPrefs::SetFloat("MoneyCount", PlayerPrefs::GetFloat("MoneyCount", 0) + float(e->grant.Money));
  // A reward that arrives while a booster count is still absent stores only the reward.
  auto add = [](const char* key, int n) {
    // A zero amount writes nothing, so a pure coin product does not create booster keys.
    if (n) PlayerPrefs::SetInt(key, PlayerPrefs::GetInt(key, 0) + n);
  };
  add("AroundKey", e->grant.Props1);
  add("SameRowColKey", e->grant.Props2);
  add("SwapKey", e->grant.Props3);
  if (e->removesAds) Ad::Orvane_Info::Instance()->SetIsRemoveAd(1);
}

void PurchaseGrant::Restore(const std::string& productId) {
  if (RemovesAds(productId)) Ad::Orvane_Info::Instance()->SetIsRemoveAd(1);
}

}  // namespace Orvane
