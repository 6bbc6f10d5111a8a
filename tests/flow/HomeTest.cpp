// The main scene's home as a player meets it: the hearts line after losses and time away, the
// heart shop's coin offer, and the start button with no hearts left.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "../platform/EngineTestUtil.h"
#include "StandIns.h"
#include "app/common/App.h"
#include "flow/ChestPanel.h"
#include "flow/CountDown.h"
#include "flow/CurrencyManager.h"
#include "platform/services/NextOutcome.h"
#include "flow/HeartCountDown.h"
#include "flow/HeartShop.h"
#include "flow/LevelPath.h"
#include "flow/Levelgroup.h"
#include "board/EffectPool.h"
#include "flow/MS_BtnMgr.h"
#include "flow/MS_Manager.h"
#include "platform/Clock.h"
#include "platform/Inspect.h"
#include "platform/PlayerPrefs.h"
#include "platform/RenderHooks.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "toolutil/LanguageManager.h"
#include "toolutil/LocalData.h"

using engine::Clock;
using engine::GameObject;
using engine::PlayerPrefs;

namespace {
using enginetest::Named;

constexpr int64_t kT0 = 1'800'000'000;

class HomeTest : public enginetest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    standins::ResetFast();
  }
  void TearDown() override {
    standins::Release();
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
      else if (k == "HeartCountDownStamp" || k == "CownDownStamp" || k == ChestPanel::PendingKey)
        PlayerPrefs::SetString(k, v);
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

// "Full" is a word of the player's language, and follows a change of it; the countdown's digits
// stay as they are.
TEST_F(HomeTest, FullHeartsReadInThePlayersLanguage) {
  Boot({{"Level", "1"}});
  const struct {
    LanguageType language;
    const char* shown;
  } cases[] = {{LanguageType::De, "Voll"}, {LanguageType::Fr, "Plein"}, {LanguageType::En, "Full"}};
  for (const auto& c : cases) {
    LanguageManager::Instance()->SetLanguage(c.language);
    Run(1.2f);
    EXPECT_EQ(TextOf("TimesText"), c.shown);
  }
  // The dump keeps the language-free form that scripts compare against.
  EXPECT_EQ(engine::Inspect::Sections().at("hearts")(), R"({"count":5,"text":"Full"})");
  Boot({{"Level", "1"}, {LanguageManager::kStoreKey, std::to_string(LanguageTypes::Index(LanguageType::De))},
        {LocalData::HeartCount, "4"}, {"HeartCountDownStamp", std::to_string(kT0 - 1790)}});
  EXPECT_EQ(LanguageManager::Instance()->LanguageType(), LanguageType::De);
  EXPECT_EQ(TextOf("TimesText"), "00:10");
  LanguageManager::Instance()->SetLanguage(LanguageType::En);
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
  EXPECT_TRUE(engine::Inspect::Panels()["HeartShop"]);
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
  } cases[] = {{50, "150"}, {1000, "1100"}, {5000, "5100"}, {0.5, "100.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.add);
    Boot({{"Level", "1"}, {LocalData::MoneyCount, "100"}});
    MS_BtnMgr::instance()->PlayMoneyAnim(c.add);
    EXPECT_EQ(PlayerPrefs::GetDouble(LocalData::MoneyCount), 100 + c.add);  // stored before the show
    Run(2.f);
    EXPECT_EQ(TextOf("MoneyText"), c.shownAfter);
  }
}

// Coins sent flying are in the wallet and the store before they fly: leaving home mid-flight
// (the fly-in's end never comes) keeps them.
TEST_F(HomeTest, FlyingCoinsAreCreditedBeforeTheyFly) {
  Boot({{"Level", "1"}, {LocalData::MoneyCount, "100"}});
  MS_BtnMgr::instance()->GoldFly(50);
  EXPECT_EQ(PlayerPrefs::GetDouble(LocalData::MoneyCount), 150.0);
  Run(0.3f);
  engine::World::Get().LoadScene(1);
  Step(3);
  EXPECT_EQ(PlayerPrefs::GetDouble(LocalData::MoneyCount), 150.0);
  EXPECT_EQ(CurrencyManager::instance()->GetMoneyCount(), 150.0);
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
    // By the bar's path: the skin cards hold children named "Skins" too.
    GameObject* tab = Named("BottomBar")->FindChild(c.tab);
    ASSERT_NE(tab, nullptr);
    tab->GetComponent<engine::Button>()->onClick.Invoke();
    Run(1.1f);
    EXPECT_NEAR(Named("AllPage")->GetComponent<engine::RectTransform>()->anchoredPosition.x, c.stripX, 0.5f);
    auto panels = engine::Inspect::Panels();
    for (const char* page : {"HomePage", "SkinPage", "ShopPage"})
      EXPECT_EQ(panels[page], std::string(page) == c.page) << page;
    for (const char* other : {"Home", "Skins", "Shop"})
      EXPECT_EQ(Named("BottomBar")->FindChild(std::string(other) + "/Icon/BG")->activeSelf(), std::string(other) == c.tab) << other;
    EXPECT_EQ(Named("Start")->activeInHierarchy(), std::string(c.tab) == "Home");
  }
}

}  // namespace

