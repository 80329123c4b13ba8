/*
 * Turns a slot into readable text and uses that text to log an operation its object was expected
 * to handle. The logging function depends on the name lookup, so a slot without a name also loses
 * its place in the message.
 */
#include "room/module/hub/room_hub_receiver.h"

#include "platform/commonkit/logging.h"
#include "room/module/hub/room_slot_forwarder.h"

const char* roomSlotName(JMRoomSlot slot) {
  switch (slot) {
// Stringizes the slot's own identifier, so these names equal the enumerators and a misspelled one
// does not compile. Slots whose text differs from the identifier are written out by hand after the
// macro ends.
#define JMR_SLOT_NAME(name) \
  case JMRoomSlot::name:    \
    return #name;
    JMR_SLOT_NAME(touchController)
    JMR_SLOT_NAME(mainVideoController)
    JMR_SLOT_NAME(auxVideoControllers)
    JMR_SLOT_NAME(idleViewController)
    JMR_SLOT_NAME(remoteControlHelper)
    JMR_SLOT_NAME(passcodeWarning)
    JMR_SLOT_NAME(roomWarningsHelper)
    JMR_SLOT_NAME(mouseEventHelper)
    JMR_SLOT_NAME(dovaIMDataMgr)
    JMR_SLOT_NAME(displayHelper)
    JMR_SLOT_NAME(incomingCallController)
    JMR_SLOT_NAME(callOutWaitingController)
    JMR_SLOT_NAME(incomingCallWindow)
    JMR_SLOT_NAME(meetingScheduler)
    JMR_SLOT_NAME(h323CallHelper)
    JMR_SLOT_NAME(pstnCallOutHelper)
    JMR_SLOT_NAME(autoUpdateHelper)
    JMR_SLOT_NAME(recyclingHelper)
    JMR_SLOT_NAME(dovaScreensHelper)
    JMR_SLOT_NAME(healthReportHelper)
    JMR_SLOT_NAME(extentionHelper)
    JMR_SLOT_NAME(ptDataHelper)
    JMR_SLOT_NAME(calendarUtilHelper)
    JMR_SLOT_NAME(audioSpecialProcess)
    JMR_SLOT_NAME(roomDelegate)
    JMR_SLOT_NAME(daemonHelper)
    JMR_SLOT_NAME(sipCallHelper)
    JMR_SLOT_NAME(meetingStatusHelper)
    JMR_SLOT_NAME(remoteManagementHelper)
    JMR_SLOT_NAME(hdmiPluginHelper)
    JMR_SLOT_NAME(operationTimeHelper)
    JMR_SLOT_NAME(meetingAlertHelper)
    JMR_SLOT_NAME(meetingAutoLauncher)
    JMR_SLOT_NAME(roomIdleStatusHelper)
    JMR_SLOT_NAME(digitalSignageManager)
    JMR_SLOT_NAME(systemInfoHelper)
    JMR_SLOT_NAME(jaapiHelper)
    JMR_SLOT_NAME(setupHelper)
    JMR_SLOT_NAME(imUIHelper)
    JMR_SLOT_NAME(checkInHelper)
    JMR_SLOT_NAME(gdprHelper)
    JMR_SLOT_NAME(meetingWaitingHelpler)
    JMR_SLOT_NAME(userMutedAlertHelper)
    JMR_SLOT_NAME(meetingTopBannerHelpler)
    JMR_SLOT_NAME(faceCountHelper)
    JMR_SLOT_NAME(logAssistHelper)
    JMR_SLOT_NAME(roomsProfilesHelper)
#undef JMR_SLOT_NAME
    case JMRoomSlot::roomDataHelpler:
      // The dotted names tell where an object is reached: the part before the dot is its owner, or
      // the class for a shared instance, and the part after it is the accessor.
      return "remoteControlHelper.roomDataHelpler";
    case JMRoomSlot::remoteControlUtilHelper:
      return "remoteControlHelper.utilHelper";
    case JMRoomSlot::contactUpdateHelper:
      return "dovaIMDataMgr.contactUpdateHelper";
    case JMRoomSlot::calendarEngine:
      return "calendarUtilHelper.calendarEngine";
    case JMRoomSlot::sharedMediaHelper:
      return "JPPTMediaHelper.sharedMediaHelper";
    case JMRoomSlot::usageEventCenter:
      return "JRUsageEventCenter.shareInstance";
    case JMRoomSlot::loginMainController:
      return "mainVideoController.loginMainController";
    case JMRoomSlot::signageContentDownloader:
      return "JRDigitalSignageContentDownloader.sharedDownloader";
    case JMRoomSlot::transcodeLauncher:
      return "PTTranscodeLauncher.sharedLauncher";
    case JMRoomSlot::count:
      // The end marker names no object; its case keeps the switch covering the enumerators without
      // a default.
      break;
  }
  return "";
}

// The text is built from both arguments: sipCallHelper with the operation "hangUp" logs "Assert
// failed: sipCallHelper handles hangUp. ". The condition that failed is the claim that the slot
// handles the operation, so the message states what was expected, not what happened.
void logMissingOperation(JMRoomSlot slot, const char* operation) {
  KIT_LOG(::logging::LOG_FATAL_ASSERT) << "Assert failed: " << roomSlotName(slot) << " handles " << operation << ". ";
}
