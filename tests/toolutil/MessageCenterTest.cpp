/*
 * Tests the MessageCenter bus, where handlers wrapped in DelMessageDelivery are registered under a
 * message name and DispatchMessage runs them in order of registration, handing each the
 * MessageEntity pointer. Most handlers here append to one vector, so a test can read who ran, and
 * in which order, from a single list. Removal finds its handler by equality, so the rules for when
 * two handlers are equal decide what RemoveMsgListener takes away. The registrations are static
 * and would outlast a test, so the fixture clears them before and after.
 */
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include "toolutil/MessageCenter.h"

namespace {

// Points at the running fixture's calls vector and is null between tests. It is a global because a
// free function such as FreeHandler cannot capture the fixture.
std::vector<std::string>* g_calls = nullptr;

struct Listener {
  std::string name;
  void OnMessage(const MessageEntity*) { g_calls->push_back(name); }
  // Gives a handler with the same target but another method, for the equality and removal checks.
  void Other(const MessageEntity*) { g_calls->push_back(name + ".other"); }
};

// Tests for null first because a dispatch may pass a null entity, as the payload test below does.
void FreeHandler(const MessageEntity* e) { g_calls->push_back(e ? "free:" + e->Key : "free:null"); }

class MessageCenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MessageCenter::ClearMsgListener();
    g_calls = &calls;
  }
  void TearDown() override {
    // Handlers hold the addresses of listeners local to a test body, so none may stay registered
    // for a later dispatch.
    MessageCenter::ClearMsgListener();
    g_calls = nullptr;
  }
  std::vector<std::string> calls;
};

}  // namespace

TEST_F(MessageCenterTest, RegistrationOrderAndRemovalOfTheLastEqual) {
  Listener a{"A"}, b{"B"};
  auto hA = DelMessageDelivery::Bind(&a, &Listener::OnMessage);
  auto hB = DelMessageDelivery::Bind(&b, &Listener::OnMessage);
  MessageCenter::AddMsgListener("msg", hA);
  MessageCenter::AddMsgListener("msg", hB);
  // This handler equals hA but is added all the same: registration does not filter duplicates, so
  // A runs twice.
  MessageCenter::AddMsgListener("msg", DelMessageDelivery::Bind(&a, &Listener::OnMessage));
  MessageCenter::DispatchMessage("msg");
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "A"}));

  calls.clear();
  // A newly bound handler is enough for removal, since matching goes by equality. It matches the
  // first and the third entry of A, B, A; taking the last leaves A, B, while taking the first
  // would leave B, A.
  MessageCenter::RemoveMsgListener("msg", DelMessageDelivery::Bind(&a, &Listener::OnMessage));
  MessageCenter::DispatchMessage("msg");
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"})) << "the last A goes, not the first";

  // Not registered: same target with another method, another target, another name.
  MessageCenter::RemoveMsgListener("msg", DelMessageDelivery::Bind(&a, &Listener::Other));
  // Has the same name as a but another address, so a handler bound to it is not equal to one bound
  // to a.
  Listener a2{"A"};
  MessageCenter::RemoveMsgListener("msg", DelMessageDelivery::Bind(&a2, &Listener::OnMessage));
  MessageCenter::RemoveMsgListener("unknown", hA);
  EXPECT_EQ(MessageCenter::ListenerCount("msg"), 2u);
  EXPECT_FALSE(MessageCenter::HasMessage("unknown"));
}

TEST_F(MessageCenterTest, HandlerIdentityForEachForm) {
  Listener a{"A"};
  auto lambda = [](const MessageEntity*) {};
  struct Pair { DelMessageDelivery x, y; bool equal; };
  int t1 = 0, t2 = 0;
  // Handlers from Bind are equal when target and method match. Those from Make compare by id and
  // optional target, and the callable is ignored, so two different lambdas under "id" are equal. A
  // Make handler differs from a Bind handler even on the same target, and two empty handlers are
  // equal.
  const Pair pairs[] = {
      {DelMessageDelivery::Bind(&a, &Listener::OnMessage), DelMessageDelivery::Bind(&a, &Listener::OnMessage), true},
      {DelMessageDelivery::Bind(&a, &Listener::OnMessage), DelMessageDelivery::Bind(&a, &Listener::Other), false},
      {DelMessageDelivery::Bind(&FreeHandler), DelMessageDelivery::Bind(&FreeHandler), true},
      {DelMessageDelivery::Make("id", lambda), DelMessageDelivery::Make("id", [](const MessageEntity*) {}), true},
      {DelMessageDelivery::Make("id", lambda, &t1), DelMessageDelivery::Make("id", lambda, &t2), false},
      {DelMessageDelivery::Make("id", lambda), DelMessageDelivery::Make("id2", lambda), false},
      {DelMessageDelivery::Make("id", lambda, &a), DelMessageDelivery::Bind(&a, &Listener::OnMessage), false},
      {DelMessageDelivery(), DelMessageDelivery(), true},
      {DelMessageDelivery(), DelMessageDelivery::Bind(&FreeHandler), false},
  };
  for (size_t i = 0; i < std::size(pairs); ++i) EXPECT_EQ(pairs[i].x == pairs[i].y, pairs[i].equal) << i;
}