namespace {

Levelgroup* Map() { return GameObject::FindObjectOfType<Levelgroup>(); }
std::vector<int> LiveLevels() {
  std::vector<int> levels;
  for (auto& [row, objects] : Map()->LevelDict) levels.push_back(row + 1);
  return levels;
}
bool StateShown(int level, const char* state) {
  auto it = Map()->LevelDict.find(level - 1);
  if (it == Map()->LevelDict.end()) return false;
  GameObject* s = it->second.first->FindChild(std::string("state/") + state);
  return s && s->activeSelf();
}
float PathFill(int level) {
  auto it = Map()->LevelDict.find(level - 1);
  if (it == Map()->LevelDict.end()) return -1;
  auto* path = it->second.second->GetComponent<LevelPath>();
  return path->fill()->activeSelf() ? path->FillAmount() : 0.f;
}

// The map as the stored level opens it: where it sits, which rows exist, what each shows
// before and after the path to the current level is drawn in, and where it settles. The rows
// follow the map's window, which ends above the start row and below the top lines (1180 high).
TEST_F(HomeTest, MapOpensOnTheStoredLevel) {
  struct Case {
    int level;
    float y;             // right after opening
    std::vector<int> live;
    float settledY;      // after the little scroll onwards
  } cases[] = {
      {1, 0, {1, 2, 3, 4}, 0},
      {10, -2960, {8, 9, 10, 11, 12}, -3160},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Boot({{"Level", std::to_string(c.level)}});
    ASSERT_NE(Map(), nullptr);
    EXPECT_FLOAT_EQ(Map()->MapY(), c.y);
    EXPECT_EQ(LiveLevels(), c.live);
    EXPECT_TRUE(StateShown(c.level, "nopass"));
    EXPECT_EQ(StateShown(c.level, "passing"), c.level == 1) << "level 1 has no path to draw in";
    for (int l : c.live) {
      if (l < c.level) {
        EXPECT_TRUE(StateShown(l, "pass")) << l;
        EXPECT_FLOAT_EQ(PathFill(l), l == c.level - 1 ? 0.f : 1.f) << l;
      } else if (l > c.level) {
        EXPECT_TRUE(StateShown(l, "nopass")) << l;
        EXPECT_FALSE(StateShown(l, "pass") || StateShown(l, "passing")) << l;
      }
    }
    Run(1.6f);
    EXPECT_FLOAT_EQ(Map()->MapY(), c.settledY);
    EXPECT_TRUE(StateShown(c.level, "passing"));
    if (c.level > 1) {
      EXPECT_FALSE(StateShown(c.level, "nopass")) << "the drawn path turns the node to passing";
      EXPECT_FLOAT_EQ(PathFill(c.level - 1), 1.f);
    }
    // The map's own glow: the ball models of the selected skin hold an "Effect" too.
    EXPECT_EQ(Named("Map")->FindChild("Content/Effect")->activeSelf(), c.level > 1);
    std::string dump = engine::Inspect::Sections().at("map")();
    EXPECT_NE(dump.find("{\"level\":" + std::to_string(c.level) + ",\"path\":0.0,\"state\":\"passing\"}"),
              std::string::npos) << dump;
  }
}

// Far up the road and back: rows go back to the pool and come out again, the live rows stay
// few, and the current node is rebuilt already passing with its path drawn, without a second
// animation. A position above the origin changes nothing.
TEST_F(HomeTest, MapRowsArePooledAsItScrolls) {
  Boot({{"Level", "10"}});
  Run(1.6f);
  auto* pool = EffectPool::instance();
  size_t made = pool->GetAllObject(Levelgroup::NodeKey)->size();
  for (int up = 1; up <= 40; ++up) {
    Map()->SetMapY(-3160 - 370.f * float(up));
    Step(1);
    EXPECT_LE(Map()->LevelDict.size(), 7u);
  }
  EXPECT_EQ(LiveLevels().front(), 48);
  EXPECT_EQ(Map()->LevelDict.count(9), 0u);
  EXPECT_LE(pool->GetAllObject(Levelgroup::NodeKey)->size(), made + 2) << "rows are reused, not made";
  for (int l : LiveLevels()) EXPECT_TRUE(StateShown(l, "nopass")) << "a reused node shows its own state";

  Map()->SetMapY(-3160);
  Step(1);
  EXPECT_EQ(LiveLevels(), (std::vector<int>{8, 9, 10, 11, 12}));
  EXPECT_TRUE(StateShown(10, "passing"));
  EXPECT_FLOAT_EQ(PathFill(9), 1.f);
  EXPECT_TRUE(StateShown(8, "pass"));
  EXPECT_FALSE(StateShown(12, "pass"));

  auto* content = Map()->rect;
  content->anchoredPosition.y = Levelgroup::ContentHeight;  // above the origin
  Step(1);
  EXPECT_EQ(LiveLevels(), (std::vector<int>{8, 9, 10, 11, 12}));
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
bool Inside(const engine::Rect& a, const engine::Rect& b) {
  return a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
}

// Where the map comes to rest, every number it shows stands whole and clear of home's
// buttons: a node left half behind Play showed a piece of its number ("39" read as a "3"
// beside Play), one under the hearts or coins lost its top. Two turns of the winding road,
// and levels past the shipped ones.
TEST_F(HomeTest, MapNumbersAtRestStandWholeAndClearOfTheButtons) {
  const char* const buttons[] = {"Start", "Chest", "Piggy", "Heart", "Money", "Settings"};
  std::vector<int> levels;
  for (int l = 1; l <= 17; ++l) levels.push_back(l);
  for (int l : {39, 40, 60, 119, 120, 121, 300}) levels.push_back(l);
  for (int level : levels) {
    SCOPED_TRACE(level);
    Boot({{"Level", std::to_string(level)}});
    Run(1.6f);  // past the little scroll onwards
    const engine::Rect window = Named("Map")->GetComponent<engine::RectTransform>()->CanvasRect();
    int shown = 0;
    for (auto& [row, objects] : Map()->LevelDict) {
      auto* number = objects.first->FindChild("Text")->GetComponent<engine::Text>();
      // The line the number is drawn on, centred in the node.
      engine::Rect line = number->rectTransform()->CanvasRect();
      line.y += (line.h - number->fontSize) / 2;
      line.h = number->fontSize;
      if (!Overlap(line, window)) continue;  // clipped away whole
      ++shown;
      EXPECT_EQ(number->text, std::to_string(row + 1));
      EXPECT_TRUE(Inside(line, window)) << row + 1 << " is cut by the map's edge";
      for (const char* b : buttons) {
        GameObject* g = Named(b);
        ASSERT_TRUE(g && g->activeInHierarchy()) << b;
        EXPECT_FALSE(Overlap(line, g->GetComponent<engine::RectTransform>()->CanvasRect()))
            << row + 1 << " lies under " << b;
      }
    }
    EXPECT_GE(shown, 3) << "the current level and the ones either side of it show";
  }
}

// Only the current level's node takes a press, and it starts the level as Start does.
TEST_F(HomeTest, CurrentNodeStartsTheLevel) {
  Boot({{"Level", "3"}});
  std::vector<std::string> nodes;
  for (const std::string& path : engine::Inspect::ButtonPaths())
    if (path.find("/Map/Content/") != std::string::npos) nodes.push_back(path);
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].substr(nodes[0].rfind('/') + 1), "Level3");
  Named("Level4")->GetComponent<engine::Button>()->onClick.Invoke();
  Step(2);
  EXPECT_NE(Map(), nullptr) << "a later level's node does nothing";
  Named("Level3")->GetComponent<engine::Button>()->onClick.Invoke();
  Step(3);
  EXPECT_EQ(Map(), nullptr) << "the game scene replaced home";
}

}  // namespace

