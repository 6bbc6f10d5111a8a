// The main scene's home as a player meets it: the hearts line after losses and time away, the
// heart shop's coin offer, and the start button with no hearts left.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../platform/EngineTestUtil.h"
#include "app/common/App.h"
#include "flow/CurrencyManager.h"
#include "flow/HeartCountDown.h"
#include "flow/HeartShop.h"
#include "flow/MS_BtnMgr.h"
#include "flow/MS_Manager.h"
#include "platform/Clock.h"
#include "platform/Inspect.h"
#include "platform/PlayerPrefs.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "toolutil/LocalData.h"

using engine::Clock;
using engine::GameObject;
using engine::PlayerPrefs;

namespace {
using enginetest::Named;

constexpr int64_t kT0 = 1'800'000'000;

class HomeTest : public enginetest::WorldTest {
 protected:
  void TearDown() override {
    engine::Inspect::Clear();
    Clock::UseRealTime();
    WorldTest::TearDown();
  }
  // Boots the game on a memory store, stores `prefs` with their stored kinds (the stamp is a
  // string, the coins a double), then opens the main scene as the player comes back to it.
  void Boot(std::vector<std::pair<std::string, std::string>> prefs, int64_t at = 0) {
    engine::World::Get().Reset();
    Clock::SetFixedUtc(kT0 + at);
    app::AppOptions o;
    o.headless = true;
    o.scene = 0;
    o.seed = 1;
    ASSERT_TRUE(app::Boot(o));
    for (auto& [k, v] : prefs) {
      if (k == LocalData::MoneyCount) PlayerPrefs::SetDouble(k, std::stod(v));
      else if (k == "HeartCountDownStamp") PlayerPrefs::SetString(k, v);
      else PlayerPrefs::SetInt(k, std::stoi(v));
    }
    engine::World::Get().LoadScene(0);
    Step(3);
  }
  // The count inside the hearts line (other objects may share the child's name).
  static std::string HeartsShown() {
    GameObject* g = Named("Heart") ? Named("Heart")->FindChild("icon/HeartCount") : nullptr;
    auto* t = g ? g->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "<missing>";
  }
  static std::string TextOf(const std::string& name) {
    GameObject* g = Named(name);
    auto* t = g ? g->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "<missing " + name + ">";
  }
};

// What the hearts line shows after losses and time away, booted fresh each time as the
// player would open the game.
TEST_F(HomeTest, HeartsLineAfterLossesAndTimeAway) {
  struct Case {
    const char* what;
    int hearts;
    int64_t stampAgo;  // seconds before boot; -1: no stamp stored
    int shownCount;
    const char* shownText;
  } cases[] = {
      {"fresh install", -1, -1, 5, "Full"},
      {"one loss just now", 4, 0, 4, "30:00"},
      {"two losses, the first 10 minutes ago", 3, 600, 3, "20:00"},
      {"3 hours away with 2 hearts", 2, 3 * 3600, 5, "Full"},
      {"45 minutes away with 3 hearts", 3, 45 * 60, 4, "15:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::pair<std::string, std::string>> prefs{{"Level", "1"}};
    if (c.hearts >= 0) prefs.push_back({LocalData::HeartCount, std::to_string(c.hearts)});
    if (c.stampAgo >= 0) prefs.push_back({"HeartCountDownStamp", std::to_string(kT0 - c.stampAgo)});
    Boot(prefs);
    EXPECT_EQ(HeartsShown(), std::to_string(c.shownCount));
    EXPECT_EQ(TextOf("TimesText"), c.shownText);
    ASSERT_TRUE(engine::Inspect::Sections().count("hearts"));
    EXPECT_EQ(engine::Inspect::Sections().at("hearts")(),
              "{\"count\":" + std::to_string(c.shownCount) + ",\"text\":\"" + c.shownText + "\"}");
    GameObject* add = Named("add");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->activeSelf(), c.shownCount < 5);
  }
}

TEST_F(HomeTest, CountdownTicksAndGrantsWhileHomeIsOpen) {
  Boot({{"Level", "1"}, {LocalData::HeartCount, "4"}, {"HeartCountDownStamp", std::to_string(kT0 - 1790)}});
  EXPECT_EQ(TextOf("TimesText"), "00:10");
  Clock::SetFixedUtc(kT0 + 11);
  Run(1.2f);
  EXPECT_EQ(HeartsShown(), "5");
  EXPECT_EQ(TextOf("TimesText"), "Full");
}

TEST_F(HomeTest, HeartShopSellsFiveForFiftyCoins) {
  struct Case {
    double coins;
    bool sold;
  } cases[] = {{49, false}, {50, true}, {120, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    Boot({{"Level", "1"}, {LocalData::HeartCount, "4"}, {LocalData::MoneyCount, std::to_string(c.coins)}});
    engine::Inspect::ClearToasts();
    EXPECT_EQ(TextOf("MoneyText"), MS_BtnMgr::TwoDecimals(c.coins));
    GameObject* shop = Named("HeartShop");
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(shop->activeSelf());
    HeartShop::ShowHeartShop();
    Step(2);
    ASSERT_TRUE(shop->activeSelf());
    shop->GetComponent<HeartShop>()->buy->onClick.Invoke();
    Step(2);
    EXPECT_EQ(PlayerPrefs::GetInt(LocalData::HeartCount, 5), c.sold ? 9 : 4);
    EXPECT_EQ(PlayerPrefs::GetDouble(LocalData::MoneyCount), c.sold ? c.coins - 50 : c.coins);
    EXPECT_EQ(shop->activeSelf(), !c.sold);  // a refused buy leaves the shop open
    EXPECT_EQ(TextOf("MoneyText"), c.sold ? MS_BtnMgr::Whole(c.coins - 50) : MS_BtnMgr::TwoDecimals(c.coins));
    EXPECT_EQ(HeartsShown(), c.sold ? "9" : "4");
    bool toast = false;
    for (auto& t : engine::Inspect::Toasts()) toast |= t == "There is no money to buy";
    EXPECT_EQ(toast, !c.sold);
  }
}

TEST_F(HomeTest, StartButtonOpensTheShopWithNoHeartsElseTheGame) {
  Boot({{"Level", "1"}, {LocalData::HeartCount, "0"}, {"HeartCountDownStamp", std::to_string(kT0)}});
  MS_BtnMgr::instance()->StartBtn->onClick.Invoke();
  Step(2);
  EXPECT_TRUE(Named("HeartShop")->activeSelf());
  EXPECT_NE(Named("MS_BtnMgr"), nullptr);  // still home

  Boot({{"Level", "1"}});
  HeartShop::ShowHeartShop();  // full hearts: nothing to sell
  Step(1);
  EXPECT_FALSE(Named("HeartShop")->activeSelf());
  MS_BtnMgr::instance()->StartBtn->onClick.Invoke();
  Step(3);
  EXPECT_EQ(Named("MS_BtnMgr"), nullptr);  // the game scene replaced home
}

TEST_F(HomeTest, CountUpCreditsAtOnceAndEndsOnTheTotal) {
  struct Case {
    double add;
    std::string shownAfter;
  } cases[] = {{50, "150"}, {5000, "5100"}, {0.5, "100.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.add);
    Boot({{"Level", "1"}, {LocalData::MoneyCount, "100"}});
    MS_BtnMgr::instance()->PlayMoneyAnim(c.add);
    EXPECT_EQ(PlayerPrefs::GetDouble(LocalData::MoneyCount), 100 + c.add);  // stored before the show
    Run(2.f);
    EXPECT_EQ(TextOf("MoneyText"), c.shownAfter);
  }
}

}  // namespace

namespace {

// The bar's tabs in any order: the strip ends on the tab's page, only that page counts as
// shown, only its icon shows its label, and the start button stays on home only.
TEST_F(HomeTest, BottomBarSlidesBetweenThePages) {
  Boot({{"Level", "1"}});
  struct Case {
    const char* tab;
    float stripX;
    const char* page;
  } cases[] = {{"Skins", -1080, "SkinPage"}, {"Shop", 1080, "ShopPage"}, {"Home", 0, "HomePage"},
               {"Home", 0, "HomePage"}, {"Shop", 1080, "ShopPage"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    GameObject* tab = Named(c.tab);
    ASSERT_NE(tab, nullptr);
    tab->GetComponent<engine::Button>()->onClick.Invoke();
    Run(1.1f);
    EXPECT_NEAR(Named("AllPage")->GetComponent<engine::RectTransform>()->anchoredPosition.x, c.stripX, 0.5f);
    auto panels = engine::Inspect::Panels();
    for (const char* page : {"HomePage", "SkinPage", "ShopPage"})
      EXPECT_EQ(panels[page], std::string(page) == c.page) << page;
    for (const char* other : {"Home", "Skins", "Shop"})
      EXPECT_EQ(Named(other)->FindChild("Icon/BG")->activeSelf(), std::string(other) == c.tab) << other;
    EXPECT_EQ(Named("Start")->activeInHierarchy(), std::string(c.tab) == "Home");
  }
}

}  // namespace
