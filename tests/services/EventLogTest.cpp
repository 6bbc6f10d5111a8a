// The local event log: written row by row, readable by `--events` after the game crashed.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/Log.h"
#include "platform/services/EventLog.h"
#include "services/LogUtility.h"
#include "ServicesFixture.h"

namespace servicestest {
namespace {

namespace fs = std::filesystem;
using engine::services::EventLog;

// The crash happens in a forked child, so the test process lives on to read what the child left on
// disk.
TEST(EventLogTest, EventsSurviveACrashOfTheGame) {
  std::string tmpl = (fs::temp_directory_path() / "orblink-events-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    EventLog::Open(tmpl);
    EventLog::Append("analytics", "C_Ad_Rewarded_Reward", R"({"ad_scenes":"MainScene","ad_position":"Chest"})");
    EventLog::Append("social", "C_Ad_Rewarded_Reward");
    EventLog::Append("analytics", "fly_rv_show_0001");
    // abort ends the process by a signal and skips destructors and exit handlers, so rows held
    // back in memory would be lost.
    std::abort();  // no close, no checkpoint
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Makes sure the child died by a signal; after a normal exit the rest would prove nothing about
  // a crash.
  ASSERT_TRUE(WIFSIGNALED(status));
  std::vector<engine::services::LoggedEvent> events;
  std::string error;
  // The limit of 2 picks the newest two of the three rows and returns them oldest first, so the
  // first analytics row is left out.
  ASSERT_TRUE(EventLog::ReadFile(tmpl, 2, events, error)) << error;
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].service, "social");
  EXPECT_EQ(events[1].name, "fly_rv_show_0001");
  // A path that does not exist gives false instead of an empty log.
  EXPECT_FALSE(EventLog::ReadFile(tmpl + "/nothing-here", 5, events, error));
  fs::remove_all(tmpl);
}

// A long headless run (the bot's soak) logs to memory: it keeps the newest events and stays
// bounded, while a log file keeps every event.
TEST(EventLogTest, ALogInMemoryKeepsOnlyTheNewestEvents) {
  std::string tmpl = (fs::temp_directory_path() / "orblink-events-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  // Above the upper bound of 11000 checked below, so the log in memory must have dropped old
  // events by the end.
  const int appended = 12500;
  for (bool inMemory : {true, false}) {
    SCOPED_TRACE(inMemory ? "memory" : "file");
    // An empty path selects the log in memory.
    EventLog::Open(inMemory ? "" : tmpl);
    ASSERT_EQ(EventLog::Path().empty(), inMemory);
    for (int i = 1; i <= appended; ++i) EventLog::Append("analytics", "e" + std::to_string(i));
    if (inMemory) {
      // Trimming may go in steps, so the count is only held between 10000 and 11000.
      EXPECT_GE(EventLog::Count(), 10000);
      EXPECT_LE(EventLog::Count(), 11000);
    } else {
      EXPECT_EQ(EventLog::Count(), appended);
    }
    auto last = EventLog::Last(2);
    ASSERT_EQ(last.size(), 2u);
    // Last(2) ends with the newest, so e12499 comes before e12500 in both kinds of log.
    EXPECT_EQ(last[0].name, "e" + std::to_string(appended - 1));
    EXPECT_EQ(last[1].name, "e" + std::to_string(appended));
    // Closed in each round, so the next Open starts afresh and the directory is no longer in use
    // when it is removed.
    EventLog::Close();
  }
  fs::remove_all(tmpl);
}

// The sink collects the lines that get through, first with debug off and then with it on.
TEST(LogUtilityTest, SilentUntilTheDebugSinkIsOn) {
  std::vector<std::string> lines;
  engine::Log::SetSink([&](engine::LogLevel, const std::string& l) { lines.push_back(l); });
  Orvane::LogUtility::SetDebug(false);
  Orvane::LogUtility::instance.Log("OrvaneSDK  Start");
  EXPECT_TRUE(lines.empty());
  Orvane::LogUtility::SetDebug(true);
  Orvane::LogUtility::instance.LogError("OrvaneSDK  failed");
  Orvane::LogUtility::SetDebug(false);
  // The sink refers to the local vector, so it is taken out before the function ends. It also goes
  // before the ASSERT, which would leave the function early.
  engine::Log::SetSink(nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("OrvaneSDK  failed"), std::string::npos);
}

}  // namespace
}  // namespace servicestest