namespace {

ChestPanel* Chest() { return GameObject::FindObjectOfType<ChestPanel>(); }
CountDown* Piggy() { return GameObject::FindObjectOfType<CountDown>(); }
bool Toasted(const std::string& text) {
  for (auto& t : engine::Inspect::Toasts())
    if (t == text) return true;
  return false;
}
// Runs frames until the rewarded video has answered (the stand-in needs its SDK and an ad).
void Answer(const std::function<bool()>& done) {
  for (int f = 0; f < 1200 && !done(); ++f) engine::World::Get().Step(enginetest::kDt);
}

// The chest opens on 50 stars or more and keeps them until the reward is claimed; the claim
// takes 50, pays exactly what was shown and closes the panel.
TEST_F(HomeTest, ChestOpensOnFiftyStarsAndPaysWhatItShows) {
  struct Case {
    int stars;
    bool opens;
    int starsAfter;
  } cases[] = {{49, false, 49}, {50, true, 0}, {120, true, 70}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stars);
    Boot({{"Level", "20"}, {"StarCount", std::to_string(c.stars)}, {"bombLevel", "1"},
          {LocalData::MoneyCount, "100"}});
    engine::Inspect::ClearToasts();
    Named("Chest")->GetComponent<engine::Button>()->onClick.Invoke();
    Run(1.2f);
    EXPECT_EQ(Chest()->Shown(), c.opens);
    EXPECT_EQ(Toasted("There aren't enough stars"), !c.opens);
    EXPECT_EQ(PlayerPrefs::GetInt("StarCount"), c.stars) << "the stars stay until the claim";
    if (!c.opens) continue;
    std::vector<std::string> shown = Chest()->RewardKeys;
    int gold = Chest()->AddGold;
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], "Gold");
    EXPECT_GE(gold, 10);
    EXPECT_LE(gold, 59);
    for (size_t k = 1; k < shown.size(); ++k) EXPECT_EQ(shown[k], "Prop1") << "only the bomb was introduced";
    EXPECT_EQ(Named("Gold")->FindChild("Text")->GetComponent<engine::Text>()->text, "x" + std::to_string(gold));
    Named("Claim")->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(PlayerPrefs::GetInt("StarCount"), c.starsAfter);
    EXPECT_EQ(PlayerPrefs::GetDouble(LocalData::MoneyCount), 100.0 + gold) << "credited before the fly-in";
    EXPECT_EQ(PlayerPrefs::GetInt(LocalData::AroundKey), shown.size() > 1 ? 1 : 0);
    EXPECT_FALSE(PlayerPrefs::HasKey(ChestPanel::PendingKey));
    Run(3.f);
    EXPECT_FALSE(Chest()->Shown());
    EXPECT_TRUE(Toasted("Get the success"));
    EXPECT_EQ(Named("Chest")->FindChild("BG/Text")->GetComponent<engine::Text>()->text,
              std::to_string(c.starsAfter) + "/50");
    EXPECT_EQ(TextOf("MoneyText"), MS_BtnMgr::Whole(100.0 + gold));
  }
}

