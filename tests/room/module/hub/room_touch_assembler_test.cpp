// The touch window in the running room: the hub's conference utility is the touch panel's and a
// meeting failure reaches the touch window's overlay. (Contacts' invitations reach the incoming-call
// screens through the shell's main window: tests/room/shell/main_window_test.cpp.) And the touch-panel
// assembler alone, on a small context of its own: no hub, no loader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "room/module/hub/hub_test_support.h"
#include "room/module/hub/room_touch_assembler.h"
#include "room/notifications/conference_notifications.h"
#include "room/screens/touch/touch_warning.h"
#include "room/screens/touch/idle_view.h"
#include "room/screens/touch/touch_window_controller.h"

namespace {

class RoomTouchHostTest : public room::test::HubFixture {};

// What the touch-panel assembler needs of the room, answered as a test sets it; the calls made on
// it are recorded.
class FakeTouchContext final : public JMRoomTouchContext {
 public:
  bool isEnteringOrEnteredMeeting() const override { return inMeeting; }
  bool dovaHasGoogleCalendar() const override { return google; }
  bool dovaHasOutlookCalendar() const override { return outlook; }
  JMCalendarUtilHelper* calendarUtilHelper() const override { return nullptr; }
  JMRoomMainVideoController* mainVideoController() const override { return nullptr; }
  void detachIdleView() override { calls.push_back("detachIdleView"); }

  bool inMeeting = false;
  bool google = false;
  bool outlook = false;
  std::vector<std::string> calls;
};

TEST_F(RoomTouchHostTest, TheAssemblerBuildsTheTouchObjectsAloneAndAnswersThemFromItsContext) {
  FakeTouchContext room;
  JMRoomTouchAssembler touch(room);
  touch.createTouchController();
  touch.createIdleView();
  ASSERT_NE(touch.touchController(), nullptr);
  ASSERT_NE(touch.idleView(), nullptr);
  EXPECT_EQ(JPLoader::sharedInstance(), nullptr);  // nothing but the context stands behind it

  // What the touch window and its toolbar ask (a meeting on, the account's calendars) is the
  // context's answer at the moment of the question.
  struct Case {
    bool inMeeting, google, outlook;
  };
  const JMTouchWindowHost& host = touch;
  for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, false},
                       Case{true, true, true}}) {
    room.inMeeting = c.inMeeting;
    room.google = c.google;
    room.outlook = c.outlook;
    EXPECT_EQ(host.isInMeeting(), c.inMeeting);
    EXPECT_EQ(host.dovaHasGoogleCalendar(), c.google);
    EXPECT_EQ(host.dovaHasOutlookCalendar(), c.outlook);
  }

  // Without a main television window or a calendar object in the context, their operations do
  // nothing; the idle page's leave goes to the context's idle-view switch.
  touch.reconnectRoom();
  touch.setCalendarType(1);
  EXPECT_TRUE(room.calls.empty());
  touch.idleView()->detachIdleView();
  EXPECT_EQ(room.calls, std::vector<std::string>{"detachIdleView"});

  touch.releaseAll();
  EXPECT_EQ(touch.touchController(), nullptr);
  EXPECT_EQ(touch.idleView(), nullptr);
}

TEST_F(RoomTouchHostTest, TheRoomStartsMeetingsThroughTheTouchPanelsUtilityAndShowsFailuresOnIt) {
  startOnScreens(1);
  JMTouchWindowController* touch = hub().touchController();
  ASSERT_NE(touch, nullptr);
  ASSERT_NE(touch->getPTConfUtil(), nullptr);
  EXPECT_EQ(hub().getPTConfUtil(), touch->getPTConfUtil());
  EXPECT_FALSE(touch->window()->isVisible());

  // A meeting failure as the host's conference reports it.
  platform::NotificationCenter::defaultCenter().post(kNoti_Conf_Fail, nullptr,
                                                     {{kNoti_Conf_Param, platform::Value(9)},
                                                      {kNoti_Conf_ErrorNumber, platform::Value(0)},
                                                      {kParam_MaxParticipantCount, platform::Value(300)}});
  JMPTWarningViewController* warning = touch->warningController();
  ASSERT_NE(warning->meetingErrorViewController(), nullptr);
  EXPECT_EQ(warning->view().superview(), &touch->window()->contentView());
  EXPECT_EQ(warning->meetingErrorViewController()->contentTextField().text(),
            "This meeting is full: it has reached its limit of 300 participants.");
}

}  // namespace
