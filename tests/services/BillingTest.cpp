// Purchases: grants matched to their product and given once, remove-ads sold once, restore
// after a restart of the game, the test store's confirm dialog answers.
#include <filesystem>

#include "platform/services/BillingKit.h"
#include "services/BillingBtn.h"
#include "services/BillingManager.h"
#include "services/BillingPanel.h"
#include "services/PurchaseGrant.h"
#include "ServicesFixture.h"

namespace servicestest {
namespace {

using engine::PlayerPrefs;
using engine::services::NextOutcome;
using Orvane::BillingManager;

// Adds a reset of the local store to the shared fixture, and helpers that start the store and make
// one scripted purchase. The store starts over some frames, so a test calls Store() before Buy().
class BillingTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    engine::services::BillingKit::ResetLocal();
  }
  // The manager is not ready when it is created, so frames have to run before isInit() holds and
  // products can be bought.
  BillingManager& Store() {
    BillingManager* bm = BillingManager::Instance();
    Run(0.5f);
    EXPECT_TRUE(bm->isInit());
    return *bm;
  }
  // Buys `id` with the store's scripted answer; returns the callback's answers.
  std::vector<bool> Buy(const std::string& id, const std::string& answer) {
    // Keeps each answer in order, so comparing with a one-element vector proves both the value and
    // that the callback ran once.
    std::vector<bool> answers;
    // The store's answer is scripted before the purchase starts, because the confirm dialog takes
    // it from there.
    NextOutcome::SetStore(answer);
    BillingManager::Instance()->BuyProduct(id, [&answers](bool ok) { answers.push_back(ok); });
    Run(1);
    return answers;
  }
};

TEST_F(BillingTest, CatalogueGrantsTheirCoinsAndBoostersOnce) {
  auto& bm = Store();
  EXPECT_EQ(bm.GetIBillingProductCount(), 13);
  EXPECT_EQ(bm.GetPrice("coin_500_20220507001"), "1.99");
  // An index past the catalogue and an unknown id both give an empty text instead of failing.
  EXPECT_EQ(bm.GetLocalizedPrice(99), "");
  EXPECT_EQ(bm.GetLocalizedTitle("no_such_product"), "");

  // One pack grants several things: 400 coins and two of each of three boosters.
  EXPECT_EQ(Buy("master_pack_20220507001", "confirm"), std::vector<bool>{true});
  EXPECT_EQ(PlayerPrefs::GetFloat("MoneyCount"), 400.f);
  EXPECT_EQ(PlayerPrefs::GetInt("AroundKey"), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("SameRowColKey"), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("SwapKey"), 2);

  // Cancelled and failed payments grant nothing and answer false once.
  EXPECT_EQ(Buy("coin_8000_20220507001", "cancel"), std::vector<bool>{false});
  EXPECT_EQ(Buy("coin_8000_20220507001", "fail"), std::vector<bool>{false});
  EXPECT_EQ(PlayerPrefs::GetFloat("MoneyCount"), 400.f);

  // A later purchase answers only its own request; the earlier callback is not called again.
  int first = 0;
  NextOutcome::SetStore("confirm");
  // The callback stays out of the second purchase below: were it kept, first would reach 2.
  bm.BuyProduct("coin_200_20220507001", [&](bool) { ++first; });
  Run(1);
  NextOutcome::SetStore("confirm");
  bm.BuyProduct("coin_500_20220507001", [](bool) {});
  Run(1);
  EXPECT_EQ(first, 1);
  // The 400 coins of the pack plus 200 and 500 make 1100, so each purchase was granted once.
  EXPECT_EQ(PlayerPrefs::GetFloat("MoneyCount"), 1100.f);
  EXPECT_EQ(Orvane::ServicesDump::Purchases().back()["granted"], true);
}

