/*
 * Checks a recorder of usage events, first by itself and then through the engine that owns one.
 * Events go in through LogUsageTracking and are read back from events(), while received() counts
 * them separately because old events are dropped. Writing to the log is a switch apart from
 * keeping, so tests that look only at the record turn it off first. The last test reaches the
 * recorder by the published API, then reads it from the engine.
 */
#include "engine/sim/sim_usage_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/api/pt_app_api.h"
#include "engine/sim/sim_engine.h"
#include "platform/commonkit/message_queue.h"
#include "support/log_capture.h"

namespace {

using engine::sim::SimEngine;
using engine::sim::SimUsageEvent;
using engine::sim::SimUsageLog;
using testing::ElementsAre;
using testing::IsEmpty;

TEST(SimUsageLogTest, KeepsEveryEventItReceivesInOrder) {
  SimUsageLog log;
  log.setWritesToLog(false);
  EXPECT_TRUE(log.LogUsageTracking("In Meeting", "Screen Share", "Airplay Start", {{11, "812"}}));
  EXPECT_TRUE(log.LogUsageTracking("", "", "", {}));

  ASSERT_EQ(log.events().size(), 2u);
  const SimUsageEvent& first = log.events()[0];
  EXPECT_EQ(first.location, "In Meeting");
  EXPECT_EQ(first.event, "Screen Share");
  EXPECT_EQ(first.subEvent, "Airplay Start");
  EXPECT_EQ(first.tags, (std::map<int32_t, std::string>{{11, "812"}}));
  EXPECT_EQ(first.source(), "") << "no tag 106, no source";
  EXPECT_TRUE(log.events()[1].tags.empty());
  EXPECT_EQ(log.received(), 2u);
}

TEST(SimUsageLogTest, TheSourceIsTheActionSourceTag) {
  SimUsageEvent event{"Call", "PSTN Call", "Call Out", {{16, "555"}, {106, "JRA"}}};
  EXPECT_EQ(event.source(), "JRA");
  EXPECT_EQ(event.tag(16), "555");
  // An absent tag reads as an empty string, so hasTag is what tells a missing tag from an empty
  // one.
  EXPECT_EQ(event.tag(17), "");
  EXPECT_TRUE(event.hasTag(16));
  EXPECT_FALSE(event.hasTag(17));
}

TEST(SimUsageLogTest, WritesEachEventToTheLogAsOneEscapedLine) {
  room::test::LogCapture capture;
  SimUsageLog log;
  log.LogUsageTracking("Setting", "Set \"Room\"", "line\nbreak", {{19, "Mic\\1"}, {106, "JRC"}});

  // Quotes and backslashes gain a backslash and the newline becomes \x0a, which keeps the event on
  // one line. Tags come in number order, 19 before 106.
  EXPECT_THAT(capture.texts(), ElementsAre("[SimEngine usage] loc=\"Setting\" event=\"Set \\\"Room\\\"\" "
                                           "sub=\"line\\x0abreak\" tags={19:\"Mic\\\\1\", 106:\"JRC\"}"));

  // Emptying the capture leaves the recorder alone, so its first event still counts towards the
  // two expected below.
  capture.clear();
  log.setWritesToLog(false);
  log.LogUsageTracking("Setting", "Set Room", "", {});
  EXPECT_THAT(capture.texts(), IsEmpty());
  EXPECT_EQ(log.events().size(), 2u) << "the event is kept even when not written";
}

TEST(SimUsageLogTest, KeepsOnlyTheLatestEventsButCountsThemAll) {
  SimUsageLog log;
  log.setWritesToLog(false);
  // Three events over the limit push out "0", "1" and "2", so the oldest one left is "3".
  const size_t total = SimUsageLog::kMaxKept + 3;
  for (size_t i = 0; i < total; ++i) log.LogUsageTracking("JR Info", std::to_string(i), "", {});
  EXPECT_EQ(log.events().size(), SimUsageLog::kMaxKept);
  EXPECT_EQ(log.events().front().event, "3");
  EXPECT_EQ(log.events().back().event, std::to_string(total - 1));
  EXPECT_EQ(log.received(), total);

  log.clear();
  EXPECT_TRUE(log.events().empty());
  EXPECT_EQ(log.received(), 0u);
}

// The room finds the usage log as an operation of the room-application API it binds by name.
TEST(SimUsageLogTest, TheEnginesRoomApplicationApiRecordsIntoItsUsageLog) {
  SimEngine engine;
  engine.usageLog().setWritesToLog(false);
  Kit::CKitMessageQueueService service;
  engine.publish(service);
  auto* api = static_cast<IMXPTAppAPI*>(service.GetClient(kPTAppModuleName)->QueryInterface(kPTAppClassName));
  ASSERT_NE(api, nullptr);

  // The usage log is a base of the API class, so this conversion needs no cast.
  IMXPTAppUsageLog* usageLog = api;
  usageLog->LogUsageTracking("Pre Meeting", "Join Meeting", "Join Meeting", {{11, "m-1"}, {106, "JRC"}});
  // Withdrawn while the service still exists; the engine keeps the record, so it can be read
  // afterwards.
  engine.unpublish(service);

  ASSERT_EQ(engine.usageLog().events().size(), 1u);
  EXPECT_EQ(engine.usageLog().events()[0].subEvent, "Join Meeting");
  EXPECT_EQ(engine.usageLog().events()[0].source(), "JRC");

  engine.loadScenario({});
  EXPECT_TRUE(engine.usageLog().events().empty()) << "a new scenario starts a new record";
}

}  // namespace
