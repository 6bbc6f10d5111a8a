// Coins and hearts as the store sees them, across the instances that each scene makes anew.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "../platform/EngineTestUtil.h"
#include "flow/CurrencyManager.h"
#include "flow/MS_Manager.h"
#include "platform/Clock.h"
#include "platform/PlayerPrefs.h"
#include "toolutil/LocalData.h"

using engine::Clock;
using engine::PlayerPrefs;

namespace {

class WalletHeartsTest : public enginetest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    PlayerPrefs::UseMemory();
    Clock::SetFixedUtc(kT0);
  }
  void TearDown() override {
    Clock::UseRealTime();
    WorldTest::TearDown();
  }
  static constexpr int64_t kT0 = 1'800'000'000;
  const std::string stampKey = "HeartCountDownStamp";
};

TEST_F(WalletHeartsTest, SpendingIsAllOrNothing) {
  struct Case {
    double held, price;
    bool ok;
    double left;
  } cases[] = {
      {100, 100, true, 0},    // exactly what is held
      {99, 100, false, 99},   // one short: nothing changes
      {49, 50, false, 49},    {50, 50, true, 0},
      {600, 500, true, 100},  {10, -5, false, 10},  // a negative price would hand out coins
      {10, std::numeric_limits<double>::quiet_NaN(), false, 10},
  };
  for (const Case& c : cases) {
    PlayerPrefs::SetDouble(LocalData::MoneyCount, c.held);
    auto* cm = CurrencyManager::instance();
    cm->Reload();
    EXPECT_EQ(cm->SubMoneyCount(c.price), c.ok) << c.held << " - " << c.price;
    EXPECT_EQ(cm->GetMoneyCount(), c.left);
    EXPECT_EQ(PlayerPrefs::GetDouble(LocalData::MoneyCount), c.left);
  }
}

TEST_F(WalletHeartsTest, LargeAmountsStayExactAndOldFloatSavesRead) {
  // A save written through the float kind reads the same.
  PlayerPrefs::SetFloat(LocalData::MoneyCount, 150.f);
  auto* cm = CurrencyManager::instance();
  cm->Reload();
  EXPECT_EQ(cm->GetMoneyCount(), 150.0);
  // Past 2^24 a float would drop the odd coin.
  cm->AddMoneyCount(16'777'216.0);
  cm->AddMoneyCount(1.0);
  EXPECT_TRUE(cm->SubMoneyCount(50.0));
  EXPECT_EQ(cm->GetMoneyCount(), 16'777'216.0 + 150 + 1 - 50);
  cm->AddMoneyCount(std::numeric_limits<double>::infinity());
  EXPECT_EQ(cm->GetMoneyCount(), 16'777'216.0 + 101);

  // The file keeps the whole amount too, not a float's worth of it.
  std::string tmpl = (std::filesystem::temp_directory_path() / "orblink-wallet-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  ASSERT_TRUE(PlayerPrefs::Open(tmpl));
  PlayerPrefs::SetDouble(LocalData::MoneyCount, cm->GetMoneyCount());
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(tmpl));

  // A new scene's instance reads what the last one stored.
  engine::World::Get().Reset();
  EXPECT_EQ(CurrencyManager::instance()->GetMoneyCount(), 16'777'216.0 + 101);
  PlayerPrefs::UseMemory();
  std::filesystem::remove_all(tmpl);
}

TEST_F(WalletHeartsTest, TakingHeartsStartsOneCountdown) {
  auto* ms = MS_Manager::instance();
  EXPECT_EQ(ms->HeartCount(), 5);  // fresh install
  EXPECT_EQ(ms->CountdownText(), "Full");

  ms->SubHeart();
  EXPECT_EQ(ms->HeartCount(), 4);
  EXPECT_EQ(PlayerPrefs::GetString(stampKey), std::to_string(kT0));
  EXPECT_EQ(ms->CountdownText(), "30:00");

  // A second loss 10 minutes later keeps the first stamp: about 20 minutes to go.
  Clock::Advance(600);
  ms->SubHeart();
  EXPECT_EQ(ms->HeartCount(), 3);
  EXPECT_EQ(PlayerPrefs::GetString(stampKey), std::to_string(kT0));
  EXPECT_EQ(ms->CountdownText(), "20:00");

  // At 0 hearts nothing more is taken.
  PlayerPrefs::SetInt(LocalData::HeartCount, 0);
  ms->SubHeart();
  EXPECT_EQ(ms->HeartCount(), 0);
}