// Buys the remove-ads pack, wipes the saves and restores, to tell what belongs to the account from
// what is spent once.
TEST_F(BillingTest, RemoveAdsIsSoldOnceAndRestoredAfterARestartWithoutPayingAgain) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "orblink-billing-XXXXXX").string();
  // mkdtemp writes the final name over the X's, so it needs the string's own writable buffer.
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  ASSERT_TRUE(PlayerPrefs::Open(tmpl));
  Store();
  EXPECT_EQ(Buy("remove_ads_pack_20220507001", "confirm"), std::vector<bool>{true});
  EXPECT_EQ(PlayerPrefs::GetInt("Orvane_SDK_InfoIsRemoveAd"), 1);
  EXPECT_EQ(PlayerPrefs::GetFloat("MoneyCount"), 1000.f);
  // Both remove-ads products are refused from now on.
  for (const char* id : {"remove_ads_pack_20220507001", "remove_ads_20220507001"})
    EXPECT_FALSE(BillingManager::Instance()->BuyProduct(id, [](bool) { ADD_FAILURE() << "answered"; }));

  // A new install on the same store account: the saves are gone, the store remembers.
  engine::World::Get().Reset();
  // The world goes first and the saves after it, so that the manager made by Store() starts with
  // neither old objects nor old values.
  PlayerPrefs::DeleteAll();
  engine::services::BillingKit::ResetLocal();
  auto& bm = Store();
  std::vector<std::string> restored;
  bm.RestorePurchases([&](const std::vector<std::string>& ids) { restored = ids; });
  Run(0.2f);
  EXPECT_EQ(restored, std::vector<std::string>{"remove_ads_pack_20220507001"});
  EXPECT_EQ(PlayerPrefs::GetInt("Orvane_SDK_InfoIsRemoveAd"), 1);
  // Restoring brings back the ownership but not the 1000 coins of the pack. Otherwise each
  // reinstall would pay them out again.
  EXPECT_EQ(PlayerPrefs::GetFloat("MoneyCount"), 0.f);
  // The saves are closed before their directory is removed.
  PlayerPrefs::Close();
  std::filesystem::remove_all(tmpl);
}

// Builds the panel by hand, each row with a child "Btn" that holds the button and, below it, the
// price text.
TEST_F(BillingTest, PanelButtonsOfRemoveAdsBothStopOnceOwned) {
  Store();
  auto* panelObj = engine::GameObject::Create("BillingPanel");
  auto* panel = panelObj->AddComponent<Orvane::BillingPanel>();
  std::vector<Orvane::BillingBtn*> btns;
  for (const char* id : {"remove_ads_pack_20220507001", "remove_ads_20220507001", "coin_200_20220507001"}) {
    auto* holder = engine::GameObject::Create(id, panelObj);
    auto* b = holder->AddComponent<Orvane::BillingBtn>();
    b->PlatformId = id;
    // Position 0 means the id starts with "remove_ads", which marks the first two rows and not the
    // coin row.
    b->IsRemoveAd = std::string(id).find("remove_ads") == 0;
    auto* btnObj = engine::GameObject::Create("Btn", holder);
    btnObj->AddComponent<engine::Button>();
    engine::GameObject::Create("Text", btnObj)->AddComponent<engine::Text>();
    panel->BillingBtn.push_back(b);
    btns.push_back(b);
  }
  // Init comes after the rows are filled in, since it works on the list the loop has built.
  panel->Init();
  Run(0.3f);
  EXPECT_EQ(btns[0]->button()->gameObject()->GetComponentInChildren<engine::Text>(true)->text, "$4.99");
  NextOutcome::SetStore("confirm");
  // Buys the second row's product. The first row's button must stop too, because both sell the
  // same right, while the coin row can be bought again.
  btns[1]->button()->onClick.Invoke();
  Run(1);
  EXPECT_FALSE(btns[0]->button()->interactable);
  EXPECT_FALSE(btns[1]->button()->interactable);
  EXPECT_TRUE(btns[2]->button()->interactable);
  EXPECT_EQ(engine::Inspect::Toasts().back(), "purchase succeeds");
}

TEST_F(BillingTest, FailedStoreStartLeavesCallbacksWaitingAndTheGameRunning) {
  // The error is configured before the manager is first created, because that starts the store.
  engine::services::ServicesConfig::Merge({{"billing", {{"initError", "no connection (test)"}}}});
  auto* bm = BillingManager::Instance();
  std::vector<bool> answers;
  bm->SetInitCallBack([&](bool ok) { answers.push_back(ok); });
  Run(0.5f);
  // A failed start answers the waiting callback with false, once.
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_FALSE(bm->isInit());
  bm->SetInitCallBack([&](bool ok) { answers.push_back(ok); });
  Run(0.5f);
  // A callback set after the failure gets no answer, so code that registers late cannot count on
  // being told.
  EXPECT_EQ(answers.size(), 1u);
}

}  // namespace
}  // namespace servicestest
