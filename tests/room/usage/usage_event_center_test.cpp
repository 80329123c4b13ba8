// The usage event centre: which facade event each application event becomes, or none.

#include "room/usage/usage_event_center.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/sim/sim_engine.h"
#include "fake_usage_host.h"
#include "room/usage/usage_tracking_helper.h"
#include "support/manual_time.h"
#include "usage_event_matchers.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

// Each test calls the usage event centre as the application would and reads what reaches a
// simulated engine's usage log. The centre passes a call to the facade, which takes meeting and
// room state from the fake host before an event goes to the engine. Tests therefore set the host's
// fields first, call the centre next and compare the kept events last. Exact list matchers are
// used throughout, so an input that should log nothing is proved by its absence from the list.
// Events pile up within a test until clear() is called.
class EventCenterTest : public ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    engine_.usageLog().setWritesToLog(false);
  }
  std::vector<ExpectedUsageEvent> received() const { return receivedEvents(engine_.usageLog()); }
  // The sub-events received, in order.
  std::vector<std::string> subEvents() const {
    std::vector<std::string> out;
    for (const auto& e : engine_.usageLog().events()) out.push_back(e.subEvent);
    return out;
  }
  void clear() { engine_.usageLog().clear(); }

  // Declaration order matters here: the facade is built with pointers to the engine and the host,
  // and the centre with a pointer to the facade. Members are destroyed in reverse, so neither
  // outlives what it points to.
  engine::sim::SimEngine engine_;
  FakeUsageHost host_;
  JRUsageTrackingHelper facade_{&engine_, &host_};
  JRUsageEventCenter center_{&facade_};
};

// No meeting number is set here, so the "m-81" in tag 11 is what the fake host gives by default.
// Other tests in this fixture rely on the same value.
TEST_F(EventCenterTest, ConferenceReadyAndLeave) {
  center_.notifyOnConfReady();
  center_.notifyOnConfLeave();
  EXPECT_THAT(received(),
              ElementsAre(ExpectedUsageEvent{"In Meeting", "Conf Status Changed", "Conf Ready", {{11, "m-81"}}},
                          ExpectedUsageEvent{"In Meeting", "Conf Status Changed", "Conf End", {{11, "m-81"}}}));
}

TEST_F(EventCenterTest, SharingKindsOneToFour) {
  host_.inMeeting = false;  // the facade then puts share starts before the meeting
  // Seven kinds go in and four events come out; the list of four also proves that the kinds
  // outside the range are dropped rather than logged with an empty text.
  for (int32_t kind : {0, 1, 2, 3, 4, 5, -1}) center_.transpondSharingStartEvent(kind);
  EXPECT_THAT(subEvents(), ElementsAre("Direct Share Start", "Airplay Start", "HDMI Start", "Share Camera Start"));
  EXPECT_EQ(engine_.usageLog().events()[1].location, "Pre Meeting");

  // Without this, the share starts would still be in the log and the exact list of share ends
  // below would not match.
  clear();
  for (int32_t kind : {0, 1, 2, 3, 4, 5, -1}) center_.transpondSharingEndEvent(kind);
  EXPECT_THAT(subEvents(), ElementsAre("Direct Share End", "Airplay End", "HDMI End", "Share Camera End"));
}

// The values -1 and 4 sit just outside the range on either side, so six calls must give exactly
// four events.
TEST_F(EventCenterTest, WallViewStylesZeroToThree) {
  for (int32_t style : {-1, 0, 1, 2, 3, 4}) center_.transpondWallViewSytleUpdatedEvent(style);
  EXPECT_THAT(subEvents(), ElementsAre("Gallery", "Speaker", "Thumbnail", "Share Content Only"));
}

// Five kinds are tried in each direction and three events are expected from each, so two kinds
// stay silent. Both loops write to the same log, which is why the logins come before the logouts
// in one list.
TEST_F(EventCenterTest, ControllerConnectionsByKind) {
  for (int32_t kind : {0, 1, 2, 3, 4}) center_.transpondDeviceConnectEvent(kind);
  for (int32_t kind : {0, 1, 2, 3, 4}) center_.transpondDeviceDisconnectEvent(kind);
  EXPECT_THAT(subEvents(),
              ElementsAre("JRC Login", "JRP Login", "JRA Login", "JRC Logout", "JRP Logout", "JRA Logout"));
}