// Without any introduction seen a chest holds coins only, however often it is opened.
TEST_F(HomeTest, ChestWithoutIntroductionsGivesCoinsOnly) {
  Boot({{"Level", "5"}, {"StarCount", "1000"}});
  for (int n = 0; n < 12; ++n) {
    Chest()->ShowView();
    Run(1.1f);
    EXPECT_EQ(Chest()->RewardKeys, std::vector<std::string>{"Gold"});
    Chest()->OnclickGetReward();
  }
  EXPECT_EQ(PlayerPrefs::GetInt("StarCount"), 1000 - 12 * 50);
}

// The doubled chest of 37 coins and a bomb pays 74 coins and 2 bombs after the video; a
// skipped video leaves the rewards on screen and pays nothing.
TEST_F(HomeTest, DoubledChestPaysTwiceOverAfterTheVideo) {
  Boot({{"Level", "20"}, {"StarCount", "50"}, {"bombLevel", "1"},
        {ChestPanel::PendingKey, R"({"gold":37,"keys":["Prop1"]})"}});
  Run(2.f);  // the ad stand-in's start-up
  Chest()->ShowView();
  Run(1.2f);
  EXPECT_EQ(Chest()->RewardKeys, (std::vector<std::string>{"Gold", "Prop1"}));
  EXPECT_EQ(Chest()->AddGold, 37);

  engine::services::NextOutcome::SetRewarded("skip");
  Named("Double")->GetComponent<engine::Button>()->onClick.Invoke();
  Run(8.f);
  EXPECT_TRUE(Chest()->Shown());
  EXPECT_EQ(PlayerPrefs::GetInt("StarCount"), 50);
  EXPECT_EQ(PlayerPrefs::GetDouble(LocalData::MoneyCount), 0.0);

  engine::services::NextOutcome::SetRewarded("success");
  Named("Double")->GetComponent<engine::Button>()->onClick.Invoke();
  Answer([] { return !Chest()->Shown(); });
  EXPECT_FALSE(Chest()->Shown());
  EXPECT_EQ(PlayerPrefs::GetDouble(LocalData::MoneyCount), 74.0);
  EXPECT_EQ(PlayerPrefs::GetInt(LocalData::AroundKey), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("StarCount"), 0);
  engine::services::NextOutcome::Reset();
}

