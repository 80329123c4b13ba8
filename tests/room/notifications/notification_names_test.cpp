/*
 * These tests pin the text of the notification constants, which come from two listings, the room
 * application's and the conference's. Most constants must hold their own name without the leading
 * "k", and a table of exceptions spells out the value of each one that does not. Two helpers read
 * the listings: one joins them, room application first, and the other looks a constant up by name.
 * The tests then check sizes, uniqueness, values, order and which constants share a value. The
 * last test posts through a real notification centre to show what a shared value means for
 * observers.
 */
#include "room/notifications/notification_names.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/foundation/notification_center.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace room {
namespace {

// One row ties three things together: the constant's name as text, the constant itself and the
// literal it must hold. The compiler checks only the middle column, so the first must be kept
// spelled like the second by hand.
struct Exception {
  // The key for looking the constant up in the listings and for skipping it in the general naming
  // rule.
  const char* constantName;
  const char* declared;  // the constant as code sees it
  // Written out as a literal rather than derived, so a change to the constant's definition shows
  // up as a mismatch.
  const char* value;
};

// The constants whose value is not their name without the leading "k". Peers, stored defaults and the
// other processes use exactly these spellings, misspellings included.
const Exception kExceptions[] = {
    {"kNoti_IM_Open", kNoti_IM_Open, "Noti_StartLogin"},
    {"kNoti_IM_SubscriptionRequst", kNoti_IM_SubscriptionRequst, "Noti_IM_SubscriptionRequest"},
    {"JPAuthSuccessfulNotification", JPAuthSuccessfulNotification, "Noti_AuthSuccessful"},
    {"JPSignOutNotification", JPSignOutNotification, "Noti_SignOut"},
    {"JPIMReconnectingNotification", JPIMReconnectingNotification, "Noti_IMReconnecting"},
    {"kNoti_PT_SilentMode_Changed", kNoti_PT_SilentMode_Changed, "Noti_SilentMode_Changed"},
    {"kNoti_PT_Need_Force_Update_JR", kNoti_PT_Need_Force_Update_JR, "kNoti_PT_Need_Force_Update_JR"},
    {"kNoti_PairCode_Status_Changed", kNoti_PairCode_Status_Changed, "Noti_PairCode_Status_changed"},
    {"kParam_ConfNotifyPTCloseSetting", kParam_ConfNotifyPTCloseSetting, "Noti_ConfNotifyPTCloseSetting"},
    {"kNoti_DovaApplicationDidBecomeActive", kNoti_DovaApplicationDidBecomeActive,
     "kNoti_DovaApplicationDidBecomeActive"},
    {"kNoti_ActivateDovaApplicationExternally", kNoti_ActivateDovaApplicationExternally,
     "Noti_ActivateDURodurevaApplicationExternally"},
    {"kDovaFITDocked", kDovaFITDocked, "DovaFitDock"},
    {"kDovaFITXPOS", kDovaFITXPOS, "DovaFitXPos"},
    {"kDovaFITYPOS", kDovaFITYPOS, "DovaFitYPos"},
    {"kNoti_UnmuteAudio", kNoti_UnmuteAudio, "Noti_Conf_Unmute_Audio"},
    {"kNoti_Always_Show_User_Name", kNoti_Always_Show_User_Name, "Noti_Alway_Show_User_Name"},
    {"kNoti_Logitech_Audio_Status_Changed", kNoti_Logitech_Audio_Status_Changed, "Noti_Logitech_Mic_Status_Changed"},
    {"kNoti_OpenRecord_Setting", kNoti_OpenRecord_Setting, "Noti_Conf_OpenRecordSetting"},
    {"kNoti_ConfDidEnterFullScreen", kNoti_ConfDidEnterFullScreen, "Noti_Conf_EnterFullScreen"},
    {"kNoti_ConfDidExitFullScreen", kNoti_ConfDidExitFullScreen, "Noti_Conf_ExitFullScreen"},
    {"kNoti_Conf_Open_Invite", kNoti_Conf_Open_Invite, "Noti_InviteBuddyFromConference"},
    {"kNoti_Conf_Param3", kNoti_Conf_Param3, "kNoti_Conf_Param3"},
    {"kParam_Invite_Tab", kParam_Invite_Tab, "Param_InviteBuddyTab"},
    {"kNoti_Conf_ChangeCamera", kNoti_Conf_ChangeCamera, "Noti_Conf_Change_Camera"},
    {"kNoti_Selected_Camera_Changed", kNoti_Selected_Camera_Changed, "Selected_Camera_Changed"},
    {"kNoti_Conf_ChangeSpeaker", kNoti_Conf_ChangeSpeaker, "Noti_Conf_Change_Speaker"},
    {"kNoti_Conf_ChangeMicrophone", kNoti_Conf_ChangeMicrophone, "Noti_Conf_Change_Mic"},
    {"kParam_MeetingId", kParam_MeetingId, "Param_InviteBuddyMeetingID"},
    {"kParam_MeetingNumber", kParam_MeetingNumber, "Param_InviteBuddyMeetingNumber"},
    {"kParam_WindowLevel", kParam_WindowLevel, "Param_InviteBuddyWindowID"},
    {"kParam_ControlChange", kParam_ControlChange, "Param_RemoteControl_ControlChange"},
    {"kParam_CameraControl", kParam_CameraControl, "Param_Camera_Control"},
    {"kParam_MeetingURL", kParam_MeetingURL, "Param_Meeting_URL"},
    {"kIMChatCreateEditGroupChat", kIMChatCreateEditGroupChat, "IMCreateEditGroupChat"},
    {"kIMUnreadMessageNumberChanged", kIMUnreadMessageNumberChanged, "kIMUnreadMessageNumberChanged"},
    {"kIMItemEntered", kIMItemEntered, "kIMItemEntered"},
    {"kIMTabItemEntered", kIMTabItemEntered, "kIMTabItemEntered"},
    {"kIMTabItemSelected", kIMTabItemSelected, "kIMTabItemSelected"},
    {"kIMGroupFileItemEntered", kIMGroupFileItemEntered, "kIMGroupFileItemEntered"},
    {"kNoti_DovaReady", kNoti_DovaReady, "Noti_ZeduzadReady"},
    {"kNoti_DovaAM_Will_Terminate", kNoti_DovaAM_Will_Terminate, "kNoti_DovaAM_Will_Terminate"},
    {"kWorkspaceWillPowerOffNotification", kWorkspaceWillPowerOffNotification, "NSWorkspaceWillPowerOffNotification"},
    {"kActivateMainVideoWindow", kActivateMainVideoWindow, "kActivateMainVideoWindow"},
};

// Joins both listings with the room application's constants first. The alias test relies on that
// order when it compares lists of names.
std::vector<NotificationConstant> allConstants() {
  // The begin and end come from separate calls, so this depends on both calls giving views of the
  // same storage.
  std::vector<NotificationConstant> all(roomAppNotificationConstants().begin(), roomAppNotificationConstants().end());
  all.insert(all.end(), conferenceNotificationConstants().begin(), conferenceNotificationConstants().end());
  return all;
}

// Searches the room application's listing first, then the conference's, and returns the first
// match. The result points into the listing rather than at a copy, so it relies on that storage
// outliving the call.
const NotificationConstant* findConstant(const std::string& constantName) {
  for (auto listing : {roomAppNotificationConstants(), conferenceNotificationConstants()}) {
    for (const NotificationConstant& constant : listing) {
      if (constantName == constant.constantName) return &constant;
    }
  }
  // Null tells the caller that neither listing has the name, so the result must be checked before
  // it is used.
  return nullptr;
}

// Exact counts make adding or dropping a constant a deliberate change here. The other tests walk
// whatever is listed, so most constants could vanish from a listing without those tests noticing.
TEST(NotificationNamesTest, BlocksHoldAllTheirConstants) {
  EXPECT_EQ(roomAppNotificationConstants().size(), 129u);
  EXPECT_EQ(conferenceNotificationConstants().size(), 212u);
}

TEST(NotificationNamesTest, ConstantNamesAreUniqueAcrossBothBlocks) {
  std::set<std::string> seen;
  for (const NotificationConstant& constant : allConstants()) {
    // The second member of the insert result is false when the name is already in the set, which
    // catches a repeat within one block as well as across the two.
    EXPECT_TRUE(seen.insert(constant.constantName).second) << constant.constantName;
  }
}

// Checks each row twice: the constant against its literal, then the listing's entry against the
// constant.
TEST(NotificationNamesTest, ExceptionsHoldExactlyTheirOwnValue) {
  for (const Exception& exception : kExceptions) {
    SCOPED_TRACE(exception.constantName);
    EXPECT_STREQ(exception.declared, exception.value);
    const NotificationConstant* listed = findConstant(exception.constantName);
    // Stops the test here, because the next line dereferences the pointer.
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->value, exception.declared);
  }
}

