// The skin shop as a player meets it: prices and asset sets per tab, buying (which selects),
// too few coins, choosing an owned skin again, tabs, and the selection reaching the game
// scene's board after a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../flow/DataDirSceneTest.h"
#include "../flow/GameSceneHarness.h"
#include "app/common/App.h"
#include "board/AssetConfig.h"
#include "board/CubeColorTable.h"
#include "board/GameControl.h"
#include "flow/CurrencyManager.h"
#include "platform/Input.h"
#include "platform/Inspect.h"
#include "platform/PlayerPrefs.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "services/CountedEvents.h"
#include "skins/SkinCatalogue.h"
#include "skins/SkinManager.h"
#include "skins/SkinSwitch.h"
#include "toolutil/LocalData.h"

using engine::GameObject;
using engine::PlayerPrefs;
using Orvane::Analytics::CashOutCheck::ChangerSkinEV;
using Orvane::Analytics::CashOutCheck::EvenAnalyticBase;

namespace {

class SkinShopTest : public datadirtest::DataDirSceneTest {
 protected:
  void TearDown() override {
    DataDirSceneTest::TearDown();
    EvenAnalyticBase::ResetAll();
  }
  void Start(int scene, std::vector<std::pair<std::string, std::string>> prefs = {}) {
    EvenAnalyticBase::ResetAll();
    Launch(scene, std::move(prefs));
    Frames(2);
  }
  // The main scene, whose skin page holds the shop.
  void OpenShop(std::vector<std::pair<std::string, std::string>> prefs = {}) {
    Start(0, std::move(prefs));
    shop_ = engine::GameObject::FindObjectOfType<SkinManager>();
    ASSERT_NE(shop_, nullptr);
  }
  GameObject* Page(const std::string& skin) { return shop_->skinView->SkinPageDict.at(skin); }
  // Taps a card's button (or the card itself) on its tab, as a player would reach it.
  void Tap(const std::string& skin, const std::string& child) {
    int tab = skins::FindSkin(skin)->tab;
    if (shop_->skinView->ShownTab() != tab) {
      shop_->skinView->GetBtnlist()[size_t(tab)]->Click();
      Frames(1);
    }
    GameObject* g = child.empty() ? Page(skin) : Page(skin)->FindChild(child);
    ASSERT_NE(g, nullptr) << skin << "/" << child;
    ASSERT_TRUE(g->activeInHierarchy()) << skin << "/" << child << " is hidden";
    g->GetComponent<engine::Button>()->Click();
    Frames(1);
  }
  // Which of "check", "Comfirm", "buy" the page shows.
  std::string Shown(const std::string& skin) {
    std::string out;
    for (const char* c : {"check", "Comfirm", "buy"})
      if (Page(skin)->FindChild(c)->activeSelf()) out += out.empty() ? c : std::string("+") + c;
    return out;
  }
  static double Coins() { return PlayerPrefs::GetDouble(LocalData::MoneyCount, 0); }
  static double SkinChanges() {
    auto& ev = ChangerSkinEV::Instance();
    return ev.myData ? ev.myData->totalNum : 0;
  }
  static std::string Stored(const std::string& skin) {
    return PlayerPrefs::HasKey(skin) ? std::to_string(PlayerPrefs::GetInt(skin)) : "-";
  }

