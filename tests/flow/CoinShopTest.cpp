// The coin shop in the main scene: one card per product in the catalogue's order with the
// store's price, purchases through the test store and what the player then sees and owns,
// ad removal sold once, and a restore after a restart that pays nothing twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DataDirSceneTest.h"
#include "app/common/App.h"
#include "flow/CurrencyManager.h"
#include "flow/MS_BtnMgr.h"
#include "flow/ShopPanel.h"
#include "platform/Input.h"
#include "platform/Inspect.h"
#include "platform/PlayerPrefs.h"
#include "platform/World.h"
#include "platform/services/BillingKit.h"
#include "platform/services/NextOutcome.h"
#include "platform/services/ServicesConfig.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "services/PurchaseGrant.h"

using engine::GameObject;
using engine::PlayerPrefs;
using engine::services::NextOutcome;

namespace {

using datadirtest::kDt;

class CoinShopTest : public datadirtest::DataDirSceneTest {
 protected:
  void TearDown() override {
    DataDirSceneTest::TearDown();
    NextOutcome::Reset();
    engine::services::ServicesConfig::Set(nlohmann::json::object());
  }
  // The main scene as the program opens it on the test's data folder, its store ready.
  void Open(const nlohmann::json& billing = nlohmann::json::object()) {
    NextOutcome::Reset();
    nlohmann::json b = {{"initDelay", 0.05}};
    b.update(billing);
    engine::services::ServicesConfig::Set({{"billing", b}});
    engine::services::BillingKit::ResetLocal();
    Launch(0);
    Run(0.5f);
    shop_ = GameObject::FindObjectOfType<ShopPanel>();
    ASSERT_NE(shop_, nullptr);
  }
  GameObject* Card(int i) {
    return shop_->gameObject()->FindChild("Mask/AllPage")->children()[size_t(i)];
  }
  engine::Button* Buy(int i) { return Card(i)->FindChild("BuyBtn")->GetComponent<engine::Button>(); }
  std::string Price(int i) { return Card(i)->FindChild("BuyBtn/Text")->GetComponent<engine::Text>()->text; }
  static std::string MoneyLine() { return MS_BtnMgr::instance()->MoneyText->text; }
  static int Count(const char* key) { return PlayerPrefs::GetInt(key, 0); }

