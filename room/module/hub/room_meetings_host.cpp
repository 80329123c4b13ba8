/*
 * Gives the meeting objects one place to ask about the room, the meeting window, the loader and
 * the controller link, and separately builds and registers those meeting objects. The host looks
 * up its target in each call, starting from room_, a shared instance or the window bridge; when a
 * target is missing, a question gets a neutral or fallback answer and a command is dropped. The
 * assembler hands each object one of two host interfaces and enters some of them in the room's
 * event lists. An object that was entered must be taken out of the lists before it is destroyed.
 */
#include "room/module/hub/room_meetings_host.h"
#include "room/module/hub/controller_link_parts.h"

#include "jovobox_control.pb.h"
#include "platform/commonkit/logging.h"
#include "platform/jcommonui/ui_bridge.h"
#include "room/controller/feature_list_helper.h"
#include "room/controller/meeting_window_bridge.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_control_protocols.h"
#include "room/controller/room_data_helper.h"
#include "room/core/adapters/conf_utils_helper.h"
#include "room/core/adapters/objects/google_calendar_item_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/meetings/calendar_util_helper.h"
#include "room/meetings/check_in_helper.h"
#include "room/meetings/meeting_auto_launcher.h"
#include "room/meetings/meeting_schedule.h"
#include "room/meetings/meeting_status_helper.h"
#include "room/meetings/meeting_waiting_helper.h"
#include "room/meetings/room_control_delegate.h"
#include "room/module/hub/assembled_object.h"
#include "room/module/hub/meeting_window_answers.h"
#include "room/module/hub/room_event_lists.h"
#include "room/module/loader.h"
#include "room/operations/remote_management.h"
#include "room/screens/alerts/meeting_alert.h"
#include "room/screens/television/main_video_controller.h"
#include "room/screens/touch/idle_view.h"
#include "room/shell/meeting_list_helper.h"
#include "room/telephony/pstn_call_out_helper.h"
#include "room/telephony/telephony_objects.h"

namespace {

// Opens a bracket that the caller's text has to close: HOST_LOG << "stopAirPlay]" logs
// "[JMRoomMeetingsHost stopAirPlay]". Values follow after the closing bracket.
#define HOST_LOG LOG_INFO_LINE << "[JMRoomMeetingsHost "

JPUserProfileAdapter* userProfile() { return JPPTAppInterfaceAdapter::sharedUserProfileInstance(); }

// The controller link's composer, as the shared UI bridge holds it while the link exists (null: none).
JMPRemoteControlPTNotifyProtocol* composer() {
  // static_cast checks nothing at run time, so the object stored in the bridge must really be a
  // JMPRemoteControlPTNotifyProtocol. The pointer is fetched for each call and not kept, because
  // it is there only as long as the link.
  return static_cast<JMPRemoteControlPTNotifyProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmpRCPTNotify());
}

}  // namespace

// The host is made on the first call and never deleted, so it stays usable by objects that are
// destroyed late at program exit. Initialization of the local static runs once even if several
// threads arrive together.
JMRoomMeetingsHost& JMRoomMeetingsHost::shared() {
  static auto* host = new JMRoomMeetingsHost();
  return *host;
}

// ---- The meeting objects ----

JRMeetingStatusHelper* JMRoomMeetingsHost::meetingStatusHelper() const {
  // Null covers both no room and a room that does not hold this object, so callers have one test
  // to make. The same goes for the accessors below.
  return room_ ? room_->meetingStatusHelper() : nullptr;
}
JMCalendarUtilHelper* JMRoomMeetingsHost::calendarUtilHelper() const {
  return room_ ? room_->calendarUtilHelper() : nullptr;
}
JRCheckInHelper* JMRoomMeetingsHost::checkInHelper() const { return room_ ? room_->checkInHelper() : nullptr; }
JMMeetingSchedule* JMRoomMeetingsHost::meetingScheduler() const { return room_ ? room_->meetingScheduler() : nullptr; }
JRMeetingAutoLauncher* JMRoomMeetingsHost::meetingAutoLauncher() const {
  return room_ ? room_->meetingAutoLauncher() : nullptr;
}

// ---- The room ----

// The room data provider answers from the user profile; without the controller link the profile
// answers directly.
bool JMRoomMeetingsHost::dovaHasGoogleCalendar() const {
  JMRemoteControlHelper* link = room_ ? room_->remoteControlHelper() : nullptr;
  // The link serves only as the condition; the question itself goes to room_, which cannot be null
  // here because a link was obtained from it.
  if (link) return room_->dovaHasGoogleCalendar();
  return userProfile() && userProfile()->voduzoCanAccessGoogleCalendar();
}