// The settings operation by operation and device type (0 microphone, 1 speaker, 2 camera, 3 other);
// "" where nothing is logged.
TEST_F(EventCenterTest, SettingsOperationsByDeviceType) {
  // The position in byDevice is the device type passed to the centre, so a row must keep its four
  // texts in the order 0 to 3.
  struct Case {
    int32_t operation;
    const char* byDevice[4];
  };
  const Case cases[] = {
      {0, {"Set Microphone Volume", "Set Speaker Volume", "", ""}},
      {1, {"Select Other Microphone", "Select Other Speaker Device", "Select Other Speaker Device", ""}},
      {2,
       {"Software Audio Processing ON-OFF", "Software Audio Processing ON-OFF", "Software Audio Processing ON-OFF",
        "Software Audio Processing ON-OFF"}},
      {3, {"Test Microphone Device", "Test Speake Device", "", ""}},
      {4, {"", "", "", ""}},
      {5, {"", "", "", ""}},
      {6, {"", "", "", ""}},
      {7,
       {"Reduce Excessive Sound Reverberation", "Reduce Excessive Sound Reverberation",
        "Reduce Excessive Sound Reverberation", "Reduce Excessive Sound Reverberation"}},
      {8, {"", "", "", ""}},
      {9,
       {"Start Mic Recording Test", "Start Mic Recording Test", "Start Mic Recording Test",
        "Start Mic Recording Test"}},
      {10,
       {"Stop Mic Recording Test", "Stop Mic Recording Test", "Stop Mic Recording Test", "Stop Mic Recording Test"}},
      {11, {"", "", "", ""}},
      {12, {"", "", "", ""}},
      {13,
       {"Set Camera Display Name", "Set Camera Display Name", "Set Camera Display Name", "Set Camera Display Name"}},
      {14, {"", "", "", ""}},
      {-1, {"", "", "", ""}},
  };
  for (const auto& c : cases) {
    for (int32_t device = 0; device < 4; ++device) {
      // The log is emptied before each of the 64 combinations (16 operations by 4 device types),
      // so a match means that this one call gave exactly one event and a failure names the right
      // combination.
      clear();
      center_.transpondSettingEvent(0, c.operation, device, "id-1", "Device", "Alias", 40.0f, true, true, false, 2,
                                    "Display");
      const std::string expected = c.byDevice[device];
      // An empty entry means that no event arrives at all. Matching a list holding "" instead
      // would demand one event with an empty sub-event, which is a different result.
      if (expected.empty()) {
        EXPECT_THAT(received(), IsEmpty()) << "operation " << c.operation << " device " << device;
      } else {
        EXPECT_THAT(subEvents(), ElementsAre(expected)) << "operation " << c.operation << " device " << device;
      }
    }
  }
}

