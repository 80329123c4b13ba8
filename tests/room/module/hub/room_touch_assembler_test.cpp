// The touch window in the running room: the hub's conference utility is the touch panel's and a
// meeting failure reaches the touch window's overlay. (Contacts' invitations reach the incoming-call
// screens through the shell's main window: tests/room/shell/main_window_test.cpp.) And the touch-panel
// assembler alone, on a small context of its own: no hub, no loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "room/module/hub/hub_test_support.h"
#include "room/module/hub/room_event_lists.h"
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
  JMRoomEvents& roomEvents() override { return events; }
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
  JMRoomEvents events;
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

// The assembler that makes the touch window registers it in the room's event lists: from its making
// to its release it is at its place in every list whose order names it, and in no other.
TEST_F(RoomTouchHostTest, TheAssemblerRegistersTheTouchWindowInTheRoomsEventListsWhileItLives) {
  FakeTouchContext room;
  JMRoomTouchAssembler touch(room);
  // The lists whose order names the member (registered == false) or that hold it now (true).
  const auto lists = [&room](JMRoomMember member, bool registered) {
    std::vector<std::string> out;
    const auto visit = [&](const char* name, const auto& list) {
      const std::vector<JMRoomMember> members = registered ? list.registered() : list.table();
      if (std::find(members.begin(), members.end(), member) != members.end()) out.push_back(name);
    };
    JMRoomEvents& e = room.events;
    visit("signIn", e.signIn);
    visit("signOut", e.signOut);
    visit("confReady", e.confReady);
    visit("confLeave", e.confLeave);
    visit("controllerConnected", e.controllerConnected);
    visit("controllerDisconnected", e.controllerDisconnected);
    visit("userOptions", e.userOptions);
    visit("relayout", e.relayout);
    visit("displayScreenChanged", e.displayScreenChanged);
    visit("mainScreenButtons", e.mainScreenButtons);
    visit("roomUIAvailability", e.roomUIAvailability);
    return out;
  };
  const std::vector<std::string> naming = lists(JMRoomMember::touchController, false);
  ASSERT_FALSE(naming.empty());

  EXPECT_TRUE(lists(JMRoomMember::touchController, true).empty());
  touch.createTouchController();
  EXPECT_EQ(lists(JMRoomMember::touchController, true), naming);
  touch.createIdleView();  // the idle page hears no room-wide event
  EXPECT_EQ(lists(JMRoomMember::touchController, true), naming);

  touch.releaseIdleView();
  touch.releaseTouchController();
  EXPECT_TRUE(lists(JMRoomMember::touchController, true).empty());
  // The touch window can be made again after its release; it takes its places again.
  touch.createTouchController();
  EXPECT_EQ(lists(JMRoomMember::touchController, true), naming);
  touch.releaseAll();
  EXPECT_TRUE(lists(JMRoomMember::touchController, true).empty());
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