bool JMRoomMeetingsHost::dovaHasOutlookCalendar() const {
  JMRemoteControlHelper* link = room_ ? room_->remoteControlHelper() : nullptr;
  if (link) return room_->dovaHasOutlookCalendar();
  return userProfile() && userProfile()->voduzoCanAccessOutlookCalendar();
}

// Same answer as dovaHasOutlookCalendar, including its choice between room and profile, so a
// change there changes both.
bool JMRoomMeetingsHost::voduzoCanAccessOutlookCalendar() const { return dovaHasOutlookCalendar(); }

// From here to hideRoomWillBeOccupied, a call made while room_ is null is dropped, not queued. A
// show request made too early therefore has no later effect, and the caller has to repeat it.
void JMRoomMeetingsHost::updateMeetingList() {
  if (room_) room_->updateMeetingList();
}
void JMRoomMeetingsHost::showUpcomingMeetingTime(int32_t minutes) {
  if (room_) room_->showUpcomingMeetingTime(minutes);
}
void JMRoomMeetingsHost::hideUpcomingMeetingTime() {
  if (room_) room_->hideUpcomingMeetingTime();
}
void JMRoomMeetingsHost::showEndingCurrentEventTime(int32_t minutes, bool isAutoEndingMeeting) {
  if (room_) room_->showEndingCurrentEventTime(minutes, isAutoEndingMeeting);
}
void JMRoomMeetingsHost::hideEndingCurrentEventTime() {
  if (room_) room_->hideEndingCurrentEventTime();
}
void JMRoomMeetingsHost::showCheckInAlert() {
  if (room_) room_->showCheckInAlert();
}
void JMRoomMeetingsHost::hideCheckInAlert() {
  if (room_) room_->hideCheckInAlert();
}
void JMRoomMeetingsHost::showRoomWillBeOccupied() {
  if (room_) room_->showRoomWillBeOccupied();
}
void JMRoomMeetingsHost::hideRoomWillBeOccupied() {
  if (room_) room_->hideRoomWillBeOccupied();
}

// Returns an object in every case. The fallback is made on first need and then kept, so repeated
// calls without a room's utility give the same pointer. Once the room has its own utility, calls
// return that one instead, so a caller should ask again rather than hold on to an earlier pointer.
JMRoomPTConfUtilsHelper* JMRoomMeetingsHost::conferenceUtility() const {
  if (JMRoomPTConfUtilsHelper* util = room_ ? room_->getPTConfUtil() : nullptr) return util;
  // This assigns a member inside a const method, which works only while ownConferenceUtility_ is
  // declared mutable.
  if (!ownConferenceUtility_) ownConferenceUtility_ = std::make_unique<JMRoomPTConfUtilsHelper>();
  return ownConferenceUtility_.get();
}

// ---- The loader ----

void JMRoomMeetingsHost::showWaitingPromoteWindow(bool promote) {
  if (JPLoader* loader = JPLoader::sharedInstance()) loader->showWaitingPromoteWindow(promote);
}

void JMRoomMeetingsHost::closeWaitingPromoteWindow() {
  if (JPLoader* loader = JPLoader::sharedInstance()) loader->closeWaitingPromoteWindow();
}

// ---- Screens ----

void JMRoomMeetingsHost::showInvalidRoomAccountWarning() {
  // Logged before the null test, so the line shows that the warning was requested, not that a
  // television window took it.
  HOST_LOG << "showInvalidRoomAccountWarning]";
  if (JMRoomMainVideoController* tv = room_ ? room_->mainVideoController() : nullptr) tv->showInvalidRoomAccountWarning();
}

void JMRoomMeetingsHost::handleAutoStartMeetingAlert(int32_t phase, const std::string& title,
                                                     const std::string& startTime, int32_t remainingMinutes) {
  HOST_LOG << "handleAutoStartMeetingAlert], phase = " << phase << ", title = " << title
           << ", startTime = " << startTime << ", remainingMinutes = " << remainingMinutes;
  // Needs both the room and its alert object; when either is missing the alert is lost, though the
  // log line above is already written.
  if (JRMeetingAlertHelper* alert = room_ ? room_->meetingAlertHelper() : nullptr) {
    alert->handleAutoStartMeetingAlert(phase, title, startTime, remainingMinutes);
  }
}