TEST_F(MessageCenterTest, NamesThatDoNothing) {
  MessageCenter::DispatchMessage("nobody");
  // FreeHandler logs even a null entity, so an empty log proves that it did not run.
  MessageCenter::AddMsgListener("", DelMessageDelivery::Bind(&FreeHandler));
  MessageCenter::DispatchMessage("");
  EXPECT_TRUE(calls.empty()) << "an empty name never dispatches";

  // A component that registered and then removed itself leaves an empty entry behind.
  Listener a{"A"};
  MessageCenter::AddMsgListener("lang", DelMessageDelivery::Bind(&a, &Listener::OnMessage));
  MessageCenter::RemoveMsgListener("lang", DelMessageDelivery::Bind(&a, &Listener::OnMessage));
  // HasMessage tells whether the name has an entry, not whether handlers remain in it.
  // ClearMsgListener, used below, removes the entry as well.
  EXPECT_TRUE(MessageCenter::HasMessage("lang"));
  MessageCenter::DispatchMessage("lang");
  EXPECT_TRUE(calls.empty());

  MessageCenter::AddMsgListener("lang", DelMessageDelivery::Bind(&FreeHandler));
  MessageCenter::ClearMsgListener();
  MessageCenter::DispatchMessage("lang");
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(MessageCenter::HasMessage("lang"));
}

TEST_F(MessageCenterTest, PayloadReachesHandlersAndEmptyArrayLeavesValueEmpty) {
  // An empty array leaves Value unset instead of holding an empty vector, so a handler must test
  // Value before it reads element 0.
  MessageEntity none("k", {});
  EXPECT_EQ(none.Key, "k");
  EXPECT_FALSE(none.Value.has_value());
  MessageEntity one("", {std::any(int32_t{12345})});
  ASSERT_TRUE(one.Value.has_value());
  ASSERT_EQ(one.Value->size(), 1u);
  EXPECT_EQ(std::any_cast<int32_t>((*one.Value)[0]), 12345);

  int32_t seen = 0;
  bool sawNull = false;
  MessageCenter::AddMsgListener("ReductionPool", DelMessageDelivery::Make("pool", [&](const MessageEntity* e) {
    if (!e) { sawNull = true; return; }
    // std::any_cast needs the exact stored type and throws otherwise, so sender and handler must
    // agree on int32_t.
    if (e->Value) seen = std::any_cast<int32_t>(e->Value->at(0));
  }));
  MessageCenter::DispatchMessage("ReductionPool", MessageEntity("", {std::any(int32_t{77})}));
  EXPECT_EQ(seen, 77);
  MessageCenter::DispatchMessage("ReductionPool", nullptr);
  EXPECT_TRUE(sawNull);
  MessageCenter::AddMsgListener("free", DelMessageDelivery::Bind(&FreeHandler));
  MessageCenter::DispatchMessage("free", MessageEntity("payload", {}));
  EXPECT_EQ(calls, (std::vector<std::string>{"free:payload"}));
}

TEST_F(MessageCenterTest, HandlersMayEditTheBusWhileItDispatches) {
  Listener b{"B"};
  auto hB = DelMessageDelivery::Bind(&b, &Listener::OnMessage);
  // Declared before the lambda, which captures it by reference so that the handler can pass itself
  // to RemoveMsgListener.
  DelMessageDelivery self;
  int selfRuns = 0;
  self = DelMessageDelivery::Make("once", [&](const MessageEntity*) {
    ++selfRuns;
    calls.push_back("once");
    MessageCenter::RemoveMsgListener("m", self);  // removes itself
    MessageCenter::RemoveMsgListener("m", hB);    // and a later handler
    MessageCenter::AddMsgListener("m", DelMessageDelivery::Make("late", [&](const MessageEntity*) {
      calls.push_back("late");
    }));
    // The set of names changes too, so the running dispatch must not depend on it staying as it
    // was.
    MessageCenter::AddMsgListener("fresh-name", hB);  // a new entry in the map mid-dispatch
  });
  MessageCenter::AddMsgListener("m", self);
  MessageCenter::AddMsgListener("m", hB);
  MessageCenter::DispatchMessage("m");
  // This dispatch ran the list as it was when it began.
  EXPECT_EQ(calls, (std::vector<std::string>{"once", "B"}));
  calls.clear();
  // Both earlier handlers are gone by now, so only "late", added during the first dispatch, runs.
  MessageCenter::DispatchMessage("m");
  EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
  EXPECT_EQ(selfRuns, 1);

  // Clearing everything from inside a handler is safe too.
  calls.clear();
  MessageCenter::AddMsgListener("c", DelMessageDelivery::Make("clear", [](const MessageEntity*) {
    // This drops the running handler's own registration along with B's. B still runs in this
    // dispatch, because the list was taken when it began.
    MessageCenter::ClearMsgListener();
  }));
  MessageCenter::AddMsgListener("c", hB);
  MessageCenter::DispatchMessage("c");
  EXPECT_EQ(calls, (std::vector<std::string>{"B"}));
  EXPECT_FALSE(MessageCenter::HasMessage("c"));
}