// A game that ends while the chest is open (a crash, a quit) keeps the stars and shows the
// same reward next time; a damaged stored reward is drawn anew rather than paid or trusted.
TEST_F(HomeTest, ChestOpenAtACrashLosesNeitherStarsNorReward) {
  Boot({{"Level", "20"}, {"StarCount", "120"}, {"swapLevel", "1"}});
  Chest()->ShowView();
  Run(1.2f);
  std::vector<std::string> shown = Chest()->RewardKeys;
  int gold = Chest()->AddGold;
  std::string pending = PlayerPrefs::GetString(ChestPanel::PendingKey, "");
  ASSERT_FALSE(pending.empty());

  Boot({{"Level", "20"}, {"StarCount", std::to_string(PlayerPrefs::GetInt("StarCount"))}, {"swapLevel", "1"},
        {ChestPanel::PendingKey, pending}});
  EXPECT_EQ(PlayerPrefs::GetInt("StarCount"), 120);
  EXPECT_FALSE(Chest()->Shown());
  Chest()->ShowView();
  Run(1.2f);
  EXPECT_EQ(Chest()->RewardKeys, shown);
  EXPECT_EQ(Chest()->AddGold, gold);

  for (const char* damaged : {"{oops", R"({"gold":5000,"keys":[]})", R"({"gold":20,"keys":["Gold2"]})"}) {
    SCOPED_TRACE(damaged);
    Boot({{"Level", "20"}, {"StarCount", "60"}, {ChestPanel::PendingKey, damaged}});
    Chest()->ShowView();
    Run(1.2f);
    EXPECT_EQ(Chest()->RewardKeys, std::vector<std::string>{"Gold"});
    EXPECT_LE(Chest()->AddGold, 59);
    Chest()->OnclickGetReward();
    EXPECT_EQ(PlayerPrefs::GetDouble(LocalData::MoneyCount), double(Chest()->AddGold));
    EXPECT_EQ(PlayerPrefs::GetInt("StarCount"), 10);
  }
}

