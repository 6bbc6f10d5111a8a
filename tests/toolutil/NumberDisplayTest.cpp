// The odometer, the rolling labels with the money format, and digit-string arithmetic.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../platform/EngineTestUtil.h"
#include "platform/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "toolutil/JumpingNumberTextComponent.h"
#include "toolutil/RollValue.h"
#include "toolutil/StringOperation.h"

using engine::GameObject;
using engine::Text;

namespace {

// ---- odometer ----

class OdometerTest : public enginetest::WorldTest {
 protected:
  // Place i holds the digit of weight 10^i, so index 0 is the units and three places can show 0 to
  // 999.
  static constexpr int kPlaces = 3;
  static constexpr float kDigitHeight = 80;
  void SetUp() override {
    WorldTest::SetUp();
    GameObject* row = GameObject::Create("Row");
    // The row is switched on only after both lists are full, so the component becomes active with
    // all its digit widgets in place.
    row->SetActive(false);
    row->AddComponent<engine::RectTransform>();
    odo = row->AddComponent<JumpingNumberTextComponent>();
    for (int i = 0; i < kPlaces; ++i) {
      // Each place gets two widgets at the same spot, one for the digit being shown and one for
      // the digit that is rolling in or out.
      for (auto* list : {&odo->_numbers, &odo->_unactiveNumbers}) {
        GameObject* g = GameObject::Create("Digit", row);
        auto* rt = g->AddComponent<engine::RectTransform>();
        rt->sizeDelta = {50, kDigitHeight};
        // Higher places sit further left: x is 0 for the units, -60 for the tens and -120 for the
        // hundreds.
        rt->anchoredPosition = {-60.f * i, 0};
        list->emplace_back(g->AddComponent<Text>());
      }
    }
    row->SetActive(true);
  }
  // The digits as shown, most significant first.
  std::string Shown() const {
    std::string s;
    // Walks from the highest index down because the units are stored first; 5 on three places
    // reads "005".
    for (int i = kPlaces - 1; i >= 0; --i) s += odo->_numbers[i]->text;
    return s;
  }
  JumpingNumberTextComponent* odo = nullptr;
};

TEST_F(OdometerTest, StepsAreTheDifferenceOverThirtyTicks) {
  // The step is the difference divided by 30, rounded away from zero. 0->61 gives 61/30, so 3 per
  // tick; 20 ticks reach 60 and the 21st stops at 61 instead of 63. 0->5 would give less than 1
  // and uses 1, so it ends after 5 ticks. 7->7 takes no tick but must still report completion
  // once.
  struct Case { int from, to, speed, steps; };
  // 1.5 s in ticks of 0.05 s: 30 ticks; a step never rounds to 0.
  for (Case c : {Case{100, 40, -2, 30}, Case{0, 5, 1, 5}, Case{0, 61, 3, 21}, Case{0, 60, 2, 30},
                 Case{7, 7, -1, 0}}) {
    engine::World::Get().Step(enginetest::kDt);
    int completions = 0, ticks = 0;
    // Set anew for each case because the lambda refers to the counter of this iteration.
    odo->OnComplete = [&] { ++completions; };
    odo->Change(c.from, c.to);
    EXPECT_EQ(odo->speed(), c.speed) << c.from << "->" << c.to;
    // The limit of 100 ticks turns a change that does not end into a failed expectation instead of
    // a hang.
    while (odo->isJumping() && ticks < 100) {
      Run(0.05f);
      ++ticks;
    }
    EXPECT_EQ(odo->curNumber(), c.to);
    EXPECT_EQ(ticks, c.steps) << c.from << "->" << c.to;
    EXPECT_EQ(completions, 1);
    Run(0.1f);  // the last digits finish rolling
    char want[8];
    std::snprintf(want, sizeof want, "%03d", c.to);
    EXPECT_EQ(Shown(), want);
  }
}

TEST_F(OdometerTest, DigitsRollInFromTheSideOfTheChangeAndUnchangedOnesStay) {
  // Puts known digits on the row first, so that the single tick below changes exactly two of them.
  odo->SetNumber(140, false);
  // Counting down: incoming digits come from above.
  odo->Change(140, 130);
  Run(0.05f);  // first tick: 140 -> 139
  ASSERT_EQ(odo->curNumber(), 139);
  // Units and tens change; their new widgets started above the row and slide down to it.
  EXPECT_EQ(odo->_numbers[0]->text, "9");
  // The two lists have traded widgets for this place: _numbers now holds the incoming digit and
  // _unactiveNumbers the outgoing one.
  EXPECT_EQ(odo->_unactiveNumbers[0]->text, "0");
  EXPECT_GT(odo->_numbers[0]->rectTransform()->anchoredPosition.y, 0.f) << "still on its way in";
  EXPECT_EQ(odo->_numbers[2]->text, "1");
  EXPECT_EQ(odo->_numbers[2]->rectTransform()->anchoredPosition.y, 0.f) << "the hundreds do not move";
  Step(2);  // the roll takes one tick (0.05 s); the next tick has not come yet
  ASSERT_EQ(odo->curNumber(), 139);
  EXPECT_FLOAT_EQ(odo->_numbers[0]->rectTransform()->anchoredPosition.y, 0.f);
  EXPECT_FLOAT_EQ(odo->_unactiveNumbers[0]->rectTransform()->anchoredPosition.y, -kDigitHeight)
      << "the old digit left downwards";
}

TEST_F(OdometerTest, ChangingFurtherTheSameWayKeepsTheStartAndTheCurrentValue) {
  // 40/30 rounds up to 2 per tick, so half a second, about ten ticks, leaves the value near 20,
  // well inside the range asserted below.
  odo->Change(0, 40);
  Run(0.5f);
  const int mid = odo->curNumber();
  ASSERT_GT(mid, 0);
  ASSERT_LT(mid, 40);
  // The first argument does not reset the value while a change in the same direction is running.
  // The difference is taken from the original start, 100 - 0, and 100/30 rounds up to the new step
  // of 4.
  odo->Change(40, 100);
  EXPECT_EQ(odo->curNumber(), mid);
  EXPECT_FLOAT_EQ(odo->different(), 100.f) << "the change still counts from 0";
  EXPECT_EQ(odo->speed(), 4);
  odo->number(10);  // the other way: a fresh change from where it is
  EXPECT_EQ(odo->curNumber(), mid);
  // Turning round makes the current value the new start, so the difference is negative here; from
  // 20 it would be -10.
  EXPECT_FLOAT_EQ(odo->different(), 10.f - mid);
  Run(2.f);
  EXPECT_EQ(odo->curNumber(), 10);
}

// ---- rolling labels and the money format ----

TEST(RollValueFormat, MoneyWithAndWithoutUnits) {
  // The unit follows the magnitude, not the sign: 99999 stays plain, 100000 is divided by 10,000
  // (万), and 1234567890 by 100,000,000 (亿). 500000000 still reads in 万, so reaching 亿 takes more
  // than one whole 亿. With radix false the number is printed without a unit whatever its size.
  struct Case { float num; bool radix; const char* want; };
  for (Case c : {Case{123456, true, "12.35万"}, Case{1234567890.f, true, "12.35亿"},
                 Case{99999, true, "99999.00"}, Case{100000, true, "10.00万"},
                 Case{500000000.f, true, "50000.00万"}, Case{-5, true, "-5.00"},
                 Case{-123456, true, "-12.35万"}, Case{123456, false, "123456.00"},
                 Case{0, false, "0.00"}, Case{2.5f, false, "2.50"}})
    EXPECT_EQ(RollValue::formatMoney(c.num, 0, false, c.radix), c.want) << c.num;
}

class RollValueTest : public enginetest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    GameObject* host = GameObject::Create("Roll");
    // As with the odometer row, the host stays inactive until both label objects are assigned to
    // the component.
    host->SetActive(false);
    for (auto* slot : {&lab0, &lab1}) {
      GameObject* g = GameObject::Create("Lab", host);
      *slot = g->AddComponent<Text>();
    }
    rv = host->AddComponent<RollValue>();
    rv->lab_value = lab0->gameObject();
    rv->lab_value2 = lab1->gameObject();
    host->SetActive(true);
  }
  RollValue* rv = nullptr;
  Text* lab0 = nullptr;
  Text* lab1 = nullptr;
};