TEST_F(WalletHeartsTest, ElapsedTimeRefillsOneHeartPerHalfHourUpToFive) {
  auto* ms = MS_Manager::instance();
  struct Case {
    int hearts;
    int64_t away;  // seconds since the stamp
    int heartsAfter;
    const char* text;
  } cases[] = {
      {4, 0, 4, "30:00"},        {4, 1, 4, "29:59"},    {4, 1799, 4, "00:01"},
      {4, 1800, 5, "Full"},      {2, 1800, 3, "30:00"},  {2, 2700, 3, "15:00"},
      {2, 3 * 3600, 5, "Full"},  // away three hours with 2 hearts
      {0, 3600 + 60, 2, "29:00"},
  };
  for (const Case& c : cases) {
    PlayerPrefs::SetInt(LocalData::HeartCount, c.hearts);
    PlayerPrefs::SetString(stampKey, std::to_string(kT0));
    Clock::SetFixedUtc(kT0 + c.away);
    ms->ApplyRefill();
    EXPECT_EQ(ms->HeartCount(), c.heartsAfter) << c.hearts << " hearts, away " << c.away;
    EXPECT_EQ(ms->CountdownText(), c.text) << c.hearts << " hearts, away " << c.away;
    if (c.heartsAfter >= 5) {
      EXPECT_FALSE(PlayerPrefs::HasKey(stampKey));
    }
  }
  // The stamp moves on by whole half hours, not to the moment of the grant.
  PlayerPrefs::SetInt(LocalData::HeartCount, 2);
  PlayerPrefs::SetString(stampKey, std::to_string(kT0));
  Clock::SetFixedUtc(kT0 + 2700);
  EXPECT_EQ(ms->ApplyRefill(), 1);
  EXPECT_EQ(PlayerPrefs::GetString(stampKey), std::to_string(kT0 + 1800));
}

TEST_F(WalletHeartsTest, ClockSetBackNeverShowsALongerWait) {
  auto* ms = MS_Manager::instance();
  PlayerPrefs::SetInt(LocalData::HeartCount, 3);
  PlayerPrefs::SetString(stampKey, std::to_string(kT0 + 5 * 3600));  // five hours ahead
  EXPECT_EQ(ms->CountdownText(), "30:00");
  EXPECT_EQ(ms->ApplyRefill(), 0);
  EXPECT_EQ(PlayerPrefs::GetString(stampKey), std::to_string(kT0));
  Clock::Advance(1800);
  EXPECT_EQ(ms->ApplyRefill(), 1);
  // An unreadable stamp restarts the half hour from now instead of paying out at once.
  PlayerPrefs::SetString(stampKey, "garbage");
  EXPECT_EQ(ms->ApplyRefill(), 0);
  EXPECT_EQ(ms->HeartCount(), 4);
}

TEST_F(WalletHeartsTest, AddingHeartsRaisesTheRefreshAndTakingFromFullRestartsTheClock) {
  auto* ms = MS_Manager::instance();
  int raised = 0;
  MS_Manager::UpdateHeartUI_del = [&] { ++raised; };
  PlayerPrefs::SetInt(LocalData::HeartCount, 4);
  ms->AddHeart(5);  // bought with coins: past the refill cap
  EXPECT_EQ(ms->HeartCount(), 9);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(ms->CountdownText(), "Full");
  MS_Manager::UpdateHeartUI_del = nullptr;

  // Hearts bought up to full while a stamp is still stored: the next loss counts from now.
  PlayerPrefs::SetInt(LocalData::HeartCount, 5);
  PlayerPrefs::SetString(stampKey, std::to_string(kT0 - 7200));
  ms->SubHeart();
  EXPECT_EQ(PlayerPrefs::GetString(stampKey), std::to_string(kT0));
  EXPECT_EQ(ms->ApplyRefill(), 0);
  EXPECT_EQ(ms->HeartCount(), 4);
}

}  // namespace