void JMRoomMeetingsHost::updateAutoStartRemainingMinutes(int32_t minutes) {
  HOST_LOG << "updateAutoStartRemainingMinutes], minutes = " << minutes;
  if (JRMeetingAlertHelper* alert = room_ ? room_->meetingAlertHelper() : nullptr) {
    alert->updateAutoStartRemainingMinutes(minutes);
  }
}

// ---- The controller link's compose object ----

// Each result is written to the log with its values and goes to every verified controller.

void JMRoomMeetingsHost::notifyCallStatusUpdate() {
  // In this group the log line comes before the composer test. A logged result therefore proves
  // only that it was reported here; with no link, nothing was sent on.
  HOST_LOG << "notifyCallStatusUpdate]";
  if (auto* c = composer()) c->notifyCallStatusUpdate();
}
void JMRoomMeetingsHost::notifyWebinarRoleChanged(int32_t action) {
  HOST_LOG << "notifyWebinarRoleChanged], action = " << action;
  if (auto* c = composer()) c->notifyWebinarRoleChanged(action);
}
void JMRoomMeetingsHost::notifyListMeeting(bool success) {
  HOST_LOG << "notifyListMeeting], success = " << success;
  if (auto* c = composer()) c->notifyListMeeting(success);
}
void JMRoomMeetingsHost::notifyScheduleCalendarEvent(int32_t result) {
  HOST_LOG << "notifyScheduleCalendarEvent], result = " << result;
  if (auto* c = composer()) c->notifyScheduleCalendarEvent(result);
}
void JMRoomMeetingsHost::notifyDeleteCalendarEvent(int32_t result) {
  HOST_LOG << "notifyDeleteCalendarEvent], result = " << result;
  if (auto* c = composer()) c->notifyDeleteCalendarEvent(result);
}
void JMRoomMeetingsHost::notifyStartPMI(bool success, int32_t duration) {
  HOST_LOG << "notifyStartPMI], success = " << success << ", duration = " << duration;
  if (auto* c = composer()) c->notifyStartPMI(success, duration);
}
void JMRoomMeetingsHost::notifyShareNow(bool success, const std::string& meetingNumber, const std::string& password,
                                        const std::string& shareURL) {
  // The password is passed to the composer but left out of this line; keep it out when adding
  // values to the log.
  HOST_LOG << "notifyShareNow], success = " << success << ", meetingNumber = " << meetingNumber
           << ", shareURL = " << shareURL;
  if (auto* c = composer()) c->notifyShareNow(success, meetingNumber, password, shareURL);
}
void JMRoomMeetingsHost::notifyAskToJoinThirdPartyMeeting(const JMGoogleCalendarItemAdapter& item) {
  HOST_LOG << "notifyAskToJoinThirdPartyMeeting], meetingNumber = " << item.getThirdPartyMeetingNumber();
  // The composer gets the address of the caller's item, not a copy made here.
  if (auto* c = composer()) c->notifyAskToJoinThirdPartyMeeting(&item);
}

// ---- The controller link's room data and the connected controller ----

std::optional<std::string> JMRoomMeetingsHost::roomAbbreviatedName() const {
  // Room data has the final say when it exists: whatever it returns is the answer, and the profile
  // is not tried as a second choice. With neither source the result is nullopt.
  if (JPRoomDataHelper* data = roomData()) return data->getRoomAbbreviatedName();
  return userProfile() ? userProfile()->getRoomAbbreviatedName() : std::nullopt;
}

// The order of the tests decides ties: a phone call-out that is also scheduled for laptop sharing
// gives 3, not 1. A meeting that is neither gives 0.
int32_t JMRoomMeetingsHost::currentMeetingType() const {
  if (isPSTNCalloutMeeting()) return 3;
  return isScheduleForLaptopShare() ? 1 : 0;
}