// The piggy taken at 10:00 pays 50 coins, rests, shows about 20 minutes left after a restart
// at 10:10, never more than 30 after the clock is set back, and is ready again from 10:30.
TEST_F(HomeTest, PiggyRestsThirtyMinutesAcrossRestarts) {
  Boot({{"Level", "3"}, {LocalData::MoneyCount, "10"}});
  Run(2.f);
  EXPECT_TRUE(Piggy()->button->interactable);
  EXPECT_TRUE(Named("adIcon")->activeSelf());
  engine::services::NextOutcome::SetRewarded("success");
  Piggy()->button->onClick.Invoke();
  Answer([] { return PlayerPrefs::HasKey("CownDownGetReward"); });
  EXPECT_EQ(PlayerPrefs::GetDouble(LocalData::MoneyCount), 60.0) << "credited at once";
  EXPECT_EQ(PlayerPrefs::GetString("CownDownStamp", ""), std::to_string(engine::Clock::UtcNowSeconds()));
  EXPECT_FALSE(Piggy()->button->interactable);
  Run(3.2f);
  EXPECT_TRUE(Named("CountDownTextBG")->activeSelf());
  EXPECT_FALSE(Named("adIcon")->activeSelf());
  engine::services::NextOutcome::Reset();

  struct Case {
    const char* what;
    int64_t at;  // seconds after 10:00
    bool resting;
    const char* text;
  } cases[] = {{"restart at 10:10", 600, true, "20:00"},
               {"clock set back to 9:50", -600, true, "30:00"},
               {"restart at 10:29:59", 1799, true, "00:01"},
               {"restart at 10:30", 1800, false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Boot({{"Level", "3"}, {"CownDownGetReward", "1"}, {"CownDownStamp", std::to_string(kT0)}}, c.at);
    EXPECT_EQ(PlayerPrefs::HasKey("CownDownGetReward"), c.resting);
    EXPECT_EQ(Piggy()->CountDownText->text, c.text);
    EXPECT_EQ(Piggy()->button->interactable, !c.resting);
    EXPECT_EQ(Named("CountDownTextBG")->activeSelf(), c.resting);
    std::string dump = engine::Inspect::Sections().at("piggy")();
    EXPECT_NE(dump.find(c.resting ? "\"resting\"" : "\"ready\""), std::string::npos) << dump;
  }
  // Resting while home stays open: ready on the tick after 30 minutes.
  Boot({{"Level", "3"}, {"CownDownGetReward", "1"}, {"CownDownStamp", std::to_string(kT0)}}, 1790);
  EXPECT_EQ(Piggy()->CountDownText->text, "00:10");
  Clock::SetFixedUtc(kT0 + 1800);
  Run(1.1f);
  EXPECT_TRUE(Piggy()->button->interactable);
  EXPECT_FALSE(PlayerPrefs::HasKey("CownDownGetReward"));
}

}  // namespace

