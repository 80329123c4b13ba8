// What the host's meeting window asks the room's conference data at the moments of its own life, and
// what it and the room do with the answers, in the whole room in process: the real hub on the
// simulated engine, the window following the engine's conference, controllers on loopback, on the
// manual clock. The meeting starts and ends through the engine (a controller's join, the far end
// ending it), the room phone's call comes from the engine's SIP line, join-only mode from a
// controller pairing with a room nobody signed in, and the operation hours from the room's profile.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_sip_call.h"
#include "host/meeting_window.h"
#include "room/meetings/meeting_status_helper.h"
#include "room/module/hub/room_control_helper.h"
#include "room/screens/room_util_helper.h"
#include "room/signin/new_setup_helper.h"
#include "room/telephony/incoming_call_controller.h"
#include "room/telephony/sip_call_helper.h"
#include "tests/host/meeting_test_scenarios.h"
#include "tests/host/meeting_window_room_fixture.h"
#include "tests/room/module/hub/controller_in_room_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/sip_account_scenario.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

class MeetingWindowRoomAsksTest : public MeetingWindowRoomFixture {
 protected:
  // Moves the manual clock on in steps until `done` holds or `limit` passed.
  bool advanceUntil(const std::function<bool()>& done, platform::Duration limit,
                    platform::Duration step = std::chrono::milliseconds(100)) {
    for (platform::Duration spent{}; spent <= limit; spent += step) {
      if (done()) return true;
      advance(step);
    }
    return done();
  }

  static engine::sim::Scenario withWeeklyMeeting(engine::sim::Scenario s) {
    s.meetings = {host::test::weeklyMeeting()};
    return s;
  }
};

// On two televisions the meeting's window goes to the main video screen (the room's second display)
// as the meeting starts; it tells the room to hide its information on the televisions it covers, and
// to show it again, and to check its default devices, as it closes when the far end ends the meeting.
TEST_F(MeetingWindowRoomAsksTest, TheWindowSitsOnTheMainVideoScreenAndCoversTheRoomsInformationWhileTheMeetingRuns) {
  startRoom(withWeeklyMeeting(signedInScenario()), 2);
  EXPECT_FALSE(window_.windowFrame());
  LogCapture capture;
  auto touch = verifiedInWeeklyMeeting();
  ASSERT_TRUE(window_.meeting().running());

  const auto main = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen();
  ASSERT_TRUE(main);
  ASSERT_TRUE(window_.windowFrame()) << "the window was not placed as the meeting started";
  EXPECT_EQ(*window_.windowFrame(), main->frame());
  EXPECT_EQ(window_.windowFrame()->x(), 1920) << "the main video screen of two is the second display";

  EXPECT_TRUE(window_.coversRoomInfo());
  EXPECT_TRUE(capture.inOrder({"the meeting covers the televisions: the room hides its information",
                               "[JMRoomControlHelper wantsToShowPTInfo], show = 0",
                               "[JMRoomMainVideoController wantsToShowPTInfo], show = 0"}));
  EXPECT_EQ(capture.count("[JMRoomControlHelper wantsToShowPTInfo], show = 1"), 0);

  const int checksBefore = capture.count("[JPPTMediaHelper checkAndShowWarningForAllDefaultDevices]");
  engine_.leaveMeeting();
  // The window closes at once; the room's own check of its devices after a meeting comes seconds later.
  ASSERT_TRUE(advanceUntil([&] { return !window_.meeting().running(); }, 1s, 10ms));
  EXPECT_FALSE(window_.windowFrame());
  EXPECT_FALSE(window_.coversRoomInfo());
  EXPECT_TRUE(capture.inOrder({"[JMRoomControlHelper wantsToShowPTInfo], show = 0",
                               "the meeting window closed: the room shows its information again",
                               "[JMRoomControlHelper wantsToShowPTInfo], show = 1",
                               "[JMRoomMainVideoController wantsToShowPTInfo], show = 1"}));
  EXPECT_TRUE(capture.inOrder({"the meeting is over: the room checks its default devices",
                               "[JPPTMediaHelper checkAndShowWarningForAllDefaultDevices] defaultIsExistedMicrophone",
                               "[JPPTMediaHelper checkAndShowWarningForAllDefaultDevices] defaultIsExistedSpeaker",
                               "[JPPTMediaHelper checkAndShowWarningForAllDefaultDevices] defaultIsExistedCamera"}));
  EXPECT_GT(capture.count("[JPPTMediaHelper checkAndShowWarningForAllDefaultDevices]"), checksBefore);
}

// Without the room phone's call the meeting's audio comes on as usual.
TEST_F(MeetingWindowRoomAsksTest, AMeetingWithoutARoomPhoneCallStartsWithItsAudio) {
  startRoom(withWeeklyMeeting(signedInScenario()));
  LogCapture capture;
  auto touch = verifiedInWeeklyMeeting();
  EXPECT_FALSE(window_.conferenceAudioOnHold());
  EXPECT_EQ(capture.count("the meeting's audio starts on hold"), 0);
}

