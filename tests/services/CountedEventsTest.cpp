// Counted events: milestone series of one counter and of a family, the shared record, day
// rollover, markers only for what was sent, level attempts.
#include "platform/PlayerPrefs.h"
#include "services/CAYLevelAy.h"
#include "services/CountedEvents.h"
#include "ServicesFixture.h"

namespace servicestest {
namespace {

namespace CC = Orvane::Analytics::CashOutCheck;
using engine::PlayerPrefs;

// Keeps just the milestone events, in the order sent, so that tests can compare whole sequences
// and positions. rfind with position 0 looks at the start of the name only.
std::vector<std::string> Fly(const std::vector<std::string>& ev) {
  std::vector<std::string> out;
  for (auto& e : ev)
    if (e.rfind("fly_", 0) == 0) out.push_back(e);
  return out;
}

// Of 25 single steps, 1 to 20 and 25 each send an event and 21 to 24 send none, which makes 21
// events.
TEST_F(ServicesTest, OneCounterSendsEachThresholdOnceUpToTwentyThenEveryFifth) {
  auto& prop = CC::PropAEvenAnalytic::Instance();
  for (int i = 0; i < 25; ++i) prop.addTime(1);
  std::vector<std::string> expected;
  // Pads the number to four digits: 7 becomes 0007 and 12 becomes 0012.
  for (int i = 1; i <= 20; ++i) expected.push_back("fly_prop_a_" + std::string(i < 10 ? "000" : "00") + std::to_string(i));
  expected.push_back("fly_prop_a_0025");
  EXPECT_EQ(Fly(Events()), expected);
  // A sent milestone leaves a marker in the saves under the prefix and the event's full name.
  EXPECT_EQ(PlayerPrefs::GetInt("CashOutCheckfly_prop_a_0025"), 1);
  // Bracket gives the highest threshold not above the value: 699 falls to 600, anything past the
  // end stays at the last one, 700, and below the first there is none.
  EXPECT_EQ(prop.Bracket(699).value(), "fly_prop_a_0600");
  EXPECT_EQ(prop.Bracket(5000).value(), "fly_prop_a_0700");
  EXPECT_FALSE(prop.Bracket(0.5).has_value());
}

// The three members share one record, so a step is added once and each member then checks its own
// series against it.
TEST_F(ServicesTest, AFamilyCountsOnceAndEveryMemberChecksTheSharedTotal) {
  CC::RewardAdFamily().addTime(1);
  EXPECT_EQ(Fly(Events()), (std::vector<std::string>{"fly_rv_show_0001", "fly_rv_show_0001_in24hours",
                                                      "fly_rv_show_0001_day"}));
  // The stored record keeps its key and member order and holds one count.
  EXPECT_EQ(PlayerPrefs::GetString("CashOutCheckfly_rv_show_"),
            R"({"totalNum":1.0,"nowNum":1.0,"nowTimeStr":")" + engine::Clock::NowLocal().ToString() + "\"}");
  CC::RewardAdFamily().addTime(1);
  auto fly = Fly(Events());
  // Two steps with three events each, in the order total, first 24 hours, day; index 3 is
  // therefore the second step's total.
  ASSERT_EQ(fly.size(), 6u);
  EXPECT_EQ(fly[3], "fly_rv_show_0002");
  EXPECT_EQ(fly[5], "fly_rv_show_0002_day");