TEST_F(RollValueTest, FirstRunRollsTheFirstLabelToAHundredInASecond) {
  // No value is added here; the component begins the roll to 100 by itself.
  Step();
  Run(0.5f);
  const float shown = std::stof(lab0->text);
  // The band around the halfway value of 50 is wide, so the check depends on neither the exact
  // frame times nor a strictly even count.
  EXPECT_GT(shown, 30.f);
  EXPECT_LT(shown, 70.f);
  Run(0.55f);
  EXPECT_EQ(lab0->text, "100.00");
  EXPECT_FALSE(RollValue::tagDate0.isRolling);
}

TEST_F(RollValueTest, AddingWhileRollingRetargetsFromWhereTheLabelIs) {
  rv->setPrefix("$");
  // tagDate1 is static and outlives a single test, and addValue adds to endValue, so the target is
  // set to 0 first. The two adds then give 0 + 50 + 100 = 150.
  RollValue::tagDate1.endValue = 0;
  rv->addValue(RollValue::tagDate1, 50, true, 1000);
  Run(0.5f);
  // tempValue is the number the label has reached; the second add must continue from it, or the
  // label would jump.
  const float at = RollValue::tagDate1.tempValue;
  rv->addValue(RollValue::tagDate1, 100, true, 1000);
  EXPECT_FLOAT_EQ(RollValue::tagDate1.startValue, at);
  EXPECT_FLOAT_EQ(RollValue::tagDate1.endValue, 150);
  // This is 1.1 s after the first add but only 0.6 s after the second, so a roll that kept its old
  // start time would have ended.
  Run(0.6f);
  EXPECT_TRUE(RollValue::tagDate1.isRolling) << "timing restarted at the second add";
  Run(0.5f);
  EXPECT_EQ(lab1->text, "$150.00");
}