// A controller pairs with the room nobody signed in (join-only mode) and joins the test meeting: the
// window hides its invite and settings controls. In a signed-in room's meeting they show.
TEST_F(MeetingWindowRoomAsksTest, AJoinOnlyRoomsMeetingHasNoInviteOrSettings) {
  startRoom(pairingScenario(), 1);
  auto touch = connectController();
  ASSERT_TRUE(verify(*touch, kPairingToken, 1));
  ASSERT_TRUE(hub().setupHelper()->isJoinOnlyMode());
  LogCapture capture;
  ASSERT_TRUE(hub().meetingStatusHelper()->joinMeetingWithNumber(4242, ""));
  ASSERT_TRUE(advanceUntil([&] { return window_.meeting().running(); }, 10s));
  EXPECT_FALSE(window_.showsInviteAndSettings());
  EXPECT_TRUE(capture.contains("the room joins meetings only: the invite and settings controls are hidden"));
  engine_.leaveMeeting();
  ASSERT_TRUE(advanceUntil([&] { return !window_.meeting().running(); }, 5s));
  EXPECT_TRUE(window_.showsInviteAndSettings()) << "the window's idle look keeps its controls";
}

TEST_F(MeetingWindowRoomAsksTest, ASignedInRoomsMeetingHasInviteAndSettings) {
  startRoom(withWeeklyMeeting(signedInScenario()));
  auto touch = verifiedInWeeklyMeeting();
  EXPECT_TRUE(window_.showsInviteAndSettings());
}

// The same in the whole room with a controller that has said which features it has.
class MeetingWindowRoomAsksInRoomTest : public ControllerInRoomFixture {
 protected:
  static constexpr int64_t kWeekly = 81234567890;
  static std::string weeklyNumber() { return std::to_string(kWeekly); }
};

// The web portal asks the room to join its weekly meeting (a portal command). While the room enters
// the meeting, the window that came forward for it shows that it joins; once the meeting runs, and
// after it, it no longer does.
TEST_F(MeetingWindowRoomAsksInRoomTest, TheWindowShowsJoiningWhileTheRoomEntersTheMeeting) {
  engine::sim::Scenario parsed;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [{"at": "00:05", "type": "portalCommand",
      "request": {"id": "join", "answer": true, "join": {"meetingNumber": 81234567890}}}]})",
                                         parsed, &error))
      << error;
  engine::sim::Scenario s = signedInWithMeeting(kWeekly);
  s.events = parsed.events;
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  EXPECT_FALSE(window_.showsJoining()) << "idle before any meeting";
  ASSERT_TRUE(advanceUntil([&] { return window_.roomState().comingForward > 0; }, 30s, 10ms));
  ASSERT_FALSE(window_.meeting().running());
  EXPECT_TRUE(hub().isEnteringMeeting());
  EXPECT_TRUE(window_.showsJoining()) << "the window came forward for the meeting but looks idle";
  ASSERT_TRUE(advanceUntil([&] { return window_.meeting().running(); }, 10s));
  EXPECT_FALSE(window_.showsJoining());
  engine_.leaveMeeting();
  ASSERT_TRUE(advanceUntil([&] { return !window_.meeting().running(); }, 5s));
  EXPECT_FALSE(window_.showsJoining());
}

// The room phone took a call from the engine's SIP line; the meeting the controller then joins starts
// with its audio on hold before it would come on, and the window says so.
TEST_F(MeetingWindowRoomAsksInRoomTest, AMeetingStartingDuringARoomPhoneCallStartsWithItsAudioOnHold) {
  engine::sim::Scenario s = signedInWithMeeting(kWeekly);
  giveRoomSipAccount(s);
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_NO_FATAL_FAILURE(takeFrontDeskCall());

  LogCapture capture;
  ASSERT_TRUE(hub().meetingStatusHelper()->joinMeetingWithNumber(kWeekly, ""));
  ASSERT_TRUE(advanceUntil([&] { return window_.meeting().running(); }, 10s));
  EXPECT_TRUE(window_.conferenceAudioOnHold());
  EXPECT_TRUE(capture.inOrder({"the room phone is in a call: the meeting's audio starts on hold",
                               "[JMRoomControlHelper notifyOnConfReady]"}))
      << "the audio was not held before the meeting's audio came on";
}

// Hours that take no day of the week (the room's profile): the room is always outside them and, idle
// long enough, rests. A device that comes to the screen-share receiver then (the scenario's event)
// wakes the room's displays as always, but not the window's preview: the room still rests.
TEST_F(MeetingWindowRoomAsksInRoomTest, ADeviceComingWhileTheRoomRestsOutsideItsHoursDoesNotWakeThePreview) {
  engine::sim::Scenario parsed;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [{"at": "40:00", "type": "shareReceiver", "action": "connect"}]})",
                                         parsed, &error))
      << error;
  engine::sim::Scenario s = signedInWithMeeting(kWeekly);
  s.operationTime = engine::sim::ScenarioOperationTime{0, 86399999, 5, 0};
  s.events = parsed.events;
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  EXPECT_TRUE(window_.previewAwake());
  ASSERT_TRUE(advanceUntil([&] { return window_.roomState().restingOutOfHours; }, 1800s, 1s));
  EXPECT_FALSE(window_.previewAwake());

  LogCapture capture;
  ASSERT_TRUE(advanceUntil([&] { return window_.shareReceiverClientConnected(); }, 1800s, 10ms));
  EXPECT_TRUE(capture.contains("a device at the receiver wakes the room's displays"));
  EXPECT_TRUE(capture.contains("a device came to the screen-share receiver: the room rests outside its operation "
                               "hours, the preview stays asleep"));
  EXPECT_FALSE(window_.previewAwake()) << "the preview woke while the room rests outside its hours";
  // The device keeps the room busy: at its next look the room ends its rest, and the preview wakes.
  ASSERT_TRUE(advanceUntil([&] { return !window_.roomState().restingOutOfHours; }, 120s, 1s));
  EXPECT_TRUE(window_.previewAwake());
}

}  // namespace
}  // namespace room::test