  SkinManager* shop_ = nullptr;
};

TEST_F(SkinShopTest, PricesAndAssetSetsFollowTheTabs) {
  struct Case {
    const char* skin;
    float price;
    const char* folder;
  } cases[] = {
      {"P1_Skin0", 250, "Sprites/Skins/Page1/Common0"}, {"P1_Skin2", 250, "Sprites/Skins/Page1/Common0"},
      {"P1_Skin4", 250, "Sprites/Skins/Page1/Common0"}, {"P1_Skin5", 250, "Sprites/Skins/Page1/Common1"},
      {"P1_Skin6", 250, "Sprites/Skins/Page1/Common2"}, {"P1_Skin8", 250, "Sprites/Skins/Page1/Common4"},
      {"P2_Skin0", 500, "Sprites/Skins/Page2/Common0"}, {"P2_Skin3", 500, "Sprites/Skins/Page2/Common3"},
      {"P2_Skin9", 500, "Sprites/Skins/Page2/Common9"}, {"P3_Skin0", 800, "Sprites/Skins/Page3/Common0"},
      {"P3_Skin5", 800, "Sprites/Skins/Page3/Common5"},
  };
  OpenShop();
  EXPECT_EQ(skins::Catalogue().size(), 25u);
  EXPECT_EQ(shop_->skinView->GetSkinPageList().size(), 25u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skin);
    EXPECT_EQ(SkinManager::GetSubMoney(c.skin), c.price);
    EXPECT_EQ(skins::AssetFolderOf(c.skin), c.folder);
    // Four ball models in the folder, blue to yellow, and the price on the buy button.
    EXPECT_EQ(skins::LookOf(c.skin).balls.size(), 4u);
    auto* price = Page(c.skin)->FindChild("buy/Text")->GetComponent<engine::Text>();
    EXPECT_EQ(price->text, std::to_string(int(c.price)));
  }
  // A name from outside the tabs takes the first price.
  EXPECT_EQ(SkinManager::GetSubMoney("P9_Skin1"), 250);
  EXPECT_EQ(SkinManager::GetSubMoney("Skin"), 250);
}

