// The booster buttons on the real game scene: which boosters a level unlocks, the one-time
// introductions, arming and cancelling, and the booster shop.
#include "GameSceneHarness.h"
#include "board/CreateCube.h"
#include "board/GameControl.h"
#include "board/PropsFunc.h"
#include "flow/CurrencyManager.h"
#include "flow/PropsButton.h"
#include "flow/PropsShopPanel.h"
#include "platform/GameObject.h"
#include "platform/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace gamescenetest {
namespace {

using engine::GameObject;
using engine::PlayerPrefs;

// Boots the game scene at a chosen level, presses widgets by their path under GameUI, and checks
// the outcome in what is shown, in the live singletons and in the stored preferences. The helpers
// look objects up afresh on each call and keep no pointers, so they go on working when a test
// boots the scene again inside a loop. A test boots first and lets frames pass or the board settle
// before it taps, because Tap fails on an object that is not active.
class PropsButtonTest : public GameSceneTest {
 protected:
  static PropsButton* Pb() { return PropsButton::instance(); }
  static GameObject* Path(const std::string& p) {
    GameObject* ui = GameObject::Find("GameUI");
    return ui ? ui->FindChild(p) : nullptr;
  }
  // A missing object counts as not shown, so a false result means hidden only when the path is
  // spelled right.
  static bool Shown(const std::string& p) {
    GameObject* g = Path(p);
    return g && g->activeInHierarchy();
  }
  static std::string TextAt(const std::string& p) {
    GameObject* g = Path(p);
    auto* t = g ? g->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  // The click goes straight to the Button component, with no pointer input. A failed ASSERT here
  // leaves only this helper, and the calling test carries on after it.
  static void Tap(const std::string& p) {
    GameObject* g = Path(p);
    ASSERT_NE(g, nullptr) << p;
    ASSERT_TRUE(g->activeInHierarchy()) << p;
    g->GetComponent<engine::Button>()->Click();
  }
};

// These paths are relative to GameUI, which Path() puts in front of them.
const std::string kBomb = "PropsButton/Props/Bomb/AroundDestory_btn";
const std::string kRocket = "PropsButton/Props/Rocket/SameRowColDestory_btn";
const std::string kSwap = "PropsButton/Props/Swap/Swap_btn";
const std::string kIntro = "PropsButton/PropsIntroPanel";
const std::string kShop = "PropsButton/Shop";

TEST_F(PropsButtonTest, LevelsUnlockBoostersAndIntroduceEachOnce) {
  // The levels sit on both sides of the unlock points: 7 and 8 for the bomb, 14 and 15 for the
  // rocket, 24 and 25 for the swap. Level 26 checks that nothing is introduced once the last one
  // is past.
  struct Case {
    int level;
    bool bomb, rocket, swap;
    const char* intro;  // the icon the introduction shows, or null
  } cases[] = {
      {7, false, false, false, nullptr}, {8, true, false, false, "bomb"},
      {14, true, false, false, nullptr}, {15, true, true, false, "rocket"},
      {24, true, true, false, nullptr},  {25, true, true, true, "swap"},
      {26, true, true, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    BootLevel(c.level);
    Frames(2);
    EXPECT_EQ(Shown(kBomb), c.bomb);
    EXPECT_EQ(Shown(kRocket), c.rocket);
    EXPECT_EQ(Shown(kSwap), c.swap);
    EXPECT_EQ(Shown("PropsButton/PropsMask/LockBomb"), !c.bomb);
    EXPECT_EQ(Shown("PropsButton/Props/Single/SingleDestory_btn"), true);
    EXPECT_EQ(Pb()->AroundDestory, c.bomb ? 3 : 0);
    EXPECT_EQ(PlayerPrefs::HasKey("AroundKey"), c.bomb) << "the free boosters are stored on unlock";
    if (c.bomb) {
      EXPECT_EQ(TextAt(kBomb + "/countBG/count"), "3");
    }
    EXPECT_EQ(Shown(kIntro), c.intro != nullptr);
    // The rest of the loop body needs an introduction on screen, so levels such as 7 or 14 end
    // here.
    if (!c.intro) continue;
    EXPECT_TRUE(Shown(kIntro + "/NovicTips/Icon/" + c.intro));
    EXPECT_EQ(TextAt(kIntro + "/NovicTips/Title-New booster!"), "New booster!");
    const PropsButton::Kind* k = nullptr;
    // Finds the booster whose icon name matches the table, to learn which preference key records
    // its introduction. Wrapping the name in std::string makes this compare characters rather than
    // pointers.
    for (GameModel m : {GameModel::Around, GameModel::SameColRow, GameModel::Swap})
      if (std::string(PropsButton::KindOf(m)->icon) == c.intro) k = PropsButton::KindOf(m);
    ASSERT_NE(k, nullptr);
    // The flag is already stored while the panel is still open, before Close is tapped.
    EXPECT_EQ(PlayerPrefs::GetInt(k->flagKey), 1);
    // The level waits for the introduction, and its Play starts it.
    Run(3.f);
    EXPECT_FALSE(GameControl::instance()->GameStart);
    Tap(kIntro + "/NovicTips/Close");
    EXPECT_FALSE(Shown(kIntro));
    ASSERT_TRUE(Settle(10.f));
    // Shown once: the same level again (a retry) starts at once.
    Boot({{"Level", std::to_string(c.level)}, {k->flagKey, "1"}});
    Frames(2);
    EXPECT_FALSE(Shown(kIntro));
    EXPECT_TRUE(Settle(10.f));
  }
}

TEST_F(PropsButtonTest, ArmingShowsTipsAndCancellingChargesNothing) {
  BootLevel(40);
  ASSERT_TRUE(Settle());
  Tap(kRocket);
  EXPECT_EQ(GameControl::instance()->GameModel, GameModel::SameColRow);
  EXPECT_TRUE(Shown("PropsButton/Tips/Icon/rocket"));
  EXPECT_FALSE(Shown("PropsButton/Tips/Icon/bomb"));
  EXPECT_EQ(TextAt("PropsButton/Tips/ContentText"), "Destroy an entire Col + Row");
  Tap("PropsButton/Tips/Close");
  EXPECT_FALSE(Shown("PropsButton/Tips"));
  EXPECT_EQ(GameControl::instance()->GameModel, GameModel::Normal);
  // Arming takes nothing from the stock: after the cancel both the live count and the stored one
  // are still 3.
  EXPECT_EQ(Pb()->SameRowColDestory, 3);
  EXPECT_EQ(PlayerPrefs::GetInt("SameRowColKey"), 3);
  // Taps while the board takes no input are ignored.
  GameControl::instance()->GameStart = false;
  Tap(kBomb);
  EXPECT_EQ(GameControl::instance()->GameModel, GameModel::Normal);
  EXPECT_FALSE(Shown("PropsButton/Tips"));
}

// Only the armed booster's slot wears its ring, the single ball's too (it has no tips panel),
// and the ring goes when the booster is used or cancelled.
TEST_F(PropsButtonTest, TheArmedBoosterWearsARingUntilUsedOrCancelled) {
  BootLevel(40);
  ASSERT_TRUE(Settle());
  // Joins the names of the slots that wear a ring, so two rings at once would read "BombRocket"
  // and fail a comparison with a single name.
  auto ringed = [] {
    std::string on;
    for (const char* slot : {"Single", "Bomb", "Rocket", "Swap"})
      if (Shown(std::string("PropsButton/Props/") + slot + "/Armed")) on += slot;
    return on;
  };
  EXPECT_EQ(ringed(), "");
  Tap("PropsButton/Props/Single/SingleDestory_btn");
  Frames(1);
  EXPECT_EQ(ringed(), "Single");
  // The single ball is still armed here, so this also checks that choosing another booster moves
  // the ring without a cancel in between.
  Tap(kRocket);
  Frames(1);
  EXPECT_EQ(ringed(), "Rocket");
  Tap("PropsButton/Tips/Close");
  Frames(1);
  EXPECT_EQ(ringed(), "");
  Tap("PropsButton/Props/Single/SingleDestory_btn");
  Frames(1);
  engine::GameObject* ball = nullptr;
  // Obstacles are passed over; whichever other ball the table yields first will do.
  for (auto& [obj, rec] : CreateCube::instance()->MappingTable)
    if (rec->gridType != "e_obstruct" && !ball) ball = obj;
  ASSERT_NE(ball, nullptr);
  GameControl::instance()->IsClick = false;
  // Uses the booster by calling its effect on the ball directly, with no touch on the board.
  // Afterwards the mode must be Normal again and the ring gone.
  PropsFunc::instance()->SingleDestory(ball);
  Frames(1);
  EXPECT_EQ(GameControl::instance()->GameModel, GameModel::Normal);
  EXPECT_EQ(ringed(), "");
}

TEST_F(PropsButtonTest, ShopSellsAPackForFiftyCoins) {
  // The price is 50 whatever the pack: 49 coins are one short, 50 are exactly enough and leave 0,
  // and 120 leave 70. The swap row expects three boosters for the same price, the others one.
  struct Case {
    const char* key;
    std::string button;
    const char* icon;
    int pack;
    int coins;
    bool bought;
  } cases[] = {
      {"AroundKey", kBomb, "bomb", 1, 49, false},
      {"AroundKey", kBomb, "bomb", 1, 50, true},
      {"SwapKey", kSwap, "swap", 3, 50, true},
      {"SameRowColKey", kRocket, "rocket", 1, 120, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " with " + std::to_string(c.coins));
    Boot({{"Level", "40"}, {c.key, "0"}});
    ASSERT_TRUE(Settle());
    PlayerPrefs::SetDouble("MoneyCount", c.coins);
    // The coins were written to the preferences after the boot, so the manager has to read them
    // again before the shop opens.
    CurrencyManager::instance()->Reload();
    // Clears old messages, so that a refusal from an earlier case is not taken for one in this
    // case.
    engine::Inspect::ClearToasts();
    // With a stock of zero the button shows its add mark in place of the count.
    EXPECT_TRUE(Shown(c.button + "/add"));
    EXPECT_FALSE(Shown(c.button + "/countBG"));
    Tap(c.button);
    EXPECT_EQ(GameControl::instance()->GameModel, GameModel::Normal) << "none held: nothing armed";
    ASSERT_TRUE(Shown(kShop));
    EXPECT_TRUE(Shown(kShop + "/Panel/Icon/" + std::string(c.icon)));
    EXPECT_EQ(TextAt(kShop + "/Panel/Icon/addOne"), "+" + std::to_string(c.pack));
    EXPECT_EQ(TextAt(kShop + "/Panel/MoneyUI/moneyText"), std::to_string(c.coins));
    Run(0.4f);
    Tap(kShop + "/Panel/buy");
    Run(0.5f);
    const auto& toasts = engine::Inspect::Toasts();
    const bool toasted = std::find(toasts.begin(), toasts.end(), "There is no money to buy") != toasts.end();
    EXPECT_EQ(toasted, !c.bought);
    // A refused purchase leaves the shop open, with stock and coins as they were; a successful one
    // closes it.
    EXPECT_EQ(Shown(kShop), !c.bought);
    EXPECT_EQ(PlayerPrefs::GetInt(c.key), c.bought ? c.pack : 0);
    EXPECT_DOUBLE_EQ(PlayerPrefs::GetDouble("MoneyCount"), c.bought ? c.coins - 50 : c.coins);
    if (c.bought) {
      EXPECT_EQ(TextAt(c.button + "/countBG/count"), std::to_string(c.pack));
    }
  }
}

// Needs no scene, since these are static functions: whole amounts print without a decimal point,
// and 12.5 keeps its fraction.
TEST(PropsShopPanelText, MoneyLineReadsLikeAFloat) {
  EXPECT_EQ(PropsShopPanel::MoneyText(150), "150");
  EXPECT_EQ(PropsShopPanel::MoneyText(12.5), "12.5");
  EXPECT_EQ(PropsShopPanel::MoneyText(0), "0");
  EXPECT_EQ(PropsShopPanel::AdPosition(GameModel::Swap), "Props:Swap");
}

}  // namespace
}  // namespace gamescenetest
