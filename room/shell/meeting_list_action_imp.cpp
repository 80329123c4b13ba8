/*
 * Carries each row action of the meeting list to the service that performs it. The engine's
 * meeting helper is fetched afresh in each action that needs it, and a null one is tolerated, so
 * nothing here keeps an engine pointer between clicks. Both recording actions pass through one
 * existence check before they reach the launcher or the file viewer. The host and the desktop are
 * held by reference and must outlive the object.
 */
#include "room/shell/meeting_list_action_imp.h"

#include <filesystem>
#include <system_error>

#include "platform/appkit/pasteboard.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/delayed_calls.h"
#include "room/core/adapters/meeting_helper_adapter.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/notifications/room_app_notifications.h"
#include "room/shell/desktop_workspace.h"
#include "room/shell/shell_engine_access.h"
#include "room/shell/shell_host.h"
#include "room/shell/transcode_launcher.h"

namespace {

using room::shell::meetings;

}  // namespace

JPMeetingListActionImp::JPMeetingListActionImp(room::JRShellHost& host, room::JRDesktopWorkspace& desktop)
    : host_(host), desktop_(desktop) {}

JPMeetingListActionImp::~JPMeetingListActionImp() { cleanup(); }

// Pending calls are found by this object's address, so they have to be cancelled before it goes.
// The helper's teardown reaches this twice: by its explicit call and again through the destructor.
void JPMeetingListActionImp::cleanup() { platform::DelayedCalls::shared().cancelPrevious(this); }

void JPMeetingListActionImp::onStartMeeting(int64_t meetingNumber) {
  LOG_INFO_LINE << "[JPMeetingListActionImp onStartMeeting:], meetingNumber = " << meetingNumber;
  if (auto* m = meetings()) m->startMeeting(meetingNumber);
}

void JPMeetingListActionImp::onEditMeeting(int64_t meetingNumber) {
  LOG_INFO_LINE << "[JPMeetingListActionImp onEditMeeting:], meetingNumber = " << meetingNumber;
  auto* m = meetings();
  const auto item = m ? m->getMeetingItemByNO(meetingNumber) : nullptr;
  // A webinar is edited through the engine. A meeting the engine does not find, or a missing
  // engine, takes the host's path below together with ordinary meetings.
  if (item && item->isWebinarMeeting()) {
    m->editWebinar(meetingNumber);
    return;
  }
  host_.editMeetingItem(meetingNumber);
}

void JPMeetingListActionImp::onDeleteMeeting(int64_t meetingNumber) {
  LOG_INFO_LINE << "[JPMeetingListActionImp onDeleteMeeting:], meetingNumber = " << meetingNumber;
  if (auto* m = meetings()) m->deleteMeeting(meetingNumber);
}

void JPMeetingListActionImp::onCopyURL(int64_t meetingNumber) {
  LOG_INFO_LINE << "[JPMeetingListActionImp onCopyURL:], meetingNumber = " << meetingNumber;
  auto* m = meetings();
  const auto item = m ? m->getMeetingItemByNO(meetingNumber) : nullptr;
  // A missing engine, item or invitation ends in the same fallback text, and the pasteboard is
  // still written.
  const std::string text = item ? item->getInviteEmailContentWithTime().value_or("") : "";
  appkit::Pasteboard& board = appkit::Pasteboard::general();
  board.declareTypes({appkit::Pasteboard::kStringType});
  board.clearContents();
  board.setString(text, appkit::Pasteboard::kStringType);
}

void JPMeetingListActionImp::onDeleteHistory(int64_t historyID) {
  LOG_INFO_LINE << "[JPMeetingListActionImp onDeleteHistory:], historyID = " << historyID;
  if (auto* m = meetings()) m->deleteHistory(historyID);
  // The list is read again whatever the engine answered.
  JPPTSinkEventHandler::asynNotifyObject(kNoti_PT_List_History, platform::Value());
}

bool JPMeetingListActionImp::recordingExists(const std::string& path) {
  if (path.empty()) return false;
  // With the error code the check reports a file-system error instead of throwing; such an error
  // counts as a missing file and shows the same message.
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) return true;
  host_.showNormalInfoWindowWithString(kFileDoesNotExist);
  return false;
}

void JPMeetingListActionImp::onPlayRecording(const std::string& path) {
  LOG_INFO_LINE << "[JPMeetingListActionImp onPlayRecording:], path = " << path;
  if (!recordingExists(path)) return;
  PTTranscodeLauncher::launchTranscodeAppWithFileName(path, true);
}

void JPMeetingListActionImp::onRevealRecording(const std::string& path) {
  LOG_INFO_LINE << "[JPMeetingListActionImp onRevealRecording:], path = " << path;
  if (!recordingExists(path)) return;
  desktop_.revealInFileViewer(path);
}
