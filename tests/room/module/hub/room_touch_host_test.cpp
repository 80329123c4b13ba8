// The touch window in the running room: the hub's conference utility is the touch panel's, a
// meeting failure reaches the touch window's overlay, and a contact's invitation reaches the
// incoming-call screens as an incoming call.
#include <gtest/gtest.h>

#include "engine/api/engine_records.h"
#include "platform/foundation/notification_center.h"
#include "room/core/adapters/invitation_item_adapter.h"
#include "room/module/hub/hub_test_support.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"
#include "room/screens/touch/touch_warning.h"
#include "room/screens/touch/touch_window_controller.h"
#include "room/telephony/incoming_call_controller.h"

namespace {

// Starts the hub from the base fixture, posts notifications to the process's default center as the
// room's own parts would, then reads the result from the touch window or the incoming-call
// controller. The helpers build an invitation and post it. Each test must start the hub before it
// posts, and the checks follow the post with no clock advance, so they count on the reaction
// having happened by the time the post returns.
class RoomTouchHostTest : public room::test::HubFixture {
 protected:
  // The adapter travels as an object value under the key "param", with a null sender; an
  // invitation and its cancellation differ only in the notification's name.
  static void post(const char* name, const std::shared_ptr<JPInvitationItemAdapter>& invitation) {
    platform::NotificationCenter::defaultCenter().post(name, nullptr, {{"param", platform::Value::object(invitation)}});
  }
  static std::shared_ptr<JPInvitationItemAdapter> invitation(const std::string& from, const std::string& name,
                                                             int64_t number) {
    InvitationItem item;
    item.senderJid = from;
    item.senderName = name;
    item.meetingNumber = number;
    return std::make_shared<JPInvitationItemAdapter>(&item);
  }
};

TEST_F(RoomTouchHostTest, TheRoomStartsMeetingsThroughTheTouchPanelsUtilityAndShowsFailuresOnIt) {
  startWithPlaceholders(1);
  JMTouchWindowController* touch = hub().touchController();
  ASSERT_NE(touch, nullptr);
  ASSERT_NE(touch->getPTConfUtil(), nullptr);
  // Pointer equality: the hub must hand out the touch panel's own utility, not a second one that
  // behaves alike.
  EXPECT_EQ(hub().getPTConfUtil(), touch->getPTConfUtil());
  EXPECT_FALSE(touch->window()->isVisible());

  // A meeting failure as the host's conference reports it.
  platform::NotificationCenter::defaultCenter().post(kNoti_Conf_Fail, nullptr,
                                                     {{kNoti_Conf_Param, platform::Value(9)},
                                                      {kNoti_Conf_ErrorNumber, platform::Value(0)},
                                                      {kParam_MaxParticipantCount, platform::Value(300)}});
  JMPTWarningViewController* warning = touch->warningController();
  // Fatal on null, because the checks below go through this controller.
  ASSERT_NE(warning->meetingErrorViewController(), nullptr);
  EXPECT_EQ(warning->view().superview(), &touch->window()->contentView());
  // The 300 comes from the posted kParam_MaxParticipantCount, so this also shows that the
  // notification's values reach the text.
  EXPECT_EQ(warning->meetingErrorViewController()->contentTextField().text(),
            "This meeting is full: it has reached its limit of 300 participants.");
}

TEST_F(RoomTouchHostTest, AContactsInvitationBecomesAnIncomingCall) {
  startWithPlaceholders(1);
  JMIncomingCallViewController* calls = hub().incomingCallController();
  ASSERT_NE(calls, nullptr);
  post(kNoti_IMCmd_Invitation, invitation("ada@example", "Ada", 111222333));
  // Must be fatal: the next lines index the first call.
  ASSERT_EQ(calls->displayingCalls().size(), 1u);
  EXPECT_EQ(calls->displayingCalls()[0]->getCallDisplayName(), "Ada");
  // The number goes in as an integer and comes out as ungrouped digits.
  EXPECT_EQ(calls->displayingCalls()[0]->getMeetingNumber(), "111222333");
  EXPECT_NE(calls->invitaionItem("ada@example"), nullptr);

  // Its cancellation, a fresh invitation of the same content, closes the waiting call.
  post(kNoti_IMCmd_CallCancelled, invitation("ada@example", "Ada", 111222333));
  // The lookup is by the sender's id, the same key that found the item before the cancellation.
  EXPECT_EQ(calls->invitaionItem("ada@example"), nullptr);
}

}  // namespace
