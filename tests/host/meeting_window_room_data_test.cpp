// The host's meeting window telling the room's conference data what happens at the meeting, in the
// whole room in process: the real hub on the simulated engine, the window following the engine's
// conference, a verified controller on loopback, on the manual clock. A controller's camera share
// and layout change reach the engine's usage log; a device at the screen-share receiver (a
// scenario's "shareReceiver" event) shares to the room and presents directly, which starts a
// meeting; a controller reads the meeting's toll-free number as the service gives it.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/sim/sim_audio_diag_test.h"
#include "host/meeting_window.h"
#include "room/devices/media_event_hub.h"
#include "room/meetings/meeting_status_helper.h"
#include "room/screens/alerts/center_alert_window_controller.h"
#include "room/screens/television/main_video_controller.h"
#include "tests/host/meeting_test_scenarios.h"
#include "tests/host/meeting_window_room_fixture.h"
#include "tests/room/controller/controller_link_fixture.h"
#include "tests/support/controller_requests.h"

namespace room::test {
namespace {

using Request = pb::MeetingRequestProto;

class MeetingWindowRoomDataTest : public MeetingWindowRoomFixture {
 protected:
  // The signed-in room with the scenario's events and telephony, a verified controller, and (with a
  // number) the room in that meeting through the engine; the weekly meeting plays the script.
  std::unique_ptr<ControllerTestClient> start(const std::string& events, int64_t meeting = 0,
                                              const engine::sim::ScenarioTelephony& telephony = {},
                                              const std::string& script = "[]") {
    started_ = platform::clock().monotonic();
    engine::sim::Scenario s = signedInScenario();
    engine::sim::Scenario withEvents;
    std::string error;
    EXPECT_TRUE(engine::sim::parseScenario(
        R"({"events": )" + events + R"(, "meetings": [{"number": 4242, "script": )" + script + "}]}", withEvents,
        &error))
        << error;
    s.events = withEvents.events;
    s.telephony = telephony;
    s.meetings = {host::test::weeklyMeeting()};
    if (!withEvents.meetings.empty()) s.meetings[0].script = withEvents.meetings[0].script;
    s.meetings[0].hostUserType = hostUserType_;
    startRoom(s);
    auto touch = connectController();
    EXPECT_TRUE(verify(*touch, kRoomToken, 1));
    if (meeting != 0) {
      EXPECT_TRUE(hub().meetingStatusHelper()->joinMeetingWithNumber(meeting, "pw-4242"));
      advance(10s);
      EXPECT_TRUE(window_.meeting().running());
    }
    read(*touch);
    engine_.usageLog().clear();
    return touch;
  }

  // Everything the controller hears until the room answers a barrier request (an extend by 0
  // minutes, which changes nothing).
  std::vector<pb::ViroDizazareMessage> read(ControllerTestClient& client) {
    EXPECT_TRUE(client.send(meetingRequest(Request::MT_EXTEND_CONF_DURATION,
                                           [](Request& r) { r.mutable_extendconfduration()->set_minutes(0); })));
    std::vector<pb::ViroDizazareMessage> heard;
    for (int i = 0; i < 300; ++i) {
      auto e = next(client);
      if (!e) break;
      heard.push_back(*e);
      if (e->messagetype() == pb::ViroDizazareMessage::MEETING_RESPONSE &&
          e->meetingresponse().meetingevent() == Request::MT_EXTEND_CONF_DURATION) {
        break;
      }
    }
    return heard;
  }

  // The usage log's sub-events of one event, in order.
  std::vector<std::string> usage(const std::string& event) const {
    std::vector<std::string> out;
    for (const auto& e : engine_.usageLog().events()) {
      if (e.event == event) out.push_back(e.subEvent);
    }
    return out;
  }

  // Runs the room until `seconds` after it started (the scenario's events count from then).
  void runTo(double seconds) {
    const auto until = std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(seconds));
    while (platform::clock().monotonic() - started_ < until) advance(100ms);
  }

  // How many health alerts the room has reported under the key.
  size_t alerts(int32_t key) const {
    const auto& all = engine_.record().alerts;
    return static_cast<size_t>(std::count_if(all.begin(), all.end(), [&](const auto& a) { return a.key == key; }));
  }

