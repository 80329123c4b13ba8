#include "room/core/wrappers/pt_sink_event_handler.h"

#include <gtest/gtest.h>

#include "notification_recorder.h"
#include "support/manual_time.h"

namespace {

using room::test::NotificationRecorder;

class SinkEventHandlerTest : public room::test::ManualTimeTest {
 protected:
  NotificationRecorder recorder_;
};

TEST_F(SinkEventHandlerTest, PostsAtOnceOrQueuedUnderTheAgreedKeys) {
  const platform::Value object = platform::Value::object(std::string("an object"));
  struct Case {
    const char* what;
    std::function<void()> post;
    bool atOnce;
    std::set<std::string> keys;
  } cases[] = {
      {"notify", [] { JPPTSinkEventHandler::notify("N", 4, 9); }, true, {"wparam"}},
      {"asynNotify", [] { JPPTSinkEventHandler::asynNotify("N", 4, 9); }, false, {"wparam"}},
      {"notifyObject", [&] { JPPTSinkEventHandler::notifyObject("N", object); }, true, {"param"}},
      {"notifyObject without object", [] { JPPTSinkEventHandler::notifyObject("N", {}); }, true, {}},
      {"asynNotifyObject", [&] { JPPTSinkEventHandler::asynNotifyObject("N", object); }, false, {"param"}},
      {"asynNotifyObject without object", [] { JPPTSinkEventHandler::asynNotifyObject("N", {}); }, false, {}},
      {"notifyObjectLparam", [&] { JPPTSinkEventHandler::notifyObjectLparam("N", object, 3); }, true, {"wparam"}},
      {"notifyInfo",
       [] {
         JPPTSinkEventHandler::notifyInfo("N", {{"a", 1}, {"b", "x"}});
       },
       true,
       {"a", "b"}},
      {"asynNotifyDict",
       [] {
         JPPTSinkEventHandler::asynNotifyDict("N", {{"a", 1}});
       },
       false,
       {"a"}},
  };
  for (const auto& c : cases) {
    recorder_.clear();
    recorder_.during(c.post);
    ASSERT_EQ(recorder_.received.size(), 1u) << c.what;
    EXPECT_EQ(recorder_.received[0].atOnce, c.atOnce) << c.what;
    EXPECT_EQ(recorder_.received[0].keys(), c.keys) << c.what;
  }
}

TEST_F(SinkEventHandlerTest, NumbersAreThirtyTwoBitAndTheSecondNumberIsDropped) {
  recorder_.during([] { JPPTSinkEventHandler::notify("N", -7, 12345); });
  EXPECT_EQ(recorder_.received[0].value("wparam"), platform::Value(-7));
}

TEST_F(SinkEventHandlerTest, QueuedNotificationsKeepTheirOrderAndAreNotCoalesced) {
  recorder_.during([] {
    JPPTSinkEventHandler::asynNotify("Same", 1, 0);
    JPPTSinkEventHandler::asynNotify("Same", 2, 0);
    JPPTSinkEventHandler::notify("Now", 3, 0);
  });
  ASSERT_EQ(recorder_.names(), (std::vector<std::string>{"Now", "Same", "Same"}));
  EXPECT_EQ(recorder_.received[1].value("wparam"), platform::Value(1));
  EXPECT_EQ(recorder_.received[2].value("wparam"), platform::Value(2));
}

TEST_F(SinkEventHandlerTest, ParseNotifyReadsTheObjectParameter) {
  platform::Notification withParam{"N", nullptr, {{"param", 42}}};
  platform::Notification withoutParam{"N", nullptr, {{"wparam", 42}}};
  EXPECT_EQ(JPPTSinkEventHandler::parseNotify(withParam), platform::Value(42));
  EXPECT_TRUE(JPPTSinkEventHandler::parseNotify(withoutParam).isNull());
}

}  // namespace