// The room data provider keeps the meeting started from the calendar as a meeting list record; the
// host keeps the three texts it reads while there is no controller link.
void JMRoomMeetingsHost::storeMeetingItemStartFromCalendar(const JMGoogleCalendarItemAdapter& item) {
  HOST_LOG << "storeMeetingItemStartFromCalendar], meetingNumber = " << item.getMeetingNumber();
  // The storage place depends on whether room data exists at this moment, and
  // meetingItemStartFromCalendar chooses by the same test. Keep the two tests alike, or the reader
  // will look in the place that was not written.
  if (JPRoomDataHelper* data = roomData()) {
    us::dova::virodizazare::PTMeetingListItem record;
    // The record starts out empty and must be filled from the item before the next line hands it
    // over.
    data->getPTMeetingListItem(&record, &item);
    data->setMeetingItemStartFromCalendar(&record);
    // Without this return the local texts would be overwritten too; they are meant to change only
    // when there is no room data.
    return;
  }
  // A missing time becomes empty text, so a value left from an earlier meeting cannot remain
  // beside the new one.
  startedFromCalendar_.startTime = item.getStartTime().value_or("");
  startedFromCalendar_.endTime = item.getEndTime().value_or("");
  // The number is kept only when the item names a provider. With provider 0 the field becomes
  // empty, even if the item carries a number.
  startedFromCalendar_.thirdPartyMeetingNumber =
      item.getThirdPartyMeetingServiceProvider() != 0 ? item.getThirdPartyMeetingNumber() : "";
}

JMRoomMeetingsHost::CalendarStartedMeeting JMRoomMeetingsHost::meetingItemStartFromCalendar() const {
  const JPRoomDataHelper* data = roomData();
  // The local texts are returned only while room data is absent. Once it exists its record is
  // used, even if the meeting was stored locally before that.
  if (!data) return startedFromCalendar_;
  const auto& record = data->getMeetingItemStartFromCalendar();
  // The values fill the struct by position, so its fields must stay in the order start time, end
  // time, third-party number. They are converted into a new object, so the caller does not depend
  // on the record's lifetime.
  return {record.starttime(), record.endtime(), record.thirdpartymeeting().meetingnumber()};
}

bool JMRoomMeetingsHost::hasControllerConnected() const {
  JMRemoteControlHelper* link = room_ ? room_->remoteControlHelper() : nullptr;
  return link && link->hasControllerConnected();
}

// False also stands for no room, no link or no feature list, so the feature counts as unsupported
// until a list says otherwise.
bool JMRoomMeetingsHost::supportsAutoStartEndMeeting() const {
  JMRemoteControlHelper* link = room_ ? room_->remoteControlHelper() : nullptr;
  const JRCFeatureListHelper* features = link ? link->jrcFeatureListHelper() : nullptr;
  return features && features->supportsAutoStartEndMeeting();
}

// The single route from room_ to the room data, used by the name and calendar-start methods above.
// The link is passed on even when null, and callers must test the result.
JPRoomDataHelper* JMRoomMeetingsHost::roomData() const {
  JMRemoteControlHelper* link = room_ ? room_->remoteControlHelper() : nullptr;
  return room::hub::roomDataOf(link);
}

// ---- The host's meeting window ----

// The meeting window's meeting number; without a window (or a meeting in it), the engine's active
// meeting number stands for it.
std::string JMRoomMeetingsHost::meetingWindowMeetingNumber() const {
  JMPMTDataProtocol* data = JRMeetingWindowBridge::meetingData();
  // What counts is whether the optional holds a value, not whether the text is empty: an empty
  // string from the window is returned as it is, and only a missing value leads on to the engine.
  if (auto number = data ? data->getMeetingNumber() : std::nullopt) return *number;
  JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  const std::optional<int64_t> active = facade ? facade->GetActiveMeetingNo() : std::nullopt;
  // Only a positive number counts as a meeting. An active number of 123456789 gives "123456789",
  // while 0, a negative number, no value or no facade gives empty text.
  return active && *active > 0 ? std::to_string(*active) : "";
}
bool JMRoomMeetingsHost::isScheduleForLaptopShare() const { return room::hub::meetingIsScheduledForLaptopShare(); }
bool JMRoomMeetingsHost::isPSTNCalloutMeeting() const { return room::hub::meetingIsPSTNCallout(); }
// The meeting window leaves (or ends) the meeting; without a window there is nothing to leave.
void JMRoomMeetingsHost::leaveMeeting(bool isRemoteRequest) {
  JMPRCConfActionProtocol* window = JRMeetingWindowBridge::confAction();
  // The && keeps the call from running on a null window. left is false both without a window and
  // when the window returns false, so the log does not tell these apart.
  const bool left = window && window->onRemoteRequestLeaveMeeting(isRemoteRequest);
  // Logged after the call, unlike in most methods here, because the line includes the result.
  HOST_LOG << "leaveMeeting], onRemoteRequestLeaveMeeting = " << isRemoteRequest << ", result = " << left;
}
int32_t JMRoomMeetingsHost::shareInstructionState() const { return room::hub::windowShareInstructionType(); }
bool JMRoomMeetingsHost::isAirPlayClientConnected() const { return room::hub::windowHasScreenShareClient(); }
// The Apple question and the sharing-instruction question below go to the window's common action
// object; without one the answer is false.
bool JMRoomMeetingsHost::isAirPlayClientConnectedAsApple() const {
  JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction();
  return common && common->isAirPlayClientConnectedAsApple();
}
bool JMRoomMeetingsHost::isShowingSharingInstructionOnJR() const {
  JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction();
  return common && common->isShowingSharingInstructionOnJR();
}
void JMRoomMeetingsHost::stopAirPlay() {
  HOST_LOG << "stopAirPlay]";
  if (JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction()) common->stopAirPlay();
}
void JMRoomMeetingsHost::setMeetingType(int32_t type) {
  HOST_LOG << "setMeetingType], type = " << type;
  // With no common action object the type is not remembered, so a window that opens later does not
  // learn it from this call.
  if (JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction()) common->setMeetingType(type);
}
void JMRoomMeetingsHost::showShareDescription(bool show, bool isLaptopInstruction) {
  JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction();
  // The request has to run before the log line, which reports its outcome. The method returns
  // nothing, so the log is the only place where a failed request shows.
  const bool shown = common && common->onRemoteRequestShowShareDesc(show, isLaptopInstruction);
  HOST_LOG << "showShareDescription], show = " << show << ", isLaptopInstruction = " << isLaptopInstruction
           << ", result = " << shown;
}