// Trigger 1 gives the location "Web Setting" and the source "Web", and trigger 0 gives "Setting"
// and "JRC". The volume 40.7 arrives as "40", so it is cut and not rounded. Tag 19 carries the
// device name: for operation 13 it is "Front Cam", while neither the alias nor the display text
// "Wide angle" appears in the event.
TEST_F(EventCenterTest, SettingsPassTheirValuesAndFollowTheFacadesSettingsRule) {
  center_.transpondSettingEvent(1, 0, 0, "id", "Mic", "Alias", 40.7f, false, false, false, 0, "");
  center_.transpondSettingEvent(0, 2, 0, "id", "Mic", "Alias", 0, true, false, false, 0, "");
  center_.transpondSettingEvent(0, 7, 0, "id", "Mic", "Alias", 0, false, false, true, 0, "");
  center_.transpondSettingEvent(0, 7, 0, "id", "Mic", "Alias", 0, false, false, false, 0, "");
  center_.transpondSettingEvent(0, 13, 2, "id", "Front Cam", "Alias", 0, false, false, false, 0, "Wide angle");
  center_.transpondSettingEvent(0, 1, 2, "id", "Front Cam", "Alias", 0, false, false, false, 0, "");
  EXPECT_THAT(
      received(),
      ElementsAre(
          ExpectedUsageEvent{
              "Web Setting", "Set Microphone", "Set Microphone Volume", {{11, "m-81"}, {18, "40"}, {106, "Web"}}},
          ExpectedUsageEvent{"Setting",
                             "Set Microphone",
                             "Software Audio Processing ON-OFF",
                             {{11, "m-81"}, {20, "true"}, {106, "JRC"}}},
          // The reverberation event records whether the reduction is off.
          ExpectedUsageEvent{"Setting",
                             "Set Microphone",
                             "Reduce Excessive Sound Reverberation",
                             {{11, "m-81"}, {22, "false"}, {106, "JRC"}}},
          ExpectedUsageEvent{"Setting",
                             "Set Microphone",
                             "Reduce Excessive Sound Reverberation",
                             {{11, "m-81"}, {22, "true"}, {106, "JRC"}}},
          ExpectedUsageEvent{
              "Setting", "Set Camera", "Set Camera Display Name", {{11, "m-81"}, {19, "Front Cam"}, {106, "JRC"}}},
          ExpectedUsageEvent{"Setting",
                             "Set Speaker",
                             "Select Other Speaker Device",
                             {{11, "m-81"}, {19, "Front Cam"}, {106, "JRC"}}}));

  clear();
  // This repeats the operation and device type that logged a volume change for trigger 1 above, so
  // the trigger alone accounts for the silence.
  for (int32_t trigger : {2, 3, 4}) {
    center_.transpondSettingEvent(trigger, 0, 0, "id", "Mic", "Alias", 40, false, false, false, 0, "");
  }
  EXPECT_THAT(received(), IsEmpty()) << "only the controller and the web portal change settings";
}

// The flag in the call picks both the location and the sub-event; the host's meeting state is not
// touched between the two calls. These events carry only the title and the time, with no meeting
// number in tag 11.
TEST_F(EventCenterTest, MeetingAlertsBeforeAndInAMeeting) {
  center_.transpondMeetingAlertEvent("Design review", "10:00", false);
  center_.transpondMeetingAlertEvent("Design review", "10:00", true);
  EXPECT_THAT(received(), ElementsAre(ExpectedUsageEvent{"Pre Meeting",
                                                         "Upcoming Meeting Alert",
                                                         "Alert Displayed Pre Meeting",
                                                         {{57, "Design review"}, {58, "10:00"}}},
                                      ExpectedUsageEvent{"In Meeting",
                                                         "Upcoming Meeting Alert",
                                                         "Alert Displayed In Meeting",
                                                         {{57, "Design review"}, {58, "10:00"}}}));
}

// Telephone codes 4, 5, 7, 9, 13, 14, 15 and 16 are a dropped call of the last number being called.
TEST_F(EventCenterTest, TelephoneCodesThatMeanTheCallDropped) {
  // Two numbers are being called so that the test can tell the last from the first: each dropped
  // call must name "+15550199".
  host_.calling = {"+15550100", "+15550199"};
  // The twenty codes from -1 to 18 cover the gaps between the listed ones and values past both
  // ends. The code itself becomes the reason in tag 12, so the list of reasons shows which codes
  // were let through.
  for (int32_t code = -1; code <= 18; ++code) center_.transpondPSTNEvent(code);
  std::vector<std::string> reasons;
  for (const auto& e : engine_.usageLog().events()) {
    EXPECT_EQ(e.subEvent, "Dropped");
    EXPECT_EQ(e.tag(16), "+15550199");
    reasons.push_back(e.tag(12));
  }
  EXPECT_THAT(reasons, ElementsAre("4", "5", "7", "9", "13", "14", "15", "16"));
}

// Codes 4 and 16 are the lowest and highest that mean a dropped call. Here the host is left
// without a number being called, and that alone keeps them silent.
TEST_F(EventCenterTest, TelephoneCodesWithoutANumberBeingCalledLogNothing) {
  for (int32_t code : {4, 16}) center_.transpondPSTNEvent(code);
  EXPECT_THAT(received(), IsEmpty());
}

