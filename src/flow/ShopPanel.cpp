#include "flow/ShopPanel.h"

#include <cassert>

#include "flow/CurrencyManager.h"
#include "flow/MS_BtnMgr.h"
#include "platform/Inspect.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ui/Graphic.h"
#include "services/BillingManager.h"
#include "services/CAd.h"
#include "toolutil/TipsView.h"

using namespace engine;
using Orvane::BillingManager;

ORBLINK_INSPECT_PANEL(ShopPanel);

namespace {

const char* kCollectRemoveAD = "CollectRemoveAD";

void DestroyBanner() {
  auto& cad = Orvane::Ad::CAd::instance();
  if (cad.ad) cad.ad->DestroyBanner("BillingPanel", "BuyRemoveAdBtn");
}

}  // namespace

ShopPanel::ShopPanel() {
  for (const Orvane::CatalogueEntry& e : Orvane::PurchaseGrant::Catalogue()) {
    PlatformIdlist.push_back(e.productId);
    commoditieList.push_back(e.grant);
  }
  assert(PlatformIdlist.size() == 13 && PlatformIdlist[RemoveAdsPack] == "remove_ads_pack_20220507001" &&
         PlatformIdlist[RemoveAds] == "remove_ads_20220507001");
}

void ShopPanel::Start() {
  Ref<ShopPanel> self(this);
  // A failed store start leaves the cards as the scene labelled them, doing nothing.
  BillingManager::Instance()->SetInitCallBack([self](bool ok) {
    if (ok && self) self->Init();
  });
}

void ShopPanel::Init() {
  if (_isInit) return;  // once per shop: a second ready answer must not bind twice
  _isInit = true;
  BuyBtns.clear();
  if (GameObject* cards = gameObject()->FindChild("Mask/AllPage"))
    for (GameObject* card : cards->children())
      if (GameObject* b = card->FindChild("BuyBtn"))
        if (auto* btn = b->GetComponent<Button>()) BuyBtns.push_back(btn);
  if (BuyBtns.size() != PlatformIdlist.size())
    Log::Warning("ShopPanel: " + std::to_string(BuyBtns.size()) + " cards for " +
                 std::to_string(PlatformIdlist.size()) + " products; the extra ones stay unbound");

  auto* bm = BillingManager::Instance();
  Ref<ShopPanel> self(this);
  for (size_t a = 0; a < BuyBtns.size() && a < PlatformIdlist.size(); ++a) {
    if (GameObject* t = BuyBtns[a]->gameObject()->FindChild("Text"))
      if (auto* text = t->GetComponent<Text>()) text->text = "$" + bm->GetPrice(PlatformIdlist[a]);
    int i = int(a);
    BuyBtns[a]->onClick.AddListener([self, i] { if (self) self->OnClickBtn(i); });
  }
  Restore();
  if (PlayerPrefs::HasKey(kCollectRemoveAD) || bm->AdsRemoved()) StopRemoveAds();
}

void ShopPanel::Restore() {
  Ref<ShopPanel> self(this);
  BillingManager::Instance()->RestorePurchases([self](const std::vector<std::string>& ids) {
    if (self) self->OnRestored(ids);
  });
}

void ShopPanel::OnRestored(const std::vector<std::string>& ids) {
  // The wrapper has set the remove-ads flag for a restored product already; nothing is paid
  // out again.
  for (const std::string& id : ids) {
    if (id != PlatformIdlist[RemoveAdsPack] && id != PlatformIdlist[RemoveAds]) continue;
    DestroyBanner();
    StopRemoveAds();
  }
}

void ShopPanel::StopRemoveAds() {
  for (int i : {RemoveAdsPack, RemoveAds})
    if (i < int(BuyBtns.size())) BuyBtns[size_t(i)]->interactable = false;
}

void ShopPanel::OnClickBtn(int i) {
  if (i < 0 || i >= int(PlatformIdlist.size())) return;
  Ref<ShopPanel> self(this);
  BillingManager::Instance()->BuyProduct(PlatformIdlist[size_t(i)], [self, i](bool ok) {
    if (!ok || !self) return;  // a failed or cancelled purchase changes nothing and says nothing
    self->GetReward(self->commoditieList[size_t(i)]);
    if (i == RemoveAdsPack || i == RemoveAds) {
      DestroyBanner();
      // Ads are gone for good, so neither product is for sale any more.
      self->StopRemoveAds();
      if (i == RemoveAdsPack) PlayerPrefs::SetInt(kCollectRemoveAD, 1);
    }
    TipsView::Instance()->OpenTipsView("purchase succeeds");
  });
}

void ShopPanel::GetReward(const Orvane::commodity& commodity) {
  if (commodity.Money <= 0) return;
  // The wrapper stored the coins before it answered; the wallet here still holds what the
  // line shows. The count-up credits the difference, which stores the same total again.
  auto* cm = CurrencyManager::instance();
  double shown = cm->GetMoneyCount();
  cm->Reload();
  double added = cm->GetMoneyCount() - shown;
  cm->Money = shown;
  MS_BtnMgr::instance()->PlayMoneyAnim(added);
}