  platform::Duration started_{};
  std::optional<int32_t> hostUserType_;
};

using Strings = std::vector<std::string>;

TEST_F(MeetingWindowRoomDataTest, AControllersCameraShareAndLayoutChangesReachTheUsageLog) {
  auto touch = start("[]", 4242);
  ASSERT_TRUE(touch->send(meetingRequest(Request::MT_SHARE_CAMERA, [](Request& r) {
    r.mutable_sharecamera()->set_isstart(true);
    r.mutable_sharecamera()->set_deviceid("sim-camera-1");
  })));
  read(*touch);
  ASSERT_TRUE(window_.meeting().isSharingCamera());
  EXPECT_EQ(usage("Screen Share"), Strings{"Share Camera Start"});

  ASSERT_TRUE(touch->send(
      meetingRequest(Request::MT_SHARE_CAMERA, [](Request& r) { r.mutable_sharecamera()->set_isstart(false); })));
  read(*touch);
  EXPECT_EQ(usage("Screen Share"), (Strings{"Share Camera Start", "Share Camera End"}));

  // Gallery, then back to the speaker; asking for the gallery twice is one change.
  for (const bool wall : {true, true, false}) {
    ASSERT_TRUE(touch->send(meetingRequest(Request::MT_UPDATE_WALLVIEW_STYLE, [&](Request& r) {
      r.mutable_updatewallviewstyle()->set_iswallview(wall);
    })));
    read(*touch);
  }
  EXPECT_EQ(usage("Update Wall View Style"), (Strings{"Gallery", "Speaker"}));

  // A camera shared when the meeting ends stops with it.
  ASSERT_TRUE(touch->send(meetingRequest(Request::MT_SHARE_CAMERA, [](Request& r) {
    r.mutable_sharecamera()->set_isstart(true);
    r.mutable_sharecamera()->set_deviceid("sim-camera-1");
  })));
  read(*touch);
  engine_.leaveMeeting();
  advance(2s);
  EXPECT_EQ(usage("Screen Share"),
            (Strings{"Share Camera Start", "Share Camera End", "Share Camera Start", "Share Camera End"}));
}

// A device connects to the receiver, shares, stops and goes; in a meeting the room shares its
// screen into the meeting meanwhile.
TEST_F(MeetingWindowRoomDataTest, ADeviceSharingThroughTheReceiverIsTheRoomsShare) {
  auto touch = start(R"([{"at": 20, "type": "shareReceiver", "action": "connect"},
                         {"at": 21, "type": "shareReceiver", "action": "share", "kind": "airplay"},
                         {"at": 22, "type": "shareReceiver", "action": "stopShare"},
                         {"at": 23, "type": "shareReceiver", "action": "share"},
                         {"at": 24, "type": "shareReceiver", "action": "disconnect"},
                         {"at": 25, "type": "shareReceiver", "action": "connect"},
                         {"at": 26, "type": "shareReceiver", "action": "share"}])",
                     4242);
  ASSERT_TRUE(window_.screenShareReceiverEnabled()) << "the signed-in room keeps its receiver on";
  runTo(20.5);
  EXPECT_TRUE(window_.shareReceiverClientConnected());
  runTo(21.5);
  EXPECT_EQ(window_.shareReceiverSharing(), 2);
  EXPECT_TRUE(engine_.isLocalSharing());
  EXPECT_TRUE(window_.meeting().amISharing());
  runTo(22.5);
  EXPECT_FALSE(engine_.isLocalSharing());
  EXPECT_FALSE(window_.meeting().amISharing());
  runTo(24.5);
  EXPECT_FALSE(window_.shareReceiverClientConnected());
  EXPECT_EQ(window_.shareReceiverSharing(), 0);
  EXPECT_EQ(usage("Screen Share"), (Strings{"Airplay Start", "Airplay End", "Direct Share Start", "Direct Share End"}));

  // The room turning its receiver off lets the sharing device go.
  runTo(26.5);
  ASSERT_EQ(window_.shareReceiverSharing(), 1);
  window_.enableDiraZar(false);
  EXPECT_FALSE(window_.shareReceiverClientConnected());
  EXPECT_FALSE(engine_.isLocalSharing());
  EXPECT_EQ(usage("Screen Share").back(), "Direct Share End");
}

