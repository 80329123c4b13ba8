// Usage events the room records when a controller drives a feature at a meeting, in the whole room in
// process: the real hub on the simulated engine, the host's meeting window following the engine's
// conference, a verified controller on loopback, on the manual clock. Each case checks both what the
// feature did (the window's layout) and the event the engine's usage log received.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/sim/sim_usage_log.h"
#include "host/meeting_window.h"
#include "room/meetings/meeting_status_helper.h"
#include "tests/host/meeting_test_scenarios.h"
#include "tests/host/meeting_window_room_fixture.h"
#include "tests/room/controller/controller_link_fixture.h"
#include "tests/support/controller_requests.h"

namespace room::test {
namespace {

using Request = pb::MeetingRequestProto;
using Strings = std::vector<std::string>;

class UsageEventsWholeRoomTest : public MeetingWindowRoomFixture {
 protected:
  // The signed-in room in the weekly meeting, whose script is `script`, and a verified controller.
  std::unique_ptr<ControllerTestClient> startInMeeting(const std::string& script) {
    engine::sim::Scenario s = signedInScenario();
    engine::sim::Scenario parsed;
    std::string error;
    EXPECT_TRUE(engine::sim::parseScenario(R"({"meetings": [{"number": 4242, "script": )" + script + "}]}", parsed,
                                           &error))
        << error;
    s.meetings = {host::test::weeklyMeeting()};
    if (!parsed.meetings.empty()) s.meetings[0].script = parsed.meetings[0].script;
    startRoom(s);
    auto touch = verifiedInWeeklyMeeting();
    read(*touch);
    engine_.usageLog().clear();
    return touch;
  }

  // Reads what the controller hears until the room answers a barrier request (an extend by 0
  // minutes, which changes nothing).
  void read(ControllerTestClient& client) {
    EXPECT_TRUE(client.send(meetingRequest(Request::MT_EXTEND_CONF_DURATION,
                                           [](Request& r) { r.mutable_extendconfduration()->set_minutes(0); })));
    for (int i = 0; i < 300; ++i) {
      auto e = next(client);
      if (!e) break;
      if (e->messagetype() == pb::ViroDizazareMessage::MEETING_RESPONSE &&
          e->meetingresponse().meetingevent() == Request::MT_EXTEND_CONF_DURATION) {
        break;
      }
    }
  }

  // The usage log's sub-events of one event, in order.
  Strings usage(const std::string& event) const {
    Strings out;
    for (const auto& e : engine_.usageLog().events()) {
      if (e.event == event) out.push_back(e.subEvent);
    }
    return out;
  }
};

// A controller moves the meeting's layout through the floating strip and the shared content alone:
// each change the window makes is one "Update Wall View Style" event, and a change the window refuses
// (the shared content alone while nobody shares) is none.
TEST_F(UsageEventsWholeRoomTest, AControllersLayoutChangesAreEachOneWallViewEvent) {
  // Ann starts sharing a minute into the meeting.
  auto touch = startInMeeting(R"([{"atSeconds": 60, "action": "startShare", "userId": 501}])");
  struct Case {
    const char* what;
    std::optional<bool> floatingStrip;
    std::optional<bool> shareOnly;
    bool waitForShare;
    bool floatingAfter;
    bool shareOnlyAfter;
    Strings events;  // the events this step adds
  };
  const Case cases[] = {
      {"the shared content alone, with nothing shared", std::nullopt, true, false, false, false, {}},
      {"the floating strip", true, std::nullopt, false, true, false, {"Thumbnail"}},
      {"the floating strip again", true, std::nullopt, false, true, false, {}},
      {"the shared content alone, once Ann shares", std::nullopt, true, true, true, true, {"Share Content Only"}},
      {"back to the speaker", false, false, false, false, false, {"Speaker"}},
  };
  Strings expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.waitForShare) {
      for (int i = 0; i < 90 && !window_.meeting().isReceivingShare(); ++i) advance(1s);
      ASSERT_TRUE(window_.meeting().isReceivingShare());
    }
    ASSERT_TRUE(touch->send(meetingRequest(Request::MT_UPDATE_WALLVIEW_STYLE, [&](Request& r) {
      auto* b = r.mutable_updatewallviewstyle();
      if (c.floatingStrip) b->set_isfloatingvideostrip(*c.floatingStrip);
      if (c.shareOnly) b->set_isshowsharecontentonly(*c.shareOnly);
    })));
    read(*touch);
    EXPECT_EQ(window_.meeting().isFloatingStrip(), c.floatingAfter);
    EXPECT_EQ(window_.meeting().isShowingShareContentOnly(), c.shareOnlyAfter);
    expected.insert(expected.end(), c.events.begin(), c.events.end());
    EXPECT_EQ(usage("Update Wall View Style"), expected);
  }
}