// The same call is made twice and only the host's flag changes between them. The leaver's name is
// used as the telephone number in tag 16, and the reason is always "0" here because no telephone
// code is involved.
TEST_F(EventCenterTest, ALeaverIsADroppedPhoneCallOnlyInAPhoneCallOutMeeting) {
  center_.transpondUserLeftEvent("+15550100");
  EXPECT_THAT(received(), IsEmpty());
  host_.pstnCalloutMeeting = true;
  center_.transpondUserLeftEvent("+15550100");
  EXPECT_THAT(received(), ElementsAre(ExpectedUsageEvent{
                              "Call", "PSTN Call", "Dropped", {{11, "m-81"}, {12, "0"}, {16, "+15550100"}}}));
}

// In a phone call-out meeting the first argument makes no difference: true and false both give
// "Hang Up". With two numbers to call the last one is named, and with none the event still goes
// out with tag 16 present but empty. Source 4 gives no event, so four calls leave three events.
// Outside such a meeting, true becomes "End Meeting" in tag 12.
TEST_F(EventCenterTest, LeavingAPhoneCallOutMeetingHangsUpTheLastNumberToCall) {
  host_.pstnCalloutMeeting = true;
  host_.toCallOut = {"+15550100", "+15550111"};
  center_.transpondLeaveMeetingEvent(true, 2);
  host_.toCallOut.clear();
  center_.transpondLeaveMeetingEvent(false, 0);
  center_.transpondLeaveMeetingEvent(false, 4);  // the facade's guard still applies
  host_.pstnCalloutMeeting = false;
  center_.transpondLeaveMeetingEvent(true, 3);
  EXPECT_THAT(
      received(),
      ElementsAre(
          ExpectedUsageEvent{"Call", "PSTN Call", "Hang Up", {{11, "m-81"}, {16, "+15550111"}, {106, "JRP"}}},
          ExpectedUsageEvent{"Call", "PSTN Call", "Hang Up", {{11, "m-81"}, {16, ""}, {106, "JRC"}}},
          ExpectedUsageEvent{
              "In Meeting", "Exit Meeting", "Leave Meeting", {{11, "m-81"}, {12, "End Meeting"}, {106, "JRA"}}}));
}

// When both are given the address wins; the number is used only because the second call's address
// is empty.
TEST_F(EventCenterTest, ARoomSystemInviteCarriesTheAddressOrElseTheNumber) {
  center_.transpondInviteRoomSystem("10.0.4.20", "4001");
  center_.transpondInviteRoomSystem("", "4001");
  ASSERT_EQ(engine_.usageLog().events().size(), 2u);
  EXPECT_EQ(engine_.usageLog().events()[0].tag(16), "10.0.4.20");
  EXPECT_EQ(engine_.usageLog().events()[1].tag(16), "4001");
}

// Tag 114 follows the host's joinOnly value at the moment of the call, so it is switched between
// the first two logins. It is false during both token logins, yet tag 115 differs, so that tag
// comes from the arguments. A manual logout drops its reason text, while a dropped account sends
// it in tag 12.
TEST_F(EventCenterTest, SignInAndSignOut) {
  host_.joinOnly = true;
  center_.transpondLoginDovaRooms(true);
  host_.joinOnly = false;
  center_.transpondLoginDovaRooms(false);
  center_.transpondLoginDovaRoomsWithToken(true, true);
  center_.transpondLoginDovaRoomsWithToken(false, false);
  center_.transpondJRLogOut(true, "ignored");
  center_.transpondJRLogOut(false, "token expired");
  EXPECT_THAT(
      received(),
      ElementsAre(ExpectedUsageEvent{"Pre Meeting", "Dova Rooms Login", "Login With Google", {{114, "true"}}},
                  ExpectedUsageEvent{"Pre Meeting", "Dova Rooms Login", "Login With Email", {{114, "false"}}},
                  ExpectedUsageEvent{"Pre Meeting", "Dova Rooms Login", "Auto Login", {{115, "true"}}},
                  ExpectedUsageEvent{"Pre Meeting", "Dova Rooms Login", "Login With JRC Token", {{115, "false"}}},
                  ExpectedUsageEvent{"Pre Meeting", "Dova Rooms Logout", "Manual Logout", {}},
                  ExpectedUsageEvent{"Pre Meeting", "Dova Rooms Logout", "Account Dropped", {{12, "token expired"}}}));
}

// ---- Call-outs ----

