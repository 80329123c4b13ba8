// The main television's check-in reminder after a phone call and its buttons under the meeting
// alert, in the whole room: the real hub on the simulated engine, the host's meeting window and a
// verified controller on loopback, on the manual clock. A call that ends in the last minute before
// a booking is released puts the reminder up again for a minute (an answered one once its line is
// free, with the room's warnings); the room-unavailable warning over
// the television leaves holes where its exit and sign-out buttons stand, so a person (here one with
// the screen reader, who keeps the buttons up) can still reach them.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_calendar.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_sip_call.h"
#include "platform/appkit/accessibility.h"
#include "platform/appkit/canvas.h"
#include "room/core/util/pt_util_helper.h"
#include "room/messaging/messaging_host.h"
#include "room/module/hub/controller_in_room_fixture.h"
#include "room/operations/room_warnings_helper.h"
#include "room/screens/alerts/check_in_reminder.h"
#include "room/screens/overlays/room_unavailable_warning.h"
#include "room/screens/television/main_video_controller.h"
#include "room/signin/rooms_login_button.h"

namespace room::test {
// Named, not anonymous: the test program compiles its files in shared units.
namespace television_reminder_and_alert {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

constexpr int kStartsIn = 60;  // the booking, seconds after the scenario is loaded
constexpr int kRelease = 120;  // seconds after its start without a check-in

class TelevisionReminderAndAlertTest : public ControllerInRoomFixture {
 protected:
  void TearDown() override {
    appkit::setVoiceOverRunning(false);
    ControllerInRoomFixture::TearDown();
  }
  // The signed-in room with check-in on, a booking nobody checks in to, a SIP line and `events`.
  static engine::sim::Scenario scenario(const std::string& events) {
    return uncheckedBookingWithLine(events, kStartsIn, kRelease);
  }
  // Runs the clock until `seconds` after the scenario was loaded.
  void runTo(int seconds) {
    while (platform::clock().wallNow() < loadedAt_ + std::chrono::seconds(seconds)) {
      advance(100ms);
      hear();
    }
  }
  JMRoomMainVideoController& television() { return *hub().mainVideoController(); }
  bool reminderShows() {
    JRPTNotificationCenterWindowController* centre = television().ptNotificationCenterWindowController();
    return centre && centre->checkInReminder() && !centre->checkInReminder()->view()->isHidden();
  }