// Applies the naming rule to whatever the exceptions table does not name: kNoti_LogOut, for
// example, must hold "Noti_LogOut". A new constant that breaks the rule fails here until it gets a
// row in the table.
TEST(NotificationNamesTest, EveryOtherConstantHoldsItsNameWithoutTheLeadingK) {
  std::set<std::string> exceptionNames;
  for (const Exception& exception : kExceptions) exceptionNames.insert(exception.constantName);

  // Counts the listed constants that were skipped, for the comparison with the table's size at the
  // end.
  size_t exceptionsSeen = 0;
  for (const NotificationConstant& constant : allConstants()) {
    const std::string name = constant.constantName;
    if (exceptionNames.count(name)) {
      ++exceptionsSeen;
      continue;
    }
    // Without this check, substr(1) would cut off some other first letter and the comparison below
    // would report a misleading difference. Names starting with "JP" therefore have to be in the
    // exceptions table.
    ASSERT_EQ(name.front(), 'k') << name;
    EXPECT_EQ(constant.value, name.substr(1)) << name;
  }
  // The numbers differ if a row names a constant that is not listed, or if the table holds the
  // same name twice, since the set keeps only one of them.
  EXPECT_EQ(exceptionsSeen, std::size(kExceptions));
}

// Samples positions instead of repeating the full listings. A constant inserted at index 50 of the
// room application's listing would push JPAuthSuccessfulNotification from 94 to 95, and its anchor
// would fail.
TEST(NotificationNamesTest, ListingsFollowDeclarationOrderAndPointAtTheConstants) {
  struct Anchor {
    std::span<const NotificationConstant> listing;
    // Zero-based within its own listing, so 211 is the last of the conference's 212 entries.
    size_t index;
    const char* constantName;
    const char* declared;
  };
  const Anchor anchors[] = {
      {roomAppNotificationConstants(), 0, "kNoti_StartLogin", kNoti_StartLogin},
      {roomAppNotificationConstants(), 9, "kNoti_LogOut", kNoti_LogOut},
      {roomAppNotificationConstants(), 22, "kNoti_IM_Open", kNoti_IM_Open},
      {roomAppNotificationConstants(), 41, "kNoti_InviteBuddyFromConference", kNoti_InviteBuddyFromConference},
      {roomAppNotificationConstants(), 94, "JPAuthSuccessfulNotification", JPAuthSuccessfulNotification},
      {roomAppNotificationConstants(), 95, "JPSignOutNotification", JPSignOutNotification},
      {roomAppNotificationConstants(), 96, "JPIMReconnectingNotification", JPIMReconnectingNotification},
      {roomAppNotificationConstants(), 125, "kNoti_Zeduzad_CountryInfo_Ready", kNoti_Zeduzad_CountryInfo_Ready},
      {conferenceNotificationConstants(), 0, "kNoti_PTDockMenuItemJoinByID", kNoti_PTDockMenuItemJoinByID},
      {conferenceNotificationConstants(), 58, "kDovaRemindMeWhenLeaveMeeting", kDovaRemindMeWhenLeaveMeeting},
      {conferenceNotificationConstants(), 110, "kNoti_Conf_Open_Invite", kNoti_Conf_Open_Invite},
      {conferenceNotificationConstants(), 136, "kNoti_JMPStopGuardingViroDizazare", kNoti_JMPStopGuardingViroDizazare},
      {conferenceNotificationConstants(), 157, "kNoti_ViroDizazare_Request_Quit", kNoti_ViroDizazare_Request_Quit},
      {conferenceNotificationConstants(), 201, "kNoti_DovaReady", kNoti_DovaReady},
      {conferenceNotificationConstants(), 211, "kNoti_DovaAM_Waiting_For_Host", kNoti_DovaAM_Waiting_For_Host},
  };
  for (const Anchor& anchor : anchors) {
    SCOPED_TRACE(anchor.constantName);
    // Indexing a span past its end is undefined, so a listing that has become too short must stop
    // the test first.
    ASSERT_LT(anchor.index, anchor.listing.size());
    EXPECT_STREQ(anchor.listing[anchor.index].constantName, anchor.constantName);
    EXPECT_EQ(anchor.listing[anchor.index].value, anchor.declared);
  }
}

