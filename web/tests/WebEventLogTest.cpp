// The browser's event log on node's stand-in for localStorage: bounded to its last events,
// read back in order after a reopen (a reload), ids going on where they stopped.
#include <emscripten.h>
#include <gtest/gtest.h>

#include "platform/PlayerPrefs.h"
#include "platform/services/EventLog.h"
#include "web/platform/WebStorage.h"

using engine::PlayerPrefs;
using engine::services::EventLog;

namespace {
class WebEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    EM_ASM({ localStorage.clear(); });
    ASSERT_TRUE(PlayerPrefs::Open("events-test"));
    EventLog::Close();
  }
  void TearDown() override {
    EventLog::Close();
    PlayerPrefs::UseMemory();
  }
};
}  // namespace

TEST_F(WebEvents, KeepsTheLastEventsAcrossAReopen) {
  for (int i = 1; i <= 510; ++i) EventLog::Append("analytics", "e" + std::to_string(i), "{\"n\":" + std::to_string(i) + "}");
  EXPECT_EQ(EventLog::Count(), 500);
  EventLog::Close();  // as a reload would
  auto last = EventLog::Last(3);
  ASSERT_EQ(last.size(), 3u);
  EXPECT_EQ(last[0].name, "e508");
  EXPECT_EQ(last[2].name, "e510");
  EXPECT_EQ(last[2].params, "{\"n\":510}");
  EXPECT_EQ(last[2].service, "analytics");
  EXPECT_EQ(EventLog::Count(), 500);
  EXPECT_EQ(EventLog::Last(1000).front().name, "e11") << "the oldest kept";
  EXPECT_FALSE(web::StorageGet("orblink.events@events-test/1").has_value()) << "dropped events leave storage";
  EventLog::Append("level", "next");
  EXPECT_EQ(EventLog::Last(1)[0].id, 511) << "ids go on after a reopen";
}

TEST_F(WebEvents, MemoryWhenThePreferencesAreInMemory) {
  PlayerPrefs::UseMemory();
  EventLog::Append("analytics", "only-here");
  EXPECT_EQ(EventLog::Count(), 1);
  EXPECT_EQ(EventLog::Path(), "");
  auto items = web::StorageItems("orblink.events");
  ASSERT_TRUE(items.has_value());
  EXPECT_TRUE(items->empty()) << "nothing written to the page's storage";
}
