// The game scene's coin line: coins credited before they fly, the count-up, spends followed.
#include "PanelHarness.h"
#include "flow/CurrencyManager.h"
#include "flow/MoneyDisplay.h"
#include "platform/ui/Graphic.h"

namespace paneltest {
namespace {

class MoneyDisplayTest : public PanelTest {
 protected:
  MoneyDisplay* Line() { return Find("GameUI/Money")->GetComponent<MoneyDisplay>(); }
  std::string Text() { return Line()->MoneyText->text; }
  void StartWith(double coins) {
    StartLevel(4, 5);
    PlayerPrefs::SetDouble("MoneyCount", coins);
    CurrencyManager::instance()->Reload();
    Frames(1);
  }
};

TEST_F(MoneyDisplayTest, FlyingCoinsAreCreditedBeforeTheyFlySoLeavingLosesNone) {
  StartWith(150);
  EXPECT_EQ(Text(), "150");
  Line()->GoldFly(50);
  // In the wallet and the store at once; the line waits for the coins to arrive.
  EXPECT_EQ(CurrencyManager::instance()->GetMoneyCount(), 200);
  EXPECT_EQ(PlayerPrefs::GetDouble("MoneyCount", -1), 200);
  Run(0.5f);
  EXPECT_EQ(Text(), "150");
  // Leaving mid-flight: the flight's end never comes, the coins stay.
  engine::World::Get().LoadScene(0);
  Frames(2);
  EXPECT_EQ(engine::World::Get().activeScene(), 0);
  EXPECT_EQ(PlayerPrefs::GetDouble("MoneyCount", -1), 200);
}

TEST_F(MoneyDisplayTest, CountUpStepsEveryCoinUpToAThousandThenShowsAtOnce) {
  struct Case { double add; int steps; std::string end; };
  const Case cases[] = {{50, 50, "150"}, {5000, 1, "5100"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.add);
    StartWith(100);
    std::string last = Text();
    Line()->PlayMoneyAnim(c.add);
    int changes = Text() != last ? 1 : 0;
    last = Text();
    float t = 0, endAt = -1;
    for (int f = 0; f < 240; ++f) {
      Frames(1);
      t += kDt;
      if (Text() != last) {
        ++changes;
        last = Text();
        if (last == c.end) endAt = t;
      }
    }
    EXPECT_EQ(changes, c.steps);
    EXPECT_EQ(Text(), c.end);
    if (c.steps > 1) {
      EXPECT_NEAR(endAt, 1.5f, 0.2f) << "about 1.5 s whatever the amount (steps wait whole frames)";
    }
  }
}

TEST_F(MoneyDisplayTest, TheLineFollowsASpendFromAnywhere) {
  StartWith(120);
  ASSERT_TRUE(CurrencyManager::instance()->SubMoneyCount(100));
  Frames(1);
  EXPECT_EQ(Text(), "20");
  EXPECT_EQ(MoneyDisplay::FormatCoins(0.5), "0.5");
  EXPECT_EQ(MoneyDisplay::FormatCoins(9007199254740992.0), "9007199254740992");
}

}  // namespace
}  // namespace paneltest