// A notification posted under either constant of a pair reaches the observers of both, because the
// pair holds one value. No other constants may collide, or unrelated observers would fire.
TEST(NotificationNamesTest, OnlyTheAliasPairsShareAValue) {
  struct Alias {
    const char* first;
    const char* second;
  };
  const Alias aliases[] = {
      {kNoti_StartLogin, kNoti_IM_Open},
      {kNoti_InviteBuddyFromConference, kNoti_Conf_Open_Invite},
      {kParam_InviteBuddyMeetingID, kParam_MeetingId},
      {kParam_InviteBuddyMeetingNumber, kParam_MeetingNumber},
      {kParam_InviteBuddyWindowID, kParam_WindowLevel},
  };
  // Compares the text of each intended pair directly; the grouping below then looks for sharing
  // anywhere else.
  for (const Alias& alias : aliases) EXPECT_STREQ(alias.first, alias.second);

  // Keyed by the text of the value, so two constants fall into one group even when their strings
  // are stored separately.
  std::map<std::string, std::vector<std::string>> namesByValue;
  for (const NotificationConstant& constant : allConstants()) {
    // Names are added in the order of the joined listings. The expected lists must follow it,
    // because comparing vectors depends on order.
    namesByValue[constant.value].push_back(constant.constantName);
  }
  std::map<std::string, std::vector<std::string>> shared;
  for (const auto& [value, names] : namesByValue) {
    // A group of one is a value with a single owner and is dropped, leaving just the collisions.
    if (names.size() > 1) shared[value] = names;
  }
  const std::map<std::string, std::vector<std::string>> expected = {
      {"Noti_StartLogin", {"kNoti_StartLogin", "kNoti_IM_Open"}},
      {"Noti_InviteBuddyFromConference", {"kNoti_InviteBuddyFromConference", "kNoti_Conf_Open_Invite"}},
      {"Param_InviteBuddyMeetingID", {"kParam_InviteBuddyMeetingID", "kParam_MeetingId"}},
      {"Param_InviteBuddyMeetingNumber", {"kParam_InviteBuddyMeetingNumber", "kParam_MeetingNumber"}},
      {"Param_InviteBuddyWindowID", {"kParam_InviteBuddyWindowID", "kParam_WindowLevel"}},
  };
  // Comparing whole maps fails on a missing pair, an unexpected pair and a third name joining an
  // existing pair.
  EXPECT_EQ(shared, expected);
}