TEST_F(RollValueTest, OneLabelFinishingLeavesTheOtherRolling) {
  Step();  // tagDate0 starts its roll to 100 over 1 s
  Run(0.5f);
  rv->addValue(RollValue::tagDate1, 80, true, 1000);
  // The first roll is now 1.05 s old and done, while the second is 0.55 s into its own second.
  Run(0.55f);
  EXPECT_EQ(lab0->text, "100.00");
  ASSERT_TRUE(RollValue::tagDate1.isRolling);
  const std::string mid = lab1->text;
  Run(0.2f);
  EXPECT_NE(lab1->text, mid) << "the second label keeps counting";
  Run(0.5f);
  EXPECT_EQ(lab1->text, "80.00");
}

// ---- digit strings ----

TEST(StringOperationTest, ArithmeticTable) {
  // The columns are the sum, the difference and the product of a and b. Leading zeros in an
  // operand do not reach the result ("007" and "10" give "17"), a negative difference carries a
  // minus sign, and the 30-digit row is too large for any built-in integer, so it needs real
  // digit-by-digit work.
  struct Case { const char* a; const char* b; const char* add; const char* sub; const char* mut; };
  for (Case c : {Case{"999", "1", "1000", "998", "999"}, Case{"100", "99", "199", "1", "9900"},
                 Case{"99", "100", "199", "-1", "9900"}, Case{"99", "99", "198", "0", "9801"},
                 Case{"0", "5", "5", "-5", "0"}, Case{"007", "10", "17", "-3", "70"},
                 Case{"0", "0", "0", "0", "0"},
                 Case{"123456789012345678901234567890", "987654321098765432109876543210",
                      "1111111110111111111011111111100", "-864197532086419753208641975320",
                      "121932631137021795226185032733622923332237463801111263526900"}}) {
    EXPECT_EQ(StringOperation::Add(c.a, c.b), c.add) << c.a << "+" << c.b;
    EXPECT_EQ(StringOperation::Sub(c.a, c.b), c.sub) << c.a << "-" << c.b;
    EXPECT_EQ(StringOperation::Mut(c.a, c.b), c.mut) << c.a << "*" << c.b;
  }
}

TEST(StringOperationTest, DivisionTable) {
  using Q = StringOperation::Quotient;
  // The wanted pair is quotient, then remainder. 1005/5 checks that the zero inside 201 is kept,
  // 4/5 that a smaller dividend becomes the remainder, and 99999/00333 that a padded divisor
  // counts as 333: 300 * 333 = 99900, remainder 99.
  struct Case { const char* a; const char* b; Q want; };
  for (Case c : {Case{"123456", "5", {"24691", "1"}}, Case{"1005", "5", {"201", "0"}},
                 Case{"4", "5", {"0", "4"}}, Case{"0", "7", {"0", "0"}},
                 Case{"100000000000000000000", "7", {"14285714285714285714", "2"}},
                 Case{"99999", "00333", {"300", "99"}}})
    EXPECT_EQ(StringOperation::Des(c.a, c.b), c.want) << c.a << "/" << c.b;
}

TEST(StringOperationTest, NonDigitsAndDivisionByZeroAreRefused) {
  // A sign is refused too, so a negative result of Sub cannot be fed back in as an operand. The
  // bad string is the left operand for Add and Mut and the right one for Sub and Des.
  for (const char* bad : {"", "12a", "-5", " 1", "1.5", "+3"}) {
    EXPECT_EQ(StringOperation::Add(bad, "1"), std::nullopt) << '"' << bad << '"';
    EXPECT_EQ(StringOperation::Sub("1", bad), std::nullopt) << '"' << bad << '"';
    EXPECT_EQ(StringOperation::Mut(bad, "2"), std::nullopt) << '"' << bad << '"';
    EXPECT_EQ(StringOperation::Des("10", bad), std::nullopt) << '"' << bad << '"';
  }
  EXPECT_EQ(StringOperation::Des("10", "0"), std::nullopt);
  // Zero is recognised by value, not only as the single character "0".
  EXPECT_EQ(StringOperation::Des("10", "000"), std::nullopt);
}

TEST(StringOperationTest, ComparisonAndPadding) {
  EXPECT_EQ(StringOperation::num1BiggerThanNum2("100", "99"), 1);
  EXPECT_EQ(StringOperation::num1BiggerThanNum2("123", "124"), -1);
  // The comparison is numeric: padding does not count, so "0042" equals "42" and the longer "009"
  // is below "10".
  EXPECT_EQ(StringOperation::num1BiggerThanNum2("0042", "42"), 0);
  EXPECT_EQ(StringOperation::num1BiggerThanNum2("009", "10"), -1);
  // The first string is padded with zeros to the length of the second; RemoveZero leaves one zero
  // when there is nothing else.
  EXPECT_EQ(StringOperation::InitString("7", "1234"), "0007");
  EXPECT_EQ(StringOperation::RemoveZero("000"), "0");
}

}  // namespace