// A device that connects to the receiver stops the room's audio self-test.
TEST_F(MeetingWindowRoomDataTest, ADeviceConnectingToTheReceiverStopsTheAudioSelfTest) {
  start(R"([{"at": 15, "type": "shareReceiver", "action": "connect"}])");
  ASSERT_TRUE(JPPTMediaHelper::sharedMediaHelper()->manuallyStartAudioDiagTest());
  advance(500ms);
  ASSERT_TRUE(engine_.audioDiagTest().running());
  runTo(15.5);
  EXPECT_TRUE(window_.shareReceiverClientConnected());
  EXPECT_FALSE(engine_.audioDiagTest().running());
}

// The conference's objects going cancel the room's controller notices still waiting on them.
TEST_F(MeetingWindowRoomDataTest, TheConferenceGoingCancelsTheRoomsPendingNotices) {
  auto touch = start("[]", 4242);
  link().cmdComposer()->notifyMediaDeviceUpdate();
  ASSERT_TRUE(link().cmdComposer()->hasPendingDelayedCalls());
  engine_.leaveMeeting();
  EXPECT_FALSE(window_.meeting().running());
  EXPECT_FALSE(link().cmdComposer()->hasPendingDelayedCalls());
}

// A device presents directly to the room with its sharing code: the room starts a meeting for it.
TEST_F(MeetingWindowRoomDataTest, ADirectPresentationStartsAMeeting) {
  start(R"([{"at": 20, "type": "shareReceiver", "action": "present"}])");
  ASSERT_FALSE(window_.meeting().running());
  runTo(20.5);
  EXPECT_TRUE(window_.meetingStartedByDirectPresentationSeen());
  runTo(40);
  EXPECT_TRUE(window_.meeting().running());
  EXPECT_TRUE(JRMeetingWindowBridge::meetingData()->isScheduleForLaptopShare());
}

// The service writes a toll-free call-in number without its "+" and marks it "(toll-free)"; the
// controller gets it with one "+" before it, without the mark.
TEST_F(MeetingWindowRoomDataTest, AControllerReadsTheTollFreeNumberAsTheServiceGivesIt) {
  engine::sim::ScenarioTelephony telephony;
  telephony.callInNumber = "+1 555 0100";
  telephony.tollFreeNumber = "+1 800 555 0100";
  auto touch = start("[]", 4242, telephony);
  ASSERT_TRUE(
      touch->send(meetingRequest(Request::MT_GET_ALL_MEETING_INFOS, [](Request& r) { r.mutable_allmeetinginfos(); })));
  const pb::MeetingInfo* info = nullptr;
  const auto heard = read(*touch);
  for (const auto& e : heard) {
    if (e.messagetype() == pb::ViroDizazareMessage::MEETING_RESPONSE &&
        e.meetingresponse().meetingevent() == Request::MT_GET_ALL_MEETING_INFOS) {
      info = &e.meetingresponse().allinfosres().meetinginfos().meetinginfo();
    }
  }
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->tollfreenumber(), "+1 800 555 0100");
  ASSERT_EQ(info->callincountrylist().countrycode_size(), 2);
  EXPECT_EQ(info->callincountrylist().countrycode(1).number(), "1 800 555 0100 (toll-free)");
  EXPECT_EQ(info->callincountrylist().countrycode(1).displaynumber(), "+1 800 555 0100");
}

// The meeting window lists several call-in numbers by country, two of them toll-free, one country
// with a negative code, and reports the kind of account of the meeting's host. The controller reads
// the toll-free numbers joined, the codes with their sign, and the host's kind when it is one the
// room knows (1 to 3).
struct MeetingInfoCase {
  const char* name;
  int32_t hostUserType;                  // as the meeting window reports it
  std::optional<int32_t> heardHostType;  // what the controller reads (none: the field is unset)
};
void PrintTo(const MeetingInfoCase& c, std::ostream* os) { *os << c.name; }