// The conference's end is recorded with the id of the meeting it ends, as its start was, whether the
// room leaves (a controller's exit) or the meeting's host ends it: the receiver of the usage log pairs
// the two by that id.
struct ConfEndCase {
  const char* name;
  const char* script;
  bool controllerExits;
};
void PrintTo(const ConfEndCase& c, std::ostream* os) { *os << c.name; }

class ConfEndUsageWholeRoomTest : public UsageEventsWholeRoomTest, public testing::WithParamInterface<ConfEndCase> {};

TEST_P(ConfEndUsageWholeRoomTest, TheConferencesEndCarriesTheIdOfTheMeetingItEnds) {
  auto touch = startInMeeting(GetParam().script);
  const std::optional<std::string> id = window_.getMeetingID();
  ASSERT_TRUE(id.has_value() && !id->empty());
  if (GetParam().controllerExits) {
    ASSERT_TRUE(touch->send(meetingRequest(Request::MT_EXIT_MEETING,
                                           [](Request& r) { r.mutable_exitmeeting()->set_endmeeting(false); })));
  }
  for (int i = 0; i < 90 && usage("Conf Status Changed").empty(); ++i) advance(1s);
  const auto& events = engine_.usageLog().events();
  const auto end = std::find_if(events.begin(), events.end(), [](const auto& e) { return e.subEvent == "Conf End"; });
  ASSERT_NE(end, events.end());
  EXPECT_EQ(end->tag(11), *id);
}

INSTANTIATE_TEST_SUITE_P(Ends, ConfEndUsageWholeRoomTest,
                         testing::Values(ConfEndCase{"RoomLeaves", "[]", true},
                                         ConfEndCase{"HostEnds", R"([{"atSeconds": 30, "action": "end"}])", false}),
                         [](const testing::TestParamInfo<ConfEndCase>& info) { return std::string(info.param.name); });

// A controller of each kind coming (verifying its connection; the automation controller when it reports
// its outside client online) and then closing its connection is recorded as its kind's sign-in and
// sign-out; only the paired controller's carry its kind as the source.
struct ControllerKindCase {
  const char* name;
  int32_t type;  // the verify request's controller type
  const char* event;
  const char* login;
  const char* logout;
  const char* source;
};
void PrintTo(const ControllerKindCase& c, std::ostream* os) { *os << c.name; }

class ControllerConnectUsageWholeRoomTest : public MeetingWindowRoomFixture,
                                            public testing::WithParamInterface<ControllerKindCase> {
 protected:
  const engine::sim::SimUsageEvent* find(const std::string& sub) const {
    for (const auto& e : engine_.usageLog().events()) {
      if (e.event == GetParam().event && e.subEvent == sub) return &e;
    }
    return nullptr;
  }
};

TEST_P(ControllerConnectUsageWholeRoomTest, AControllersConnectionIsRecordedAsItsSignInAndSignOut) {
  const ControllerKindCase& c = GetParam();
  startRoom(signedInScenario());
  auto controller = connectController();
  ASSERT_TRUE(verify(*controller, kRoomToken, c.type));
  if (c.type == 3) {
    ASSERT_TRUE(controller->send(ptRequest(pb::PTRequestProto::PT_JAAPI_STATUS, [](pb::PTRequestProto& r) {
      r.mutable_jaapistatus()->set_isconnectedexternal(true);
      r.mutable_jaapistatus()->set_appversion("2.1");
      r.mutable_jaapistatus()->set_devicesystem("Linux");
    })));
  }
  ASSERT_TRUE(runUntil([&] { return find(c.login) != nullptr; }));
  EXPECT_EQ(find(c.login)->location, "Pre Meeting");
  EXPECT_EQ(find(c.login)->source(), c.source);
  EXPECT_EQ(find(c.logout), nullptr);
  controller.reset();
  ASSERT_TRUE(runUntil([&] { return find(c.logout) != nullptr; }));
  EXPECT_EQ(find(c.logout)->source(), c.source);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ControllerConnectUsageWholeRoomTest,
    testing::Values(ControllerKindCase{"PairedController", 1, "JRC CONNECT", "JRC Login", "JRC Logout", "JRC"},
                    ControllerKindCase{"SchedulingPanel", 2, "JRP Connect", "JRP Login", "JRP Logout", ""},
                    ControllerKindCase{"AutomationController", 3, "JRA Connect", "JRA Login", "JRA Logout", ""}),
    [](const testing::TestParamInfo<ControllerKindCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace room::test