// Every skin of the catalogue is a whole look of its own: four balls and four icons that load,
// a background, and no two skins alike (tab 1's first five share their balls and differ in
// their background).
TEST(SkinCatalogueTest, EverySkinHasACompleteLookOfItsOwn) {
  std::set<std::string> looks, ballPictures;
  for (const skins::SkinEntry& e : skins::Catalogue()) {
    SCOPED_TRACE(e.name);
    skins::SkinLook look = skins::LookOf(e.name);
    ASSERT_EQ(look.balls.size(), 4u);
    ASSERT_EQ(look.targets.size(), 4u);
    ASSERT_EQ(look.ballColors.size(), 4u);
    static const char* kOrder[4] = {"blue", "green", "red", "yellow"};
    for (int i = 0; i < 4; ++i) {
      EXPECT_NE(look.balls[size_t(i)].find(kOrder[i]), std::string::npos) << "models sort blue, green, red, yellow";
      EXPECT_GT(engine::Resources::LoadSprite(look.balls[size_t(i)]).width, 0);
      EXPECT_GT(engine::Resources::LoadSprite(look.targets[size_t(i)]).width, 0);
    }
    if (!look.bgImage.empty()) {
      EXPECT_GT(engine::Resources::LoadSprite(look.bgImage).width, 0);
    }
    EXPECT_TRUE(looks.insert(skins::AssetFolderOf(e.name) + "|" + look.bgImage + "|" +
                             std::to_string(look.bgColor.r) + std::to_string(look.bgColor.g)).second);
    std::ifstream in(engine::Resources::FindFile(look.balls[0], {".png"}), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ballPictures.insert(bytes);
  }
  EXPECT_EQ(ballPictures.size(), 21u) << "one ball set per asset folder, each drawn differently";
}

TEST_F(SkinShopTest, AFreshInstallSelectsTheFirstSkinWithoutCountingAChange) {
  OpenShop();
  EXPECT_EQ(Stored("P1_Skin0"), "2");
  EXPECT_EQ(Shown("P1_Skin0"), "check");
  for (const skins::SkinEntry& e : skins::Catalogue()) {
    if (e.name == "P1_Skin0") continue;
    EXPECT_EQ(Stored(e.name), "-") << e.name;
    EXPECT_EQ(Shown(e.name), "buy") << e.name;
  }
  EXPECT_EQ(SkinChanges(), 0);
  ASSERT_TRUE(engine::Inspect::Sections().count("skin"));
  EXPECT_EQ(engine::Inspect::Sections().at("skin")(), "\"P1_Skin0\"");
}

TEST_F(SkinShopTest, BuyingTakesThePriceAndSelectsOrChangesNothing) {
  struct Case {
    const char* what;
    double coins;
    const char* skin;
    const char* tapOn;  // the buy button, or the card itself
    bool bought;
    double left;
  } cases[] = {
      {"600 coins buy a 500-coin skin", 600, "P2_Skin3", "buy", true, 100},
      {"exactly the price", 250, "P1_Skin5", "buy", true, 0},
      {"the card itself buys too", 900, "P3_Skin2", "", true, 100},
      {"499 coins for a 500-coin skin", 499, "P2_Skin3", "buy", false, 499},
      {"nothing for the dearest tab", 0, "P3_Skin0", "buy", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Wipe();
    OpenShop({{"MoneyCount", std::to_string(c.coins)}});
    Tap(c.skin, c.tapOn);
    EXPECT_DOUBLE_EQ(Coins(), c.left);
    EXPECT_DOUBLE_EQ(CurrencyManager::instance()->GetMoneyCount(), c.left);
    if (c.bought) {
      EXPECT_EQ(Stored(c.skin), "2");
      EXPECT_EQ(Stored("P1_Skin0"), "1");
      EXPECT_EQ(Shown(c.skin), "check");
      EXPECT_EQ(Shown("P1_Skin0"), "Comfirm");
      EXPECT_EQ(SkinChanges(), 1);
      EXPECT_EQ(SkinSwitch::instance->SelectName, c.skin);
      EXPECT_TRUE(engine::Inspect::Toasts().empty());
    } else {
      EXPECT_EQ(Stored(c.skin), "-");
      EXPECT_EQ(Stored("P1_Skin0"), "2");
      EXPECT_EQ(Shown(c.skin), "buy");
      EXPECT_EQ(SkinChanges(), 0);
      EXPECT_EQ(SkinSwitch::instance->SelectName, "P1_Skin0");
      EXPECT_EQ(engine::Inspect::Toasts(), std::vector<std::string>{"There is no money to buy"});
    }
    engine::Inspect::ClearToasts();
  }
}

TEST_F(SkinShopTest, ChoosingAnOwnedSkinAgainIsFreeAndCounted) {
  OpenShop({{"MoneyCount", "1000"}});
  Tap("P2_Skin3", "buy");
  ASSERT_DOUBLE_EQ(Coins(), 500);
  Tap("P1_Skin0", "Comfirm");
  EXPECT_DOUBLE_EQ(Coins(), 500);
  EXPECT_EQ(Stored("P1_Skin0"), "2");
  EXPECT_EQ(Stored("P2_Skin3"), "1");
  EXPECT_EQ(Shown("P2_Skin3"), "Comfirm");
  EXPECT_EQ(SkinChanges(), 2);
  // Tapping the selected card changes and counts nothing; an owned card selects.
  Tap("P1_Skin0", "");
  EXPECT_EQ(Stored("P1_Skin0"), "2");
  EXPECT_EQ(SkinChanges(), 2);
  Tap("P2_Skin3", "");
  EXPECT_EQ(Stored("P2_Skin3"), "2");
  EXPECT_EQ(Stored("P1_Skin0"), "1");
  EXPECT_DOUBLE_EQ(Coins(), 500);
  EXPECT_EQ(SkinChanges(), 3);
}

TEST_F(SkinShopTest, TabsShowTheirPageAndRaiseTheirButton) {
  OpenShop();
  SkinView* v = shop_->skinView;
  ASSERT_EQ(v->GetBtnlist().size(), 3u);
  EXPECT_EQ(v->ShownTab(), 0);
  for (int t : {1, 2, 0}) {
    SCOPED_TRACE(t);
    GameObject* btn = v->GetBtnlist()[size_t(t)]->gameObject();
    EXPECT_EQ(btn->name(), "Tab" + std::to_string(t + 1));
    btn->GetComponent<engine::Button>()->Click();
    Frames(1);
    EXPECT_EQ(v->ShownTab(), t);
    for (int o = 0; o < 3; ++o) EXPECT_EQ(v->Pagelist[size_t(o)]->activeSelf(), o == t) << o;
    EXPECT_EQ(btn->transform().GetSiblingIndex(), 2);
    EXPECT_EQ(btn->GetComponent<engine::Image>()->sprite, v->BtnSprites[0]);
    for (int o = 0; o < 3; ++o)
      if (o != t) {
        EXPECT_EQ(v->GetBtnlist()[size_t(o)]->gameObject()->GetComponent<engine::Image>()->sprite, v->BtnSprites[1]);
      }
  }
}

// What the board draws: the models, icons and background of the skin stored as selected,
// also when the game opens straight into a level after a restart.
TEST_F(SkinShopTest, TheSelectionSurvivesARestartAndReachesTheBoard) {
  OpenShop({{"MoneyCount", "600"}});
  Tap("P2_Skin3", "buy");
  Start(1, {{"Level", "2"}});
  Frames(5);
  auto* cfg = AssetConfig::instance();
  ASSERT_TRUE(cfg && cfg->Ready());
  skins::SkinLook look = skins::LookOf("P2_Skin3");
  for (int i = 0; i < 4; ++i) {
    GameObject* model = cfg->CubePrefabDic.at(static_cast<CubeColor>(i));
    auto* mesh = model->FindChild("_Cube")->GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(mesh->material().texture.path, look.balls[size_t(i)]) << i;
  }
  EXPECT_EQ(cfg->BallTargetUISpriteDic.at("e_red").path, look.targets[2]);
  auto* bg = GameObject::Find("GameBG")->GetComponentInChildren<engine::Image>(true);
  EXPECT_EQ(bg->sprite.path, look.bgImage);
  EXPECT_EQ(engine::Inspect::Sections().at("skin")(), "\"P2_Skin3\"");

  // Back in the shop after the restart: the bought skin is still the one selected.
  OpenShop();
  EXPECT_EQ(Shown("P2_Skin3"), "check");
  EXPECT_EQ(Shown("P1_Skin0"), "Comfirm");
  EXPECT_DOUBLE_EQ(Coins(), 100);
}

// Plain backgrounds: white is drawn in an opaque grey, black turns the chain lines white; the
// board shows both, and a chain drawn on it takes the line colour.
TEST_F(SkinShopTest, PlainBackgroundsGreyWhiteAndLightenTheLine) {
  struct Case {
    const char* skin;
    engine::Color board;
    bool whiteLine;
  } cases[] = {
      {"P1_Skin4", SkinSwitch::kWhiteBackground, false},
      {"P3_Skin1", {0, 0, 0, 1}, true},
  };
  gamescenetest::TempAssets assets;
  // The top row's three reds make a chain.
  assets.WriteLevel(2, gamescenetest::LevelJson({"rrrb", "gbyg", "bygy"}, 5, {{"e_red", 3}}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skin);
    Wipe();
    OpenShop({{"MoneyCount", "800"}});
    Tap(c.skin, "buy");
    SkinSwitch* s = SkinSwitch::instance.get();
    EXPECT_FALSE(s->BGImage);
    EXPECT_EQ(s->BGColor, c.board);
    EXPECT_EQ(s->BGColor.a, 1.f);
    EXPECT_EQ(s->_whileLine, c.whiteLine);

    Launch(1, {{"Level", "2"}}, assets.dir());
    for (int i = 0; i < 1200 && !engine::Inspect::settled()(); ++i) Frames(1);
    auto* bg = GameObject::Find("GameBG")->GetComponentInChildren<engine::Image>(true);
    EXPECT_FALSE(bg->sprite);
    EXPECT_EQ(bg->color, c.board);
    auto cell = [](int col) { return *engine::Inspect::cellScreen()(col, 2); };
    engine::Input::FeedPointerDown(cell(0));
    Frames(2);
    engine::Input::FeedPointerMove(cell(1));
    Frames(3);
    ASSERT_FALSE(GameControl::instance()->Linelist.empty());
    auto* line = GameControl::instance()->Linelist.back()->GetComponent<engine::LineRenderer>();
    EXPECT_EQ(line->startColor, c.whiteLine ? engine::Color::white() : GetBallDisplayColor(CubeColor::Red));
    engine::Input::FeedPointerUp(cell(1));
    Frames(1);
  }
}

}  // namespace