class MeetingInfoValuesTest : public MeetingWindowRoomDataTest,
                              public ::testing::WithParamInterface<MeetingInfoCase> {};

TEST_P(MeetingInfoValuesTest, AControllerReadsTheCallInCountriesAndTheHostsKind) {
  const MeetingInfoCase& c = GetParam();
  engine::sim::ScenarioTelephony telephony;
  telephony.callInNumber = "+1 555 0100";
  telephony.callInCountries = {{"US", "United States", 1, "+1 555 0100", false},
                               {"US", "United States", 1, "+1 800 555 0100", true},
                               {"ZZ", "Far Isles", -44, "+44 800 123 4567", true}};
  hostUserType_ = c.hostUserType;
  auto touch = start("[]", 4242, telephony);
  ASSERT_TRUE(
      touch->send(meetingRequest(Request::MT_GET_ALL_MEETING_INFOS, [](Request& r) { r.mutable_allmeetinginfos(); })));
  std::optional<pb::MeetingInfo> info;
  for (const auto& e : read(*touch)) {
    if (e.messagetype() == pb::ViroDizazareMessage::MEETING_RESPONSE &&
        e.meetingresponse().meetingevent() == Request::MT_GET_ALL_MEETING_INFOS) {
      info = e.meetingresponse().allinfosres().meetinginfos().meetinginfo();
    }
  }
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->tollfreenumber(), "+1 800 555 0100;+44 800 123 4567");
  std::vector<int64_t> codes;
  for (const auto& country : info->callincountrylist().countrycode()) codes.push_back(country.code());
  EXPECT_EQ(codes, (std::vector<int64_t>{1, 1, -44}));
  ASSERT_EQ(info->tollfreecallinnumberlist().countrycode_size(), 2);
  EXPECT_EQ(info->tollfreecallinnumberlist().countrycode(1).code(), -44);
  EXPECT_EQ(info->tollfreecallinnumberlist().countrycode(1).name(), "Far Isles");
  EXPECT_EQ(info->has_hostusertype(), c.heardHostType.has_value());
  if (c.heardHostType) {
    EXPECT_EQ(static_cast<int32_t>(info->hostusertype()), *c.heardHostType);
  }
}