// This and the personal link below come from the shared utility helper, so they do not depend on
// room_ being set.
bool JMRoomMeetingsHost::isCalendarMeetItemSameAsCurrentMeeting(const JMGoogleCalendarItemAdapter* item) const {
  return JPPTUtilHelper::sharedHelper()->isCalendarMeetItemSameAsCurrentMeeting(item);
}

std::string JMRoomMeetingsHost::activeMeetingPersonalLink() const {
  return JPPTUtilHelper::sharedHelper()->getActiveMeetingPersonalLink();
}

// ---- Telephony ----

bool JMRoomMeetingsHost::isInSIPCall() const {
  // Without a room or a phone object the answer is false, the same as for an idle phone.
  JRSIPCallHelper* phone = room_ ? room_->sipCallHelper() : nullptr;
  return phone && phone->isInSIPCall();
}
void JMRoomMeetingsHost::hangupActiveCall() {
  HOST_LOG << "hangupActiveCall]";
  if (JRSIPCallHelper* phone = room_ ? room_->sipCallHelper() : nullptr) phone->hangupActiveCall();
}
// Goes to the phone call-out object, while the similarly named notifyCallStatusUpdate goes to the
// controllers through the composer. The two are not interchangeable.
void JMRoomMeetingsHost::notifyCallStatusUpdated() {
  HOST_LOG << "notifyCallStatusUpdated]";
  if (PSTNCallOutHelper* callOut = room_ ? room_->pstnCallOutHelper() : nullptr) callOut->notifyCallStatusUpdated();
}
void JMRoomMeetingsHost::removeCallingNumber() {
  if (PSTNCallOutHelper* callOut = room_ ? room_->pstnCallOutHelper() : nullptr) callOut->removeCallingNumber();
}

// ---- Remote management ----

void JMRoomMeetingsHost::onScheduleMeetingResult(int32_t result) {
  // The result is not stored: if the remote-management object is missing at this moment, it never
  // hears of this result. The number and the cancellation below are handled in the same way.
  if (JRRemoteManagementHelper* remote = room_ ? room_->remoteManagementHelper() : nullptr) {
    remote->onScheduleMeetingResult(result);
  }
}
void JMRoomMeetingsHost::onScheduleMeetingNumberReady(const std::string& meetingNumber) {
  if (JRRemoteManagementHelper* remote = room_ ? room_->remoteManagementHelper() : nullptr) {
    remote->onScheduleMeetingNumberReady(meetingNumber);
  }
}
void JMRoomMeetingsHost::onCancelMeetingResult(int32_t result) {
  if (JRRemoteManagementHelper* remote = room_ ? room_->remoteManagementHelper() : nullptr) {
    remote->onCancelMeetingResult(result);
  }
}

// ---- The shell's meeting list ----