  platform::WallTime loadedAt_;
};

// The booking's reminder is due from 60 s after its start (120 s after loading) until its release at
// 180 s; the room's own 10 s check puts it up at the start of that minute. At 150 s the controller
// calls a number that is busy: when that call ends, the room, free again, shows the reminder once
// more and puts it away with its own timer a minute later (at 213 s, after the booking's release).
TEST_F(TelevisionReminderAndAlertTest, ACallEndingInTheReleaseMinuteShowsTheReminderForAMinute) {
  loadedAt_ = platform::clock().wallNow();
  engine::sim::Scenario s = scenario("[]");
  engine::sim::ScenarioSip::Peer busy;
  busy.number = "+15550150";
  busy.call = {"busy", 3000};
  s.sip.peers = {busy};
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(advanceUntil([&] { return engine_.sip().GetRegistrationState() == 6; }, 20s));
  runTo(140);
  EXPECT_TRUE(log_.contains("-[JMCalendarEngine checkShouldShowCheckInAlert:] Show Check In Alert:Board review"));
  EXPECT_FALSE(log_.contains("isShouldShowCheckInAlertForCurrentMeeting] Should Show Check In Alert:Board review"));
  const int shown = log_.count("[JMRoomMainVideoController showCheckInAlert]");
  runTo(150);
  ASSERT_TRUE(touch->send(ptRequest(PtEvent::PT_SIP_CALL, [](PtEvent& r) {
    r.mutable_sipcall()->set_callreqtype(pb::SIPCallReq::SIPCallReqType_CallPeer);
    r.mutable_sipcall()->mutable_info()->set_peeruri("+15550150");
  })));
  ASSERT_TRUE(advanceUntil([&] { return hub().sipCallHelper()->isCallingOrInCall(); }, 5s));
  ASSERT_TRUE(advanceUntil([&] { return !hub().sipCallHelper()->isCallingOrInCall(); }, 10s));
  advance(1s);
  EXPECT_TRUE(log_.contains("isShouldShowCheckInAlertForCurrentMeeting] Should Show Check In Alert:Board review"));
  EXPECT_EQ(log_.count("[JMRoomMainVideoController showCheckInAlert]"), shown + 1);
  EXPECT_TRUE(reminderShows());

  // The booking is released at 180 s (the calendar takes its reminder away); the reminder's own
  // minute ends 60 s after the call's end.
  runTo(205);
  EXPECT_EQ(engine_.calendar().find("board-review"), nullptr);
  EXPECT_FALSE(reminderShows());
  const int hidden = log_.count("[JMRoomMainVideoController hideCheckInAlert]");
  const int calendarHides = log_.count("[JMCalendarEngine hideCheckInAlert]");
  runTo(216);
  EXPECT_EQ(log_.count("[JMRoomMainVideoController hideCheckInAlert]"), hidden + 1);
  EXPECT_EQ(log_.count("[JMCalendarEngine hideCheckInAlert]"), calendarHides);
  EXPECT_FALSE(reminderShows());
}

// The controller books the room while the reminder shows: the calendar, changed, asks the main
// television to show the reminder again, which stays as it is and is not announced a second time.
TEST_F(TelevisionReminderAndAlertTest, ABookingMadeWhileTheReminderShowsAsksForItAgainWithoutASecondAnnouncement) {
  loadedAt_ = platform::clock().wallNow();
  auto touch = startWithController(scenario("[]"));
  ASSERT_TRUE(touch);
  runTo(140);
  ASSERT_TRUE(reminderShows());
  const int shown = log_.count("[JMRoomMainVideoController showCheckInAlert]");
  const int announced = log_.count("[Accessibility announce]");
  JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper();
  const auto start = std::chrono::time_point_cast<std::chrono::seconds>(platform::clock().wallNow() + 1h);
  ASSERT_TRUE(touch->send(ptRequest(PtEvent::PT_SCHEDULE_CALENDAR_EVENT, [&](PtEvent& r) {
    auto* item = r.mutable_schedulecalendar()->mutable_eventitem();
    item->set_meetingname("Later sync");
    item->set_starttime(util->getStringFromDate(start));
    item->set_endtime(util->getStringFromDate(start + 30min));
  })));
  runTo(150);
  EXPECT_EQ(log_.count("[JMRoomMainVideoController showCheckInAlert]"), shown + 1) << "the changed list asks again";
  EXPECT_EQ(log_.count("[Accessibility announce]"), announced);
  EXPECT_TRUE(reminderShows());
}

// An answered call that the far end ends in the release minute: while the call lasts the room's
// unavailable warnings (it has no microphone or speaker of its own) and the reminder are put away;
// once the line is free again both come back, the reminder for its minute.
TEST_F(TelevisionReminderAndAlertTest, AnAnsweredCallsEndBringsTheWarningsAndTheReminderBack) {
  loadedAt_ = platform::clock().wallNow();
  auto touch = startWithController(scenario(R"([{"at": 140, "type": "sipHangUp"}])"));
  ASSERT_TRUE(touch);
  JRRoomWarningsHelper& warnings = *hub().roomWarningsHelper();
  runTo(105);
  ASSERT_EQ(engine_.sip().GetRegistrationState(), 6);
  EXPECT_TRUE(warnings.isShowingUnavailableWarnings());
  ASSERT_TRUE(touch->send(ptRequest(PtEvent::PT_SIP_CALL, [](PtEvent& r) {
    r.mutable_sipcall()->set_callreqtype(pb::SIPCallReq::SIPCallReqType_CallPeer);
    r.mutable_sipcall()->mutable_info()->set_peeruri("+15550177");
  })));
  ASSERT_TRUE(advanceUntil([&] { return hub().messagingHost().isInSIPCall(); }, 10s));
  EXPECT_FALSE(warnings.isShowingUnavailableWarnings());

  runTo(139);
  ASSERT_TRUE(hub().messagingHost().isInSIPCall());
  // The room's own check at the start of the minute found the room busy: no reminder in the call.
  EXPECT_TRUE(log_.contains("-[JMCalendarEngine checkShouldShowCheckInAlert:] Show Check In Alert:Board review"));
  EXPECT_FALSE(reminderShows());
  EXPECT_FALSE(warnings.isShowingUnavailableWarnings());
  runTo(142);
  ASSERT_FALSE(hub().messagingHost().isInSIPCall());
  EXPECT_TRUE(warnings.isShowingUnavailableWarnings());
  EXPECT_TRUE(log_.contains("isShouldShowCheckInAlertForCurrentMeeting] Should Show Check In Alert:Board review"));
  EXPECT_TRUE(reminderShows());
  runTo(170);
  EXPECT_TRUE(warnings.isShowingUnavailableWarnings());
  EXPECT_TRUE(reminderShows());
}

// The room-unavailable warning over the whole main television, which comes when the room finds no
// microphone or speaker chosen as its own (the scenario's devices are not the machine's defaults).
class TelevisionAlertHolesTest : public TelevisionReminderAndAlertTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The layer's window, drawn.
  std::vector<appkit::Rect> holesIn(appkit::Window& window) {
    appkit::Canvas canvas(window.frame().size);
    window.drawInto(canvas);
    std::vector<appkit::Rect> holes;
    for (const auto& c : canvas.commands()) {
      if (c.kind == appkit::DrawKind::Fill && c.compositing == appkit::Compositing::Clear) holes.push_back(c.rect);
    }
    return holes;
  }
};

// The warning's layer is cleared exactly where each of the television's buttons stands while they
// are up (with the screen reader on); without the screen reader they are down and the layer has no
// holes.
TEST_P(TelevisionAlertHolesTest, TheUnavailableWarningLeavesHolesOverTheTelevisionsButtons) {
  const bool reader = GetParam();
  appkit::setVoiceOverRunning(reader);
  loadedAt_ = platform::clock().wallNow();
  auto touch = startWithController(signedInWithMeeting(81234567890));
  ASSERT_TRUE(touch);
  ASSERT_EQ(!television().isExitViroDizazareHidden(), reader);
  ASSERT_EQ(!television().isSignOutViroDizazareHidden(), reader);
  // The main television's warning window is the first.
  JRRoomUnavailableWarningHelper* warnings =
      hub().roomWarningsHelper() ? hub().roomWarningsHelper()->unavailableWindows() : nullptr;
  ASSERT_TRUE(warnings);
  ASSERT_TRUE(advanceUntil(
      [&] {
        const auto& windows = warnings->warningControllers();
        return !windows.empty() && windows.front()->isWindowLoaded() && windows.front()->window()->isVisible();
      },
      60s));
  appkit::Window* layer = warnings->warningControllers().front()->window();
  ASSERT_EQ(!television().isExitViroDizazareHidden(), reader);
  const std::vector<appkit::Rect> holes = holesIn(*layer);
  if (!reader) {
    EXPECT_TRUE(holes.empty());
    return;
  }
  ASSERT_EQ(holes.size(), 2u);
  for (appkit::View* button : {static_cast<appkit::View*>(television().exitButton()),
                               static_cast<appkit::View*>(television().signOutButton())}) {
    SCOPED_TRACE(button->name());
    // Where the button stands on the television, in the layer's window over the same display.
    const appkit::Rect onScreen = button->convertRectToRoot(button->bounds());
    const appkit::Rect inLayer = appkit::Rect::make(
        onScreen.x() + television().window()->frame().x() - layer->frame().x(),
        onScreen.y() + television().window()->frame().y() - layer->frame().y(), onScreen.width(), onScreen.height());
    EXPECT_GT(inLayer.width(), 0);
    EXPECT_TRUE(holes[0] == inLayer || holes[1] == inLayer)
        << inLayer.x() << "," << inLayer.y() << " " << inLayer.width() << "x" << inLayer.height() << " vs "
        << holes[0].x() << "," << holes[0].y() << " and " << holes[1].x() << "," << holes[1].y();
  }
}

INSTANTIATE_TEST_SUITE_P(ScreenReader, TelevisionAlertHolesTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "On" : "Off"); });

}  // namespace television_reminder_and_alert
}  // namespace room::test
