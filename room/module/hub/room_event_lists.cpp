/*
 * Fixes the order in which the room's members hear each room-wide event, and gives each member a
 * printable name. The constructor only lays out empty places: objects and steps are registered
 * into them later, and notify() walks the places from top to bottom, passing over the empty ones.
 * Moving a line therefore changes behaviour even though no call changes. A member may stand at
 * different positions in different tables: roomIdleStatusHelper comes second at sign-in but third
 * at sign-out. Within one table a repeated member fails the check in the list's constructor, and
 * an object added under a member must implement the interface of each event that names it.
 */
#include "room/module/hub/room_event_lists.h"

using M = JMRoomMember;

// The fixed orders of the room-wide events, one table per event, read top to bottom.
JMRoomEvents::JMRoomEvents()
    : signIn{
          // The controller listener opens before any object hears of the sign-in.
          M::controllerListenerStart,
          M::roomIdleStatusHelper,
          // The touch window chooses the calendar type after sign-in.
          M::touchController,
          M::remoteControlHelper,
          M::healthReportHelper,
          M::recyclingHelper,
          M::audioSpecialProcess,
          M::auxVideoControllers,
          M::videoSharingOptions,
          M::sipCallHelper,
          M::operationTimeHelper,
          M::meetingAutoLauncher,
          M::digitalSignageManager,
          M::sharedMediaHelper,
          M::gdprHelper,
          M::calendarUtilHelper,
          M::meetingTopBannerHelpler,
          M::screensMirrorState,
          M::faceCountHelper,
          M::roomsProfilesHelper,
      },
      signOut{
          M::dovaScreensHelper,
          M::sharedMediaHelper,
          M::roomIdleStatusHelper,
          M::touchController,
          // A controller paired without sign-in keeps its connection.
          M::controllerListenerStop,
          M::remoteControlHelper,
          M::auxVideoControllers,
          M::calendarEngine,
          M::sipCallHelper,
          M::operationTimeHelper,
          M::meetingAutoLauncher,
          M::digitalSignageManager,
          M::jaapiHelper,
          M::setupHelper,
          M::imUIHelper,
          M::displayHelper,
          M::faceCountSignOut,
          M::meetingTopBannerHelpler,
          M::roomsProfilesHelper,
      },
      // Meeting status and the television windows learn of the conference before the phone, remote
      // management and the usage events.
      confReady{
          M::meetingTopBannerHelpler,
          M::digitalSignageManager,
          M::sharedMediaHelper,
          M::dovaScreensHelper,
          M::meetingStatusHelper,
          M::mainVideoController,
          M::auxVideoControllers,
          M::mediaDevicesReset,
          M::pstnCallOutHelper,
          M::recyclingHelper,
          M::roomDelegate,
          M::sipCallHelper,
          M::remoteManagementHelper,
          M::usageEventCenter,
          M::setupHelper,
          M::meetingWaitingHelpler,
          M::faceCountHelper,
          M::roomsProfilesHelper,
          M::hdmiPluginHelper,
      },
      confLeave{
          M::meetingStatusHelper,
          M::mainVideoController,
          M::auxVideoControllers,
          M::mediaDevicesReset,
          M::recyclingHelper,
          M::roomDelegate,  // also tells the IM logic, whose kick-out sign-out waits for the leave
          M::sipCallHelper,
          M::remoteManagementHelper,
          M::usageEventCenter,
          M::setupHelper,
          M::h323CallLeave,
          M::userMutedAlertHelper,
          M::meetingTopBannerHelpler,
          M::faceCountHelper,
          M::roomsProfilesHelper,
      },
      controllerConnected{
          M::mainVideoController,
          M::healthReportHelper,
          M::recyclingHelper,
          M::setupHelper,
          M::usageEventCenter,
          M::dovaScreensHelper,
      },
      controllerDisconnected{
          M::healthReportHelper,
          M::recyclingHelper,
          M::meetingAlertHelper,
          M::usageEventCenter,
          M::setupHelper,
          M::meetingWindowCommon,
          M::webServerVersion,
      },
      userOptions{
          M::mainVideoController,
          // During a meeting the hide-my-screen option and the top banner stay as the meeting began.
          M::hideMyScreenAndBanner,
          M::auxVideoControllers,
          M::roomDataToken,
          M::sipCallHelper,
          M::operationTimeHelper,
          M::meetingAutoLauncher,
          M::digitalSignageManager,
          M::screensMirrorState,
          M::faceCountHelper,
      },
      relayout{
          M::sharedMediaHelper,
          M::signageScreenSettings,
          M::meetingWindowCommon,
          M::loaderWaitingWindows,
          M::roomWarningsHelper,
          M::meetingAlertHelper,
          M::meetingWaitingHelpler,
          M::meetingTopBannerHelpler,
          M::sipCallHelper,
          M::callOutWaitingWindow,
          M::mainVideoController,
          M::operationTimeHelper,
          M::userMutedAlertHelper,
      },
      displayScreenChanged{
          M::roomWarningsHelper,
          M::meetingWindowCommon,
          M::displayScreenCounts,
      },
      mainScreenButtons{
          M::sharedMediaHelper,
          M::roomWarningsHelper,
          M::meetingAlertHelper,
          M::meetingWaitingHelpler,
      },
      roomUIAvailability{
          M::roomWarningsHelper,
          M::mainVideoController,
          M::auxVideoControllers,
      } {}