std::optional<int64_t> JMRoomMeetingsHost::activeMeetingNumberOfMeetingList() const {
  JPLoader* loader = JPLoader::sharedInstance();
  JPMeetingListHelper* list = loader ? loader->meetingListController() : nullptr;
  // nullopt has three possible sources: no loader, no list, or a list that itself returns no
  // number.
  return list ? list->getActiveMeetingNumber() : std::nullopt;
}

bool JMRoomMeetingsHost::isInMeetingByMeetingList() const {
  JPLoader* loader = JPLoader::sharedInstance();
  JPMeetingListHelper* list = loader ? loader->meetingListController() : nullptr;
  return list && list->isInMeeting();
}

// ---- The meetings assembler ----

JMRoomMeetingsAssembler::JMRoomMeetingsAssembler(room::JRMeetingsHost& host,
                                                 room::JRConferenceEventsHost& conferenceEvents, JMRoomEvents& events)
    : host_(host), conferenceEvents_(conferenceEvents), events_(events) {}

// Does nothing with events_, so registered objects have to go through their release methods before
// the assembler is destroyed; otherwise the lists would keep pointers to deleted objects.
JMRoomMeetingsAssembler::~JMRoomMeetingsAssembler() = default;

// The scheduler receives the host but is not entered in events_, so the room's event lists do not
// reach it through this assembler.
void JMRoomMeetingsAssembler::createMeetingScheduler() { room::hub::makeOnce(meetingScheduler_, host_); }

void JMRoomMeetingsAssembler::createCalendarUtilHelper() {
  room::hub::makeOnce(calendarUtilHelper_, host_);
  // Registration needs the finished object's address, so it follows makeOnce. The assembler stays
  // the owner, and the lists get a plain pointer under the member's id.
  events_.add(JMRoomMember::calendarUtilHelper, calendarUtilHelper_.get());
}

void JMRoomMeetingsAssembler::createRoomDelegate() {
  // The delegate is built on the conference-events interface and not on host_, as is the
  // meeting-waiting object below.
  room::hub::makeOnce(roomDelegate_, conferenceEvents_);
  events_.add(JMRoomMember::roomDelegate, roomDelegate_.get());
}

void JMRoomMeetingsAssembler::createMeetingStatusHelper() {
  room::hub::makeOnce(meetingStatusHelper_, host_);
  events_.add(JMRoomMember::meetingStatusHelper, meetingStatusHelper_.get());
}

void JMRoomMeetingsAssembler::createMeetingAutoLauncher() {
  room::hub::makeOnce(meetingAutoLauncher_, host_);
  events_.add(JMRoomMember::meetingAutoLauncher, meetingAutoLauncher_.get());
}

// Not entered in the event lists, which is why releaseCheckInHelper is a plain reset with no
// removal.
void JMRoomMeetingsAssembler::createCheckInHelper() { room::hub::makeOnce(checkInHelper_, host_); }

void JMRoomMeetingsAssembler::createMeetingWaitingHelper() {
  room::hub::makeOnce(meetingWaitingHelper_, conferenceEvents_);
  // The id is spelled meetingWaitingHelpler, unlike the member meetingWaitingHelper_; searching
  // for one spelling misses the other.
  events_.add(JMRoomMember::meetingWaitingHelpler, meetingWaitingHelper_.get());
}

void JMRoomMeetingsAssembler::releaseCalendarUtilHelper() {
  // Removal goes first in each of these release methods. After a reset, get() returns null, so the
  // lists would be asked to remove the wrong pointer and would keep the address of a deleted
  // object.
  events_.remove(calendarUtilHelper_.get());
  calendarUtilHelper_.reset();
}
void JMRoomMeetingsAssembler::releaseRoomDelegate() {
  events_.remove(roomDelegate_.get());
  roomDelegate_.reset();
}
void JMRoomMeetingsAssembler::releaseMeetingStatusHelper() {
  events_.remove(meetingStatusHelper_.get());
  meetingStatusHelper_.reset();
}
void JMRoomMeetingsAssembler::releaseMeetingAutoLauncher() {
  events_.remove(meetingAutoLauncher_.get());
  meetingAutoLauncher_.reset();
}
// Nothing to remove first, as this object was never registered. If createCheckInHelper ever adds
// it to events_, the removal has to be added here as well.
void JMRoomMeetingsAssembler::releaseCheckInHelper() { checkInHelper_.reset(); }
void JMRoomMeetingsAssembler::releaseMeetingWaitingHelper() {
  events_.remove(meetingWaitingHelper_.get());
  meetingWaitingHelper_.reset();
}