namespace {

// The current level's glow pulses on the map; under a pop-up it holds still where it was (a
// glow changing under the backdrop redrew the whole home page every frame), and it goes on
// from there once the pop-up is gone, whichever pop-up it was.
TEST_F(HomeTest, MapGlowHoldsStillUnderAPopUpAndGoesOnAfter) {
  struct Case {
    const char* name;
    std::function<void()> open;
    const char* popup;  // what the tap shows, hidden again to close it
  } cases[] = {
      {"settings", [] { Named("Settings")->GetComponent<engine::Button>()->onClick.Invoke(); }, "Setting_Panel"},
      {"heart shop", [] { Named("Heart")->GetComponent<engine::Button>()->onClick.Invoke(); }, "HeartShop"},
      {"chest", [] { Named("Chest")->GetComponent<engine::Button>()->onClick.Invoke(); }, "ChestPanel/View"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boot({{"Level", "10"}, {LocalData::HeartCount, "3"}, {LocalData::StarCount, "60"}});
    Run(1.6f);  // the path drawn in, the glow on
    GameObject* glow = Named("Map")->FindChild("Content/Effect");
    ASSERT_TRUE(glow && glow->activeInHierarchy());
    auto scale = [glow] { return glow->transform().localScale().x; };
    const float before = scale();
    Run(0.2f);
    ASSERT_NE(scale(), before) << "the glow pulses";
    EXPECT_FALSE(Map()->GlowHeld());

    c.open();
    Step(1);
    GameObject* popup = c.popup == std::string("ChestPanel/View") ? Named("ChestPanel")->FindChild("View") : Named(c.popup);
    ASSERT_TRUE(popup && popup->activeInHierarchy());
    EXPECT_TRUE(Map()->GlowHeld());
    const float held = scale();
    Run(1.f);
    EXPECT_EQ(scale(), held) << "still under the pop-up";

    popup->SetActive(false);
    Step(1);
    EXPECT_EQ(scale(), held) << "the frame it goes away in shows home as under it";
    Step(1);
    EXPECT_FALSE(Map()->GlowHeld());
    EXPECT_NEAR(scale(), held, 0.01f) << "on from where it held, no jump";
    Run(0.2f);
    EXPECT_NE(scale(), held) << "pulsing again";
  }
}

}  // namespace

namespace {

void TextsUnder(const GameObject* g, std::set<std::string>& out) {
  for (const auto& c : g->components())
    if (auto* t = dynamic_cast<const engine::Text*>(c.get())) out.insert(t->text);
  for (const GameObject* ch : g->children()) TextsUnder(ch, out);
}

// The labels of every preparation the requests still hold, taken as a backend takes them
// (once a draw); `takes` counts them.
std::vector<std::string> PreparedTexts(int* takes = nullptr) {
  std::vector<std::string> texts;
  for (int n = 0; engine::RenderHooks::TakePreparationRequest(); ++n) {
    if (takes) *takes = n + 1;
    engine::DrawList list;
    engine::BuildPreparationList(list);
    for (const auto& c : list.commands)
      if (c.kind == engine::DrawCommand::Kind::Text) texts.push_back(c.text);
  }
  return texts;
}

// Home asks that only its pop-ups be made ready after its first frame: every label the
// preparation lays out belongs to one of them, and none of the hidden shop and skin pages',
// which alone were megabytes of scaled pieces.
TEST_F(HomeTest, PreparationTakesOnlyThePopUps) {
  Boot({{"Level", "10"}});
  // Booted headless, nothing drew a frame: the request is still whole.
  const auto& named = engine::RenderHooks::preparationTakes();
  ASSERT_TRUE(named.has_value());
  std::set<std::string> names, theirs;
  for (const auto& g : *named) {
    ASSERT_TRUE(g);
    names.insert(g->name());
    TextsUnder(g.get(), theirs);
  }
  EXPECT_EQ(names, (std::set<std::string>{"Setting_Panel", "HeartShop", "View", "TestAd", "TestAdView",
                                          "TestStoreDialog"}));
  int takes = 0;
  const std::vector<std::string> prepared = PreparedTexts(&takes);
  EXPECT_EQ(takes, 6) << "one pop-up a draw";
  for (const std::string& t : prepared) EXPECT_TRUE(theirs.count(t)) << "\"" << t << "\" is not a pop-up's";
  for (const char* t : {"Chest", "Claim", "Test store"})
    EXPECT_NE(std::find(prepared.begin(), prepared.end(), t), prepared.end()) << t;
  EXPECT_FALSE(engine::RenderHooks::TakePreparationRequest()) << "each taken once";

  // Every hidden page, as the whole request takes them at once: the skin shop's labels too.
  engine::RenderHooks::RequestPreparation();
  EXPECT_FALSE(engine::RenderHooks::preparationTakes().has_value());
  const size_t all = PreparedTexts(&takes).size();
  EXPECT_EQ(takes, 1);
  EXPECT_GT(all, prepared.size() + 50);

  // A named pop-up gone with its scene is left out, and nothing else comes in its place.
  engine::RenderHooks::RequestPreparation({engine::Ref<GameObject>(Named("HeartShop"))});
  GameObject::Destroy(Named("HeartShop"));
  Step(1);
  EXPECT_TRUE(PreparedTexts(&takes).empty());
  EXPECT_EQ(takes, 1);
}

}  // namespace