  ShopPanel* shop_ = nullptr;
};

TEST_F(CoinShopTest, OneCardPerProductInOrderWithTheStoresPrice) {
  Open();
  const auto& catalogue = Orvane::PurchaseGrant::Catalogue();
  ASSERT_EQ(shop_->gameObject()->FindChild("Mask/AllPage")->children().size(), catalogue.size());
  ASSERT_EQ(shop_->BuyBtns.size(), catalogue.size());
  for (size_t i = 0; i < catalogue.size(); ++i) {
    EXPECT_EQ(shop_->PlatformIdlist[i], catalogue[i].productId);
    EXPECT_EQ(shop_->BuyBtns[i], Buy(int(i))) << i;
    EXPECT_TRUE(Buy(int(i))->interactable) << i;
  }
  EXPECT_EQ(Price(0), "$4.99");
  EXPECT_EQ(Price(1), "$0.99");
  EXPECT_EQ(Price(9), "$1.99");
}

// Each product's grant as the player sees it; a cancelled or failed payment changes nothing.
TEST_F(CoinShopTest, PurchasesGrantTheirProductAndSaySo) {
  struct Case {
    int index;
    const char* answer;
    double coins;
    int boosters;     // of each of the three
    bool adsRemoved;
    bool collected;   // "CollectRemoveAD" stored
  } cases[] = {
      {10, "confirm", 2000, 0, false, false},  // coin_2000: the line jumps to the total
      {1, "confirm", 200, 1, false, false},    // starter pack: counted up
      {0, "confirm", 1000, 3, true, true},     // the ad-removal pack
      {7, "confirm", 0, 0, true, false},       // ad removal alone grants nothing else
      {12, "cancel", 0, 0, false, false},
      {12, "fail", 0, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + " " + c.answer);
    Wipe();
    Open();
    NextOutcome::SetStore(c.answer);
    Buy(c.index)->Click();
    // The store answers after its dialog; the frame that brings a success brings the toast.
    bool ok = std::string(c.answer) == "confirm";
    for (int f = 0; f < 180 && engine::Inspect::Toasts().empty(); ++f) app::StepFrame(kDt);
    app::StepFrame(kDt);
    EXPECT_DOUBLE_EQ(PlayerPrefs::GetDouble("MoneyCount", 0), c.coins) << "stored at once";
    if (c.coins > 1000) {
      EXPECT_EQ(MoneyLine(), "2000") << "above 1000 coins the line jumps";
    } else if (c.coins > 0) {
      EXPECT_NE(MoneyLine(), MS_BtnMgr::Whole(c.coins)) << "still counting up";
    }
    // The count-up ends on the total (each of its steps waits at least a frame, so a large
    // amount takes longer than its nominal 1.5 s).
    std::string total = c.coins > 0 ? MS_BtnMgr::Whole(c.coins) : MS_BtnMgr::TwoDecimals(0);
    for (int f = 0; f < 60 * 40 && MoneyLine() != total; ++f) app::StepFrame(kDt);
    EXPECT_EQ(MoneyLine(), total);
    EXPECT_DOUBLE_EQ(CurrencyManager::instance()->GetMoneyCount(), c.coins);
    EXPECT_EQ(Count("AroundKey"), c.boosters);
    EXPECT_EQ(Count("SameRowColKey"), c.boosters);
    EXPECT_EQ(Count("SwapKey"), c.boosters);
    EXPECT_EQ(PlayerPrefs::GetInt("Orvane_SDK_InfoIsRemoveAd", 0), c.adsRemoved ? 1 : 0);
    EXPECT_EQ(PlayerPrefs::HasKey("CollectRemoveAD"), c.collected);
    // Ads removed by either product: neither is for sale any more; the rest still are.
    EXPECT_EQ(Buy(0)->interactable, !c.adsRemoved);
    EXPECT_EQ(Buy(7)->interactable, !c.adsRemoved);
    EXPECT_TRUE(Buy(10)->interactable);
    std::vector<std::string> toasts = engine::Inspect::Toasts();
    EXPECT_EQ(toasts, ok ? std::vector<std::string>{"purchase succeeds"} : std::vector<std::string>{});
  }
}

// Spending after a purchase takes from the new total: the wallet of the open scene knows the
// coins the store added.
TEST_F(CoinShopTest, CoinsBoughtCanBeSpentAtOnce) {
  Open();
  NextOutcome::SetStore("confirm");
  Buy(8)->Click();  // coin_200
  Run(2);
  ASSERT_TRUE(MS_BtnMgr::instance()->SubMoneyCount(50));
  EXPECT_DOUBLE_EQ(PlayerPrefs::GetDouble("MoneyCount", 0), 150);
}

TEST_F(CoinShopTest, AdRemovalIsRestoredAfterARestartWithoutPayingAgain) {
  Open();
  NextOutcome::SetStore("confirm");
  Buy(0)->Click();
  Run(2);
  ASSERT_DOUBLE_EQ(PlayerPrefs::GetDouble("MoneyCount", 0), 1000);

  // The same saves after a restart: both buttons stay stopped.
  Open();
  EXPECT_FALSE(Buy(0)->interactable);
  EXPECT_FALSE(Buy(7)->interactable);

  // A new install on the same store account: the restore stops them, and pays out nothing.
  Open({{"initDelay", 5}});
  PlayerPrefs::DeleteAll();
  app::Shutdown();
  Open();
  EXPECT_FALSE(PlayerPrefs::HasKey("CollectRemoveAD"));
  EXPECT_FALSE(Buy(0)->interactable);
  EXPECT_FALSE(Buy(7)->interactable);
  EXPECT_TRUE(Buy(1)->interactable);
  EXPECT_EQ(PlayerPrefs::GetInt("Orvane_SDK_InfoIsRemoveAd", 0), 1);
  EXPECT_DOUBLE_EQ(PlayerPrefs::GetDouble("MoneyCount", 0), 0);
  EXPECT_EQ(Count("AroundKey"), 0);

  // The shop's own restore button asks again and changes nothing more.
  shop_->gameObject()->FindChild("Restore")->GetComponent<engine::Button>()->Click();
  Run(0.5f);
  EXPECT_DOUBLE_EQ(PlayerPrefs::GetDouble("MoneyCount", 0), 0);
  EXPECT_FALSE(Buy(0)->interactable);
}

TEST_F(CoinShopTest, AStoreThatFailsToStartLeavesTheCardsAsTheyAre) {
  Open({{"initError", "no connection (test)"}});
  EXPECT_FALSE(shop_->initialised());
  EXPECT_EQ(Price(3), "...");
  NextOutcome::SetStore("confirm");
  Buy(3)->Click();
  Run(1);
  EXPECT_DOUBLE_EQ(PlayerPrefs::GetDouble("MoneyCount", 0), 0);
  EXPECT_TRUE(engine::Inspect::Toasts().empty());
}

}  // namespace