INSTANTIATE_TEST_SUITE_P(HostKinds, MeetingInfoValuesTest,
                         ::testing::Values(MeetingInfoCase{"APro", 2, 2}, MeetingInfoCase{"ACorporate", 3, 3},
                                           MeetingInfoCase{"OneTheRoomDoesNotKnow", 4, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// The conference warns of a poor connection and an overloaded computer: the room reports each to
// the portal's health alerts.
TEST_F(MeetingWindowRoomDataTest, TheConferencesNetworkAndCpuWarningsBecomeHealthAlerts) {
  constexpr int32_t kNetworkWarning = 9;
  constexpr int32_t kHighCpu = 13;
  auto touch = start("[]", 4242, {}, R"([{"atSeconds": 30, "action": "networkWarning", "level": 2},
                                          {"atSeconds": 60, "action": "highCpu"}])");
  const size_t network = alerts(kNetworkWarning);
  const size_t cpu = alerts(kHighCpu);
  advance(30s);
  EXPECT_EQ(alerts(kNetworkWarning), network + 1);
  EXPECT_EQ(alerts(kHighCpu), cpu);
  advance(30s);
  EXPECT_EQ(alerts(kNetworkWarning), network + 1);
  EXPECT_EQ(alerts(kHighCpu), cpu + 1);
  EXPECT_EQ(engine_.record().alerts.back().intValue, 1);
}

// A time-limited meeting reports how long it has left: the room's ending banner says 10 minutes as
// the last ten begin and 1 minute as the last one does, then the meeting ends.
TEST_F(MeetingWindowRoomDataTest, ATimeLimitedMeetingShowsTheRoomItsLastMinutes) {
  auto touch = start("[]", 4242, {}, R"([{"atSeconds": 700, "action": "freeTimeout"}])");
  JRCenterAlertWindowController* banners = hub().mainVideoController()->nextMeetingAlert();
  ASSERT_NE(banners, nullptr);
  const auto bannerSays = [&]() {
    return banners->isShowing(banners->alertView()) ? banners->alertView()->remainingMinutes() : 0;
  };
  // The banner shows when the time left crosses each mark, and goes 15 seconds later.
  const auto secondsUntilBanner = [&](int32_t minutes) {
    for (int s = 1; s <= 700; ++s) {
      advance(1s);
      if (bannerSays() == minutes) return s;
    }
    return 0;
  };
  EXPECT_EQ(bannerSays(), 0);
  const int tenMinutes = secondsUntilBanner(10);
  EXPECT_GE(tenMinutes, 90);
  EXPECT_LE(tenMinutes, 115);
  const int oneMinute = secondsUntilBanner(1);
  EXPECT_EQ(oneMinute, 540);
  EXPECT_TRUE(window_.meeting().running());
  advance(60s);
  EXPECT_FALSE(window_.meeting().running());
}

// The conference drops and reconnects by itself: the room counts as entering the meeting again,
// with an automatic reconnect under way, until the conference is back; meanwhile the main television
// says it joins the meeting.
TEST_F(MeetingWindowRoomDataTest, TheConferenceReconnectingByItselfIsARejoinForTheRoom) {
  auto touch = start("[]", 4242, {}, R"([{"atSeconds": 30, "action": "reconnect"}])");
  JRMeetingStatusHelper* status = hub().meetingStatusHelper();
  JMRoomMainVideoController* television = hub().mainVideoController();
  ASSERT_TRUE(status->isMeetingInProgress());
  EXPECT_FALSE(hub().hasAutoReconnectingMeetingInProgress());
  advance(30s);
  EXPECT_FALSE(status->isMeetingInProgress());
  EXPECT_TRUE(status->isEnteringMeeting());
  EXPECT_TRUE(status->meetingStatusIndicator().isConfReconnecting());
  EXPECT_TRUE(hub().hasAutoReconnectingMeetingInProgress());
  advance(2s);
  EXPECT_TRUE(television->isShowingEnteringMeetingUI()) << "the television shows the room joining again";
  EXPECT_EQ(television->videoView(), nullptr) << "no meeting tiles over it";
  advance(18s);
  EXPECT_FALSE(television->isShowingEnteringMeetingUI());
  EXPECT_NE(television->videoView(), nullptr) << "the tiles are back";
  EXPECT_TRUE(status->isMeetingInProgress());
  EXPECT_FALSE(status->isEnteringMeeting());
  EXPECT_FALSE(status->meetingStatusIndicator().isConfReconnecting());
  EXPECT_FALSE(hub().hasAutoReconnectingMeetingInProgress());
  EXPECT_TRUE(window_.meeting().running());
}

// The meeting's recording fails and the host stops, then allows, attendees raising their hands: the
// controllers hear each as the conference reports it.
TEST_F(MeetingWindowRoomDataTest, TheControllersHearOfARecordingErrorAndTheRaiseHandSetting) {
  auto touch = start("[]", 4242, {}, R"([{"atSeconds": 30, "action": "recordingError", "level": 7},
                                          {"atSeconds": 31, "action": "forbidRaiseHand"},
                                          {"atSeconds": 32, "action": "allowRaiseHand"}])");
  advance(45s);
  std::vector<int32_t> recordingErrors;
  std::vector<bool> raiseHand;
  for (const auto& e : read(*touch)) {
    if (e.messagetype() != pb::ViroDizazareMessage::MEETING_NOTIFICATION) continue;
    const auto& n = e.meetingnotification();
    if (n.meetingevent() == Request::MT_CONF_RECORDING && n.confrecordingstatus().errorcode() != 0) {
      recordingErrors.push_back(n.confrecordingstatus().errorcode());
    }
    if (n.meetingevent() == Request::MT_ALLOW_RAISE_HAND_FOR_ATTENDEE) {
      raiseHand.push_back(n.allowraisehand().canraisehand());
    }
  }
  EXPECT_EQ(recordingErrors, std::vector<int32_t>{7});
  EXPECT_EQ(raiseHand, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace room::test
