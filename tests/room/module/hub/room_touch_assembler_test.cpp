// The touch window in the running room: the hub's conference utility is the touch panel's and a
// meeting failure reaches the touch window's overlay. (Contacts' invitations reach the incoming-call
// screens through the shell's main window: tests/room/shell/main_window_test.cpp.)
#include <gtest/gtest.h>

#include "platform/foundation/notification_center.h"
#include "room/module/hub/hub_test_support.h"
#include "room/notifications/conference_notifications.h"
#include "room/screens/touch/touch_warning.h"
#include "room/screens/touch/touch_window_controller.h"

namespace {

class RoomTouchHostTest : public room::test::HubFixture {};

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