// Maps an enumerator to its own spelling, so M::sipCallHelper gives "sipCallHelper". The result
// points to a string literal: it is never null, lives as long as the program, and must not be
// freed. A member added to the enum needs a line here as well, or its name comes out as the
// fallback.
const char* roomMemberName(JMRoomMember member) {
  // The switch has no default label on purpose of coverage: with every enumerator listed, a
  // compiler that warns about unhandled enumerators can point to a newly added one. A default
  // would silence that warning.
  switch (member) {
// The enumerator and its text come from the same token, the first through M::name and the second
// through #name, so the two can't drift apart. A misspelled entry fails to compile because M has
// no such enumerator, and a repeated one fails as a duplicate case. Each expansion returns, so no
// break is needed between entries.
#define ROOM_MEMBER_NAME(name) \
  case M::name:                \
    return #name;
    // The entries follow the order of the enum, which makes a gap easy to spot when comparing the
    // two. The order has no effect on the result, and it is unrelated to the order of events,
    // which comes from the tables above.
    ROOM_MEMBER_NAME(touchController)
    ROOM_MEMBER_NAME(mainVideoController)
    ROOM_MEMBER_NAME(remoteControlHelper)
    ROOM_MEMBER_NAME(roomWarningsHelper)
    ROOM_MEMBER_NAME(displayHelper)
    ROOM_MEMBER_NAME(pstnCallOutHelper)
    ROOM_MEMBER_NAME(recyclingHelper)
    ROOM_MEMBER_NAME(dovaScreensHelper)
    ROOM_MEMBER_NAME(healthReportHelper)
    ROOM_MEMBER_NAME(calendarUtilHelper)
    ROOM_MEMBER_NAME(audioSpecialProcess)
    ROOM_MEMBER_NAME(roomDelegate)
    ROOM_MEMBER_NAME(sipCallHelper)
    ROOM_MEMBER_NAME(meetingStatusHelper)
    ROOM_MEMBER_NAME(remoteManagementHelper)
    ROOM_MEMBER_NAME(hdmiPluginHelper)
    ROOM_MEMBER_NAME(operationTimeHelper)
    ROOM_MEMBER_NAME(meetingAlertHelper)
    ROOM_MEMBER_NAME(meetingAutoLauncher)
    ROOM_MEMBER_NAME(roomIdleStatusHelper)
    ROOM_MEMBER_NAME(digitalSignageManager)
    ROOM_MEMBER_NAME(jaapiHelper)
    ROOM_MEMBER_NAME(setupHelper)
    ROOM_MEMBER_NAME(imUIHelper)
    ROOM_MEMBER_NAME(gdprHelper)
    ROOM_MEMBER_NAME(meetingWaitingHelpler)
    ROOM_MEMBER_NAME(userMutedAlertHelper)
    ROOM_MEMBER_NAME(meetingTopBannerHelpler)
    ROOM_MEMBER_NAME(faceCountHelper)
    ROOM_MEMBER_NAME(roomsProfilesHelper)
    ROOM_MEMBER_NAME(auxVideoControllers)
    ROOM_MEMBER_NAME(sharedMediaHelper)
    ROOM_MEMBER_NAME(usageEventCenter)
    ROOM_MEMBER_NAME(controllerListenerStart)
    ROOM_MEMBER_NAME(controllerListenerStop)
    ROOM_MEMBER_NAME(videoSharingOptions)
    ROOM_MEMBER_NAME(hideMyScreenAndBanner)
    ROOM_MEMBER_NAME(screensMirrorState)
    ROOM_MEMBER_NAME(calendarEngine)
    ROOM_MEMBER_NAME(faceCountSignOut)
    ROOM_MEMBER_NAME(mediaDevicesReset)
    ROOM_MEMBER_NAME(h323CallLeave)
    ROOM_MEMBER_NAME(roomDataToken)
    ROOM_MEMBER_NAME(meetingWindowCommon)
    ROOM_MEMBER_NAME(webServerVersion)
    ROOM_MEMBER_NAME(signageScreenSettings)
    ROOM_MEMBER_NAME(loaderWaitingWindows)
    ROOM_MEMBER_NAME(callOutWaitingWindow)
    ROOM_MEMBER_NAME(displayScreenCounts)
#undef ROOM_MEMBER_NAME
    case M::count:
      // The end marker is not a member, so it has no name of its own. It is listed to keep the
      // switch complete and leaves for the fallback below.
      break;
  }
  // Reached for the end marker and for a value cast from outside the enumerators, so a caller can
  // print the result without a null check.
  return "?";
}