TEST_F(EventCenterTest, ACallOutWithoutRoomDataIsAPhoneCallOut) {
  // The provider has three cases in these tests: no value means a phone call, 0 logs nothing, and
  // 2 is a third-party meeting.
  host_.serviceProvider = std::nullopt;
  center_.transpondCallOutEvent("+15550100", 3);
  EXPECT_THAT(received(), ElementsAre(ExpectedUsageEvent{
                              "Call", "PSTN Call", "Call Out", {{11, "m-81"}, {16, "+15550100"}, {106, "JRA"}}}));
}

TEST_F(EventCenterTest, ACallOutForACalendarItemWithoutServiceProviderLogsNothing) {
  // The automatic end and a start time of exactly now would satisfy the time rule, so the silence
  // shows that a provider of 0 stops the event whatever the time.
  host_.serviceProvider = 0;
  host_.autoEndScheduledMeetings = true;
  host_.nextAutoStart = clock().wallNow();
  center_.transpondCallOutEvent("+15550100", 0);
  EXPECT_THAT(received(), IsEmpty());
}

// Within 5 s of the next automatic start, with automatic end on, a call-out is that automatic start;
// otherwise it was started from the meeting list.
TEST_F(EventCenterTest, TheCallOutTimeRule) {
  host_.serviceProvider = 2;
  host_.checkInEnabled = true;
  struct Case {
    // A positive value puts the start in the past and a negative one in the future, so both sides
    // of the window are tried. The limit is exclusive: 4900 ms counts as the automatic start and
    // 5000 ms does not.
    std::optional<platform::Duration> startBeforeNow;  // nullopt: no next automatic start
    bool autoEnd;
    const char* subEvent;
  };
  const Case cases[] = {
      {4900ms, true, "Auto Start"},         {-4900ms, true, "Auto Start"},   {0ms, true, "Auto Start"},
      {5000ms, true, "meeting list"},       {-5000ms, true, "meeting list"}, {4900ms, false, "meeting list"},
      {std::nullopt, true, "meeting list"},
  };
  for (const auto& c : cases) {
    clear();
    host_.autoEndScheduledMeetings = c.autoEnd;
    // The edge cases need the time read here to equal the time the centre reads. With a running
    // clock, a start 5000 ms ahead would be slightly nearer by the time of the call and would fall
    // inside the window.
    host_.nextAutoStart = c.startBeforeNow ? std::optional(clock().wallNow() - *c.startBeforeNow) : std::nullopt;
    center_.transpondCallOutEvent("+15550100", 2);
    ASSERT_EQ(engine_.usageLog().events().size(), 1u);
    const auto& event = engine_.usageLog().events()[0];
    EXPECT_EQ(event.subEvent, c.subEvent) << (c.startBeforeNow ? c.startBeforeNow->count() : -1) << " " << c.autoEnd;
    EXPECT_EQ(event.event, "Start Third Party Meeting");
    EXPECT_EQ(event.tag(126), "2");
    EXPECT_EQ(event.tag(127), "true");
    // Every case passes trigger 2, but only a start from the meeting list names it as "JRP"; an
    // automatic start has no source.
    EXPECT_EQ(event.source(), std::string(c.subEvent) == "Auto Start" ? "" : "JRP");
  }
}

TEST_F(EventCenterTest, TheMeetingListCallOutKeepsTheFacadesTriggerGuard) {
  host_.serviceProvider = 2;
  // Provider 2 with a valid trigger gives an event in the test above, so here trigger 4 is what
  // stops it.
  center_.transpondCallOutEvent("+15550100", 4);
  EXPECT_THAT(received(), IsEmpty());
}

// ---- Without a host ----

TEST_F(EventCenterTest, WithoutAHostNothingIsLogged) {
  // Only the host is taken away. The facade keeps its engine, so an event that got past the
  // missing host would still show up in the log.
  facade_.setHost(nullptr);
  center_.notifyOnConfReady();
  center_.transpondSharingStartEvent(2);
  center_.transpondPSTNEvent(4);
  center_.transpondUserLeftEvent("x");
  center_.transpondLeaveMeetingEvent(true, 0);
  center_.transpondLoginDovaRooms(true);
  center_.transpondCallOutEvent("+1555", 0);
  center_.transpondSettingEvent(0, 0, 0, "", "", "", 1, false, false, false, 0, "");
  EXPECT_THAT(received(), IsEmpty());
}

}  // namespace
}  // namespace room::test