// Finds values that kept their "k", as when a definition repeats its constant's name whole. The
// ten expected values are also rows of the exceptions table, so a new one has to be added in both
// places.
TEST(NotificationNamesTest, ValuesBeginningWithKAreExactlyTheListedOnes) {
  std::set<std::string> withK;
  for (const NotificationConstant& constant : allConstants()) {
    if (constant.value[0] == 'k') withK.insert(constant.value);
  }
  EXPECT_THAT(withK, testing::UnorderedElementsAre(
                         "kNoti_PT_Need_Force_Update_JR", "kNoti_Conf_Param3", "kNoti_DovaApplicationDidBecomeActive",
                         "kNoti_DovaAM_Will_Terminate", "kIMUnreadMessageNumberChanged", "kIMItemEntered",
                         "kIMTabItemEntered", "kIMTabItemSelected", "kIMGroupFileItemEntered",
                         "kActivateMainVideoWindow"));
}

// The guard application and the signage player listen for these names on the distributed
// notification centre, so their text is part of the contract between processes.
TEST(NotificationNamesTest, CrossProcessNamesMatchWhatTheOtherProcessesListenFor) {
  // The general rule would still hold if a constant and its value were renamed together. These
  // fixed literals would not, which is what protects the receiving processes.
  EXPECT_STREQ(kNoti_JMPStopGuardingViroDizazare, "Noti_JMPStopGuardingViroDizazare");
  EXPECT_STREQ(kNoti_ViroDizazare_Fast_Recovery, "Noti_ViroDizazare_Fast_Recovery");
  EXPECT_STREQ(kNoti_ViroDizazare_Restart_OS, "Noti_ViroDizazare_Restart_OS");
  EXPECT_STREQ(kNoti_ViroDizazare_Request_Quit, "Noti_ViroDizazare_Request_Quit");
}

}  // namespace
}  // namespace room

namespace {

// Two constants that hold one value name one notification: observers of either hear posts under both.
TEST(NotificationNamesTest, AliasedNamesReachEachOthersObservers) {
  // A local centre keeps observers registered elsewhere out of the count.
  platform::NotificationCenter center;
  // Only the address of owner matters: it identifies the observer when it is removed.
  int owner = 0, heard = 0;
  center.addObserver(&owner, kNoti_Conf_Open_Invite, [&](const platform::Notification&) { ++heard; });
  center.post(kNoti_InviteBuddyFromConference);
  // The first observer must go before the second post. Left registered, it would hear that post
  // too, and the count would be 3 instead of 2.
  center.removeObserver(&owner);
  center.addObserver(&owner, kNoti_InviteBuddyFromConference, [&](const platform::Notification&) { ++heard; });
  center.post(kNoti_Conf_Open_Invite);
  // One from each direction. The count is read straight after the posts, so the test also needs
  // the centre to deliver before post returns.
  EXPECT_EQ(heard, 2);
}

}  // namespace