  // A new run reads the stored record once for all three members.
  CC::EvenAnalyticBase::ResetAll();
  // With the objects dropped, the third step can reach 3 only by reading the saved record.
  CC::RewardAdFamily().addTime(1);
  EXPECT_EQ(Fly(Events()).back(), "fly_rv_show_0003_day");
  // Three steps give 3. Had each member added its own, the total would be 9.
  EXPECT_EQ(CC::RewardAdEA::Instance().myData->totalNum, 3);
}

TEST_F(ServicesTest, ADayCountRestartsOnANewDayAndTheFirstDayEnds) {
  CC::InterstitialAdFamily().addTime(1);
  CC::InterstitialAdFamily().addTime(1);
  // 25 hours pass both limits at once: the date has changed and the first 24 hours are over.
  engine::Clock::Advance(25 * 3600);
  CC::InterstitialAdFamily().addTime(1);
  auto fly = Fly(Events());
  // Day three of the total, day one again for the day count, nothing for the first day.
  EXPECT_EQ(fly.back(), "fly_int_show_0001_day");
  // The total goes on to 3 while the day count starts again at 1, and the day's first milestone
  // may be sent again although it was sent the day before.
  EXPECT_EQ(fly[fly.size() - 2], "fly_int_show_0003");
  EXPECT_EQ(CountOf(fly, "fly_int_show_0003_in24hours"), 0);
  EXPECT_EQ(CC::InterstitialAdEA::Instance().myData->nowNum, 1);
}

// The count moves on even while nothing can be sent, so the second step sends milestone 2, and
// milestone 1 is neither sent nor marked.
TEST_F(ServicesTest, AMilestoneIsMarkedOnlyWhenItWasSent) {
  Orvane::Analytics::CData::isOK = false;
  CC::OpenPigEV::Instance().addTime(1);
  EXPECT_FALSE(PlayerPrefs::HasKey("CashOutCheckfly_open_pig_0001"));
  Orvane::Analytics::CData::isOK = true;
  CC::OpenPigEV::Instance().addTime(1);
  EXPECT_EQ(Fly(Events()), (std::vector<std::string>{"fly_open_pig_0002"}));
  EXPECT_TRUE(PlayerPrefs::HasKey("CashOutCheckfly_open_pig_0002"));
}

// A record that does not parse is treated like a missing one, so the step still succeeds and the
// total begins at 1.
TEST_F(ServicesTest, AnUnreadableRecordStartsAgainWithoutFailing) {
  PlayerPrefs::SetString("CashOutCheckfly_open_box_", "{not json");
  EXPECT_TRUE(CC::OpenBoxGitEV::Instance().addTime(1));
  EXPECT_EQ(CC::OpenBoxGitEV::Instance().myData->totalNum, 1);
}

// A start and a restart both count as attempts, and the end event carries the number reached.
TEST_F(ServicesTest, LevelAttemptsAreCountedPerLevelAndPassesOnce) {
  auto& lv = Orvane::Analytics::CAYLevelAy::Instance();
  // The level is padded to eight digits in the key, which gives each level a counter of its own.
  EXPECT_EQ(lv.AttemptKey(0, 7), "OrvaneGameAnalytisc_level_playtimes_00000007");
  lv.LevelStart(0, 12, false);
  lv.LevelStart(0, 12, true);
  EXPECT_EQ(PlayerPrefs::GetInt("OrvaneGameAnalytisc_level_playtimes_00000012"), 2);
  lv.LevelEnd(0, 12, Orvane::Analytics::CAYLevelStatusEnum::Complete);
  auto level = engine::services::EventLog::Last(3);
  EXPECT_EQ(Events("level"), (std::vector<std::string>{"level_start", "level_restart", "level_complete"}));
  auto all = engine::services::EventLog::Last(100);
  bool found = false;
  for (auto& e : all)
    if (e.name == "level_complete") {
      EXPECT_EQ(e.params, R"({"attempt":2,"level":12})");
      found = true;
    }
  EXPECT_TRUE(found);
  // Completing the level counts towards the pass milestones.
  EXPECT_EQ(CountOf(Events(), "fly_game_end_0001"), 1);
  lv.LevelEnd(0, 12, Orvane::Analytics::CAYLevelStatusEnum::Fail);
  // Both ends are logged, but the failed one adds no pass, so the total below stays at 1.
  EXPECT_EQ(CountOf(Events(), "C_Game_Level_End"), 2);
  EXPECT_EQ(CC::GamePassEA::Instance().myData->totalNum, 1);
}

// Unlike a direct addTime, which counts while the sender is off, a level end is dropped whole: no
// event and no pass.
TEST_F(ServicesTest, NothingIsSentOrCountedBeforeTheSenderIsReady) {
  Orvane::Analytics::CData::isOK = false;
  Orvane::Analytics::CAYLevelAy::Instance().LevelEnd(0, 3, Orvane::Analytics::CAYLevelStatusEnum::Complete);
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(CC::GamePassEA::Instance().myData->totalNum, 0);
}

TEST_F(ServicesTest, PlayerRecordIsWrittenOnceAndTellsTheFirstDay) {
  auto& p = Orvane::Ad::GamePlayer::Instance();
  std::string stored = PlayerPrefs::GetString("Halvo_CashGamePlayer");
  EXPECT_EQ(p.player.uuid.size(), 32u);
  Orvane::Ad::GamePlayer::Reset();
  // The reset object finds the stored record and must not write another, or the player would get a
  // new id and a new first day.
  EXPECT_EQ(PlayerPrefs::GetString("Halvo_CashGamePlayer"), stored);
  engine::Clock::Advance(23 * 3600);
  EXPECT_TRUE(Orvane::Ad::GamePlayer::Instance().is24NewPlayer());
  // 23 and 2 hours make 25, just past the 24 in which a player counts as new.
  engine::Clock::Advance(2 * 3600);
  EXPECT_FALSE(Orvane::Ad::GamePlayer::Instance().is24NewPlayer());
  EXPECT_FALSE(Orvane::Ad::GamePlayer::Instance().isTodayNewPlayer());
}

// A stored player record of the wrong shape is replaced by a new one, never a stop at start.
TEST_F(ServicesTest, AnUnreadablePlayerRecordIsMadeAnew) {
  // The records cover a wrong type for the id, a wrong type for the time, and valid JSON that is
  // no object at all.
  for (const char* record : {R"({"uuid":{}})", R"({"uuid":7,"newTimeStr":"2026-12-23 23:53:46"})",
                             R"({"uuid":"5fb813a867fa4faba24460c1c0ed5f09","newTimeStr":[]})", "[1]", "\"x\""}) {
    SCOPED_TRACE(record);
    PlayerPrefs::SetString("Halvo_CashGamePlayer", record);
    // The record is read when the object is created, so the old object has to go before the new
    // text can take effect.
    Orvane::Ad::GamePlayer::Reset();
    EXPECT_EQ(Orvane::Ad::GamePlayer::Instance().player.uuid.size(), 32u);
    // The replacement must be saved too, or the next start would meet the same broken record.
    EXPECT_NE(PlayerPrefs::GetString("Halvo_CashGamePlayer"), record);
  }
  // Drops the object made in the last round so that it does not reach later tests.
  Orvane::Ad::GamePlayer::Reset();
}

}  // namespace
}  // namespace servicestest
