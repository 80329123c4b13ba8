/*
 * Turns one-line reports from features into usage events. Each Log method asks a gate for the log
 * manager, adds what its event needs of location, action source and current meeting id, and
 * forwards the call; when the gate answers null the report is silently dropped. The gates build on
 * each other: a host and a manager must exist, then the trigger must be valid, then, for some
 * settings, it must be 0 or 1. Writer and manager are made once, in the constructor, from the
 * engine's log, while the host can be swapped later. The process-wide slots are plain pointers
 * without locking, so all of this belongs on one thread.
 */
#include "room/usage/usage_tracking_helper.h"

#include <chrono>

#include "engine/api/pt_app_api.h"
#include "room/core/mx_pt_ui.h"
#include "room/usage/pt_api_usage_tracking_writer.h"
#include "room/usage/usage_host.h"
#include "room/usage/usage_time.h"
#include "room/usage/usage_tracking_log_mgr.h"
#include "room/usage/usage_value_texts.h"

namespace room {

namespace {

// Hands out a reference to the pointer itself, so that setSharedHost can assign through it. The
// slot does not own the host: nothing here deletes it, and whoever installs one has to clear the
// slot before the host is destroyed.
JRUsageTrackingHost*& sharedHostSlot() {
  static JRUsageTrackingHost* host = nullptr;
  return host;
}

// Kept apart from sharedInstance() so that setSharedHost and releaseSharedInstance can look at the
// facade without creating it. Unlike the host, the object in this slot is owned and is deleted by
// releaseSharedInstance.
JRUsageTrackingHelper*& sharedFacadeSlot() {
  static JRUsageTrackingHelper* facade = nullptr;
  return facade;
}

// The engine's usage log as the engine sink holds it now; null before the engine is bound.
IMXPTAppUsageLog* boundEngineUsageLog() {
  // Two things can be missing here, the UI object or the engine interface inside it, and both end
  // as the same null result, which the constructor takes as tracking being off.
  CMXPTUI* ui = CMXPTUI::GetInstance();
  IMXPTAppAPI* api = ui ? ui->GetPTAppApi() : nullptr;
  // The engine interface converts implicitly to its usage-log interface, and a null pointer stays
  // null through that conversion.
  return api;
}

using room::usage::secondsSinceEpoch;

// The meeting's length in whole minutes, truncated toward zero; 0 when a date is missing. The
// difference is taken in floating point so that no pair of dates can overflow, and the seconds are
// narrowed to 32 bits with the checked truncation.
int32_t durationInMinutes(const JRUsageCalendarItem& item) {
  if (!item.startDate || !item.endDate) return 0;
  // The division is an integer one, made after the seconds are narrowed. A meeting from 10:00:00
  // to 10:45:59 gives 2759 seconds and so 45 minutes; an end 90 seconds before the start gives -90
  // and so -1, since negative lengths are not clamped.
  return truncateToInt32(secondsSinceEpoch(*item.endDate) - secondsSinceEpoch(*item.startDate)) / 60;
}

// These two texts travel in the event as the reason for leaving, so rewording them changes what is
// recorded, not just what a reader of the code sees.
constexpr const char* kEndMeetingReason = "End Meeting";
constexpr const char* kLeaveMeetingReason = "Leave Meeting";

}  // namespace

// ---- Life cycle and queries ----

JRUsageTrackingHelper* JRUsageTrackingHelper::sharedInstance() {
  // The variable is a reference to the slot, so the assignment below stores the new object for
  // later callers. The first call also decides whether tracking can work at all, because the
  // constructor looks for the engine's log only once; a call made too early leaves a facade that
  // stays silent until it is released and made again.
  auto*& facade = sharedFacadeSlot();
  if (!facade) facade = new JRUsageTrackingHelper();
  return facade;
}

// Updates both the slot, for a facade made later, and the facade that already exists, which keeps
// its own copy of the pointer. It deliberately does not go through sharedInstance(): creating the
// facade here could happen before the engine is bound and would fix it in the silent state.
void JRUsageTrackingHelper::setSharedHost(JRUsageTrackingHost* host) {
  sharedHostSlot() = host;
  if (auto* facade = sharedFacadeSlot()) facade->setHost(host);
}

// Answers the slot's host, not the one a given facade holds. A facade built directly with the
// two-argument constructor can have a different one.
JRUsageTrackingHost* JRUsageTrackingHelper::sharedHost() { return sharedHostSlot(); }

// Deleting a null facade does nothing, so this may be called when none was made or twice in a row.
// The host slot is left alone, and the next sharedInstance() builds a new facade with that host
// and with the engine log bound at that time. Pointers obtained earlier from sharedInstance() or
// getUsageTrackingAPI() are dangling afterwards.
void JRUsageTrackingHelper::releaseSharedInstance() {
  auto*& facade = sharedFacadeSlot();
  delete facade;
  facade = nullptr;
}

// Takes both collaborators as they are at this moment. The host can still be replaced through
// setHost, but a log that is null now is not looked up again.
JRUsageTrackingHelper::JRUsageTrackingHelper() : JRUsageTrackingHelper(boundEngineUsageLog(), sharedHostSlot()) {}

// The host may be null here: the manager is still built, and events start to flow once a host is
// set. The engine log is different, since without it neither writer nor manager exists and later
// calls find nothing to send through.
JRUsageTrackingHelper::JRUsageTrackingHelper(IMXPTAppUsageLog* engineUsageLog, JRUsageTrackingHost* host)
    : host_(host) {
  if (!engineUsageLog) return;
  _logWriter = std::make_unique<PTAPIUsageTrackingWriter>(engineUsageLog);
  // The manager gets a bare pointer to the writer, which this object owns. The writer therefore
  // has to be made first and has to outlive the manager.
  _logMgr = std::make_unique<CUsageTrackingLogMgr>(_logWriter.get());
}

// Going through cleanup() makes the order of destruction explicit, so it does not depend on the
// order in which the members are declared.
JRUsageTrackingHelper::~JRUsageTrackingHelper() { cleanup(); }

// Manager before writer, because the manager holds a pointer to the writer. Calling it again is
// harmless, as both pointers are then already null. The facade itself stays usable afterwards: its
// gates answer null and its Log methods do nothing.
void JRUsageTrackingHelper::cleanup() {
  _logMgr.reset();
  _logWriter.reset();
}

// Does not ask for a host, unlike ready(): a caller that composes its own events needs none of
// what the host supplies, so it can send before a host is installed. The pointer belongs to the
// facade and must not be kept beyond cleanup().
IUsageTrackingAPI* JRUsageTrackingHelper::getUsageTrackingAPI() const { return _logMgr.get(); }

// Asks the host anew on each call and caches nothing, so an event carries the id that is current
// when it is logged. A report made after the host has let go of its meeting goes out with an empty
// id.
std::string JRUsageTrackingHelper::getMeetingID() const { return host_ ? host_->meetingID() : std::string(); }

// Decides whether sharing counts as taking place outside a real meeting. Without a host, or when
// no meeting is running or being entered, the answer is true. Inside a meeting it is true only if
// that meeting is scheduled for laptop sharing, so an ordinary meeting gives false. The null test
// has to come first, as the rest of the condition calls the host.
bool JRUsageTrackingHelper::isPTSharing() const {
  if (!host_ || !host_->isEnteringOrEnteredMeeting()) return true;
  return host_->isScheduleForLaptopShare();
}

// Translates a connection type into the trigger number that the Log methods take. Types 1, 2 and 3
// become 0, 2 and 3, and anything else becomes 4. Trigger 1 is not produced here, since it stands
// for the web source and not for a connection. Type 1, for example, becomes trigger 0, which
// outActionSource turns into JRLogSource_JRC.
int32_t JRUsageTrackingHelper::outActionTrigger(int32_t connectionType) {
  switch (connectionType) {
    case 1:
      return 0;
    case 2:
      return 2;
    case 3:
      return 3;
    default:
      return 4;
  }
}

// The second half of the mapping: trigger to the source recorded with the event. Numbers outside 0
// to 3, including the 4 that outActionTrigger gives for other connection types, become
// JRLogSource_None. The numbers here and in outActionTrigger have to be changed together.
DovaRoomsLogActionSource JRUsageTrackingHelper::outActionSource(int32_t trigger) {
  switch (trigger) {
    case 0:
      return JRLogSource_JRC;
    case 1:
      return JRLogSource_Web;
    case 2:
      return JRLogSource_JRP;
    case 3:
      return JRLogSource_JRA;
    default:
      return JRLogSource_None;
  }
}

// The basic gate. A non-null answer promises two things, a manager to log through and a host to
// ask, which is why callers may use host_ without testing it again. The manager's absence needs no
// separate test, because get() on an empty pointer already answers null.
CUsageTrackingLogMgr* JRUsageTrackingHelper::ready() const { return host_ ? _logMgr.get() : nullptr; }

// Adds the trigger check for events that name who caused them. An invalid trigger drops the whole
// event instead of recording it without a source; methods that should still log in that case use
// ready() and let outActionSource fall back to JRLogSource_None.
CUsageTrackingLogMgr* JRUsageTrackingHelper::readyFor(int32_t trigger) const {
  CUsageTrackingLogMgr* mgr = ready();
  return mgr && !isInvalidActionTrigger(trigger) ? mgr : nullptr;
}

// For settings whose location depends on where the change was made. Trigger 0 gives
// JRLogLoc_Setting with the JRC source, and trigger 1 gives JRLogLoc_WebSetting with the web
// source. Triggers 2 and 3 have no place here, so they get the empty result and their event is
// dropped even where readyFor() would let them pass. Callers must test mgr before using the other
// two fields.
JRUsageTrackingHelper::SettingPlace JRUsageTrackingHelper::readyForSetting(int32_t trigger) const {
  CUsageTrackingLogMgr* mgr = readyFor(trigger);
  if (mgr && trigger == 0) return {mgr, JRLogLoc_Setting, JRLogSource_JRC};
  if (mgr && trigger == 1) return {mgr, JRLogLoc_WebSetting, JRLogSource_Web};
  return {};
}

// A meeting scheduled for laptop sharing counts as pre-meeting although the room is technically in
// it; only sharing in an ordinary meeting is recorded as in-meeting.
DovaRoomsLogLocation JRUsageTrackingHelper::sharingLocation() const {
  return isPTSharing() ? JRLogLoc_PreMeeting : JRLogLoc_InMeeting;
}

// ---- Sharing ----

void JRUsageTrackingHelper::LogAirplayStart() {
  // The location is worked out from the state of the room at the moment of the report, so the
  // caller should report the start before it changes that state, for instance by entering a
  // meeting.
  if (auto* mgr = ready()) mgr->LogAirplayStart(getMeetingID(), sharingLocation());
}

// Works out the location afresh instead of remembering that of the start. If the room entered an
// ordinary meeting in between, the pair reads pre-meeting for the start and in-meeting for the
// end.
void JRUsageTrackingHelper::LogAirplayEnd() {
  if (auto* mgr = ready()) mgr->LogAirplayEnd(getMeetingID(), sharingLocation());
}

void JRUsageTrackingHelper::LogDirectShareStart() {
  if (auto* mgr = ready()) mgr->LogDirectShareStart(getMeetingID(), sharingLocation());
}

// The end is recorded as in-meeting whatever the location of the start was, so the two events of
// one share should not be matched by location.
void JRUsageTrackingHelper::LogDirectShareEnd() {
  if (auto* mgr = ready()) mgr->LogDirectShareEnd(getMeetingID(), JRLogLoc_InMeeting);
}

void JRUsageTrackingHelper::LogHDMIStart() {
  if (auto* mgr = ready()) mgr->LogHDMIStart(getMeetingID(), sharingLocation());
}

// As with direct sharing, the location is fixed here and does not follow sharingLocation().
void JRUsageTrackingHelper::LogHDMIEnd() {
  if (auto* mgr = ready()) mgr->LogHDMIEnd(getMeetingID(), JRLogLoc_InMeeting);
}

void JRUsageTrackingHelper::LogShareCameraStart() {
  if (auto* mgr = ready()) mgr->LogShareCameraStart(getMeetingID(), JRLogLoc_InMeeting);
}

void JRUsageTrackingHelper::LogShareCameraEnd() {
  if (auto* mgr = ready()) mgr->LogShareCameraEnd(getMeetingID(), JRLogLoc_InMeeting);
}

// One event serves both directions, with the flag telling them apart. No trigger is passed in, so
// the source is recorded as none.
void JRUsageTrackingHelper::LogSwitchMultiShare(bool isMultiShare) {
  if (auto* mgr = ready()) mgr->LogSwitchMultiShare(getMeetingID(), isMultiShare, JRLogLoc_InMeeting, JRLogSource_None);
}

void JRUsageTrackingHelper::LogPinShareSource(int32_t shareSourceId, bool isDoubleConfirmed) {
  if (auto* mgr = ready()) {
    mgr->LogPinShareSource(getMeetingID(), shareSourceId, isDoubleConfirmed, JRLogLoc_InMeeting, JRLogSource_None);
  }
}

// ---- The room's SIP phone ----

void JRUsageTrackingHelper::LogSIPCallSIPCallEventWithAction(int32_t action, const std::string& number,
                                                             const std::string& callID) {
  auto* mgr = ready();
  if (!mgr) return;
  // The action numbers are a fixed contract with the caller: 50 accepts, 51 declines, 52 hangs up.
  // Any other number logs nothing, so a new action needs its own case here. These actions are
  // recorded with the JRC source.
  switch (action) {
    case 50:
      mgr->LogSIPCallAccept(getMeetingID(), number, callID, JRLogLoc_Call, JRLogSource_JRC);
      break;
    case 51:
      mgr->LogSIPCallDecline(getMeetingID(), number, callID, JRLogLoc_Call, JRLogSource_JRC);
      break;
    case 52:
      mgr->LogSIPCallHangUp(getMeetingID(), number, callID, JRLogLoc_Call, JRLogSource_JRC);
      break;
    default:
      break;
  }
}

// Records the same event as action 51 above, but with no source, which is how a decline by the
// room itself is told from one made through the JRC source.
void JRUsageTrackingHelper::LogSIPCallDeclinedByRoom(const std::string& number, const std::string& callID) {
  if (auto* mgr = ready()) mgr->LogSIPCallDecline(getMeetingID(), number, callID, JRLogLoc_Call, JRLogSource_None);
}

void JRUsageTrackingHelper::LogSIPCallCallOut(const std::string& number) {
  if (auto* mgr = ready()) mgr->LogSIPCallCallOut(getMeetingID(), number, JRLogLoc_Call, JRLogSource_JRC);
}

// Also called by LogSIPCallCallEnd, so a caller that reports the end of a call there should not
// report the drop here as well, or it is recorded twice.
void JRUsageTrackingHelper::LogSIPCallDropped(int32_t reason, const std::string& callID) {
  if (auto* mgr = ready()) mgr->LogSIPCallDropped(getMeetingID(), reason, callID, JRLogLoc_Call);
}

void JRUsageTrackingHelper::LogSIPCallCallReady(const std::string& callID) {
  if (auto* mgr = ready()) mgr->LogSIPCallCallReady(getMeetingID(), callID, JRLogLoc_Call);
}

// May record two events for one call: first the drop with its reason, then the end, which carries
// no reason.
void JRUsageTrackingHelper::LogSIPCallCallEnd(int32_t reason, const std::string& callID) {
  auto* mgr = ready();
  if (!mgr) return;
  // Reasons up to 4 other than 1 count as drops. Reason 3 gives a dropped event and then an end
  // event, while reasons 1 and 5 give the end event alone. The test has no lower bound, so 0 and
  // negative reasons count as drops too.
  if (reason <= 4 && reason != 1) LogSIPCallDropped(reason, callID);
  mgr->LogSIPCallCallEnd(getMeetingID(), callID, JRLogLoc_Call);
}

// Mute and unmute are separate events of the manager, unlike the mute methods for other
// participants further down, which pass the flag along in a single event.
void JRUsageTrackingHelper::LogSIPCallMute(const std::string& callID, bool isMuted) {
  auto* mgr = ready();
  if (!mgr) return;
  if (isMuted) {
    mgr->LogSIPCallMuteMyAudio(getMeetingID(), callID, JRLogLoc_Call, JRLogSource_JRC);
  } else {
    mgr->LogSIPCallUnmuteMyAudio(getMeetingID(), callID, JRLogLoc_Call, JRLogSource_JRC);
  }
}

void JRUsageTrackingHelper::LogSIPCallDTMF(const std::string& callID, const std::string& key) {
  if (auto* mgr = ready()) mgr->LogSIPCallDTMF(getMeetingID(), callID, key, JRLogLoc_Call, JRLogSource_JRC);
}

// ---- PSTN calls ----

void JRUsageTrackingHelper::LogPSTNCallOut(const std::string& number, int32_t trigger) {
  // The trigger is checked before anything else is gathered. Trigger 1, if it passes that check,
  // is recorded as coming from the web, and an invalid trigger records nothing.
  if (auto* mgr = readyFor(trigger))
    mgr->LogPSTNCallOut(getMeetingID(), number, JRLogLoc_Call, outActionSource(trigger));
}

void JRUsageTrackingHelper::LogPSTNHangUp(const std::string& number, int32_t trigger) {
  if (auto* mgr = readyFor(trigger))
    mgr->LogPSTNHangUp(getMeetingID(), number, JRLogLoc_Call, outActionSource(trigger));
}

// Takes no trigger, because a dropped call is not something a person asked for; only the host and
// the manager are required.
void JRUsageTrackingHelper::LogPSTNDropped(const std::string& number, int32_t reason) {
  if (auto* mgr = ready()) mgr->LogPSTNDropped(getMeetingID(), number, reason, JRLogLoc_Call);
}

// ---- Room arrangement and devices ----

void JRUsageTrackingHelper::LogConfirmArrangment() {
  // The event carries neither a meeting id nor a source, only the location.
  if (auto* mgr = ready()) mgr->LogConfirmArrangment(JRLogLoc_Setting);
}

void JRUsageTrackingHelper::LogTestMicrophoneDevice() {
  if (auto* mgr = ready()) mgr->LogTestMicrophoneDevice(JRLogLoc_Setting, JRLogSource_JRC);
}

void JRUsageTrackingHelper::LogStartMicRecordingTest() {
  if (auto* mgr = ready()) mgr->LogStartMicRecordingTest(getMeetingID(), JRLogLoc_Setting, JRLogSource_JRC);
}

void JRUsageTrackingHelper::LogStopMicRecordingTest() {
  if (auto* mgr = ready()) mgr->LogStopMicRecordingTest(getMeetingID(), JRLogLoc_Setting, JRLogSource_JRC);
}

void JRUsageTrackingHelper::LogSetMicrophoneVolume(float volume, int32_t trigger) {
  // The place is scoped to the if statement and tested through its mgr, so location and source are
  // read only when trigger was 0 or 1. The other setting methods that use readyForSetting follow
  // the same pattern.
  if (auto place = readyForSetting(trigger); place.mgr) {
    place.mgr->LogSetMicrophoneVolume(getMeetingID(), volume, place.location, place.source);
  }
}

void JRUsageTrackingHelper::LogSelectOtherMicrophone(const std::string& deviceName, int32_t trigger) {
  if (auto place = readyForSetting(trigger); place.mgr) {
    place.mgr->LogSelectOtherMicrophone(getMeetingID(), deviceName, place.location, place.source);
  }
}

// The flag means disabled, so true reports the switch as off although the method's name puts ON
// first. It is passed on without being inverted; a caller that holds an enabled flag has to negate
// it.
void JRUsageTrackingHelper::LogSoftwareAudioProcessingONOFF(bool isDisabled, int32_t trigger) {
  if (auto place = readyForSetting(trigger); place.mgr) {
    place.mgr->LogSoftwareAudioProcessingONOFF(getMeetingID(), isDisabled, place.location, place.source);
  }
}

// Same sense of the flag as for software audio processing: true means the feature was turned off.
void JRUsageTrackingHelper::LogReduceExcessiveSoundReverberationONOFF(bool isDisabled, int32_t trigger) {
  if (auto place = readyForSetting(trigger); place.mgr) {
    place.mgr->LogReduceExcessiveSoundReverberationONOFF(getMeetingID(), isDisabled, place.location, place.source);
  }
}

void JRUsageTrackingHelper::LogTestSpeakerDevice() {
  if (auto* mgr = ready()) mgr->LogTestSpeakerDevice(JRLogLoc_Setting, JRLogSource_JRC);
}

void JRUsageTrackingHelper::LogSetSpeakerVolume(float volume, int32_t trigger) {
  if (auto place = readyForSetting(trigger); place.mgr) {
    place.mgr->LogSpeakerVolume(getMeetingID(), volume, place.location, place.source);
  }
}

void JRUsageTrackingHelper::LogSelectOtherSpeakerDevice(const std::string& deviceName, int32_t trigger) {
  if (auto place = readyForSetting(trigger); place.mgr) {
    place.mgr->LogSelectOtherSpeakerDevice(getMeetingID(), deviceName, place.location, place.source);
  }
}

void JRUsageTrackingHelper::LogSelectOtherCamera(const std::string& deviceName, int32_t trigger) {
  if (auto place = readyForSetting(trigger); place.mgr) {
    place.mgr->LogSelectOtherCamera(getMeetingID(), deviceName, place.location, place.source);
  }
}

// The device name is accepted but not recorded. Unlike the device selections above, this accepts
// each valid trigger, including 2 and 3, and keeps JRLogLoc_Setting for all of them; even trigger
// 1 changes only the source.
void JRUsageTrackingHelper::LogCameraPreset(const std::string& /*deviceName*/, int32_t actionType, int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogCameraPreset(getMeetingID(), actionType, JRLogLoc_Setting, outActionSource(trigger));
  }
}

void JRUsageTrackingHelper::LogSetCameraDisplayName(const std::string& name, int32_t trigger) {
  if (auto place = readyForSetting(trigger); place.mgr) {
    place.mgr->LogSetCameraDisplayName(getMeetingID(), name, place.location, place.source);
  }
}

// Uses the wider gate as well, so the location stays JRLogLoc_Setting while the source follows the
// trigger. The second flag separates the sharing camera from the other case.
void JRUsageTrackingHelper::LogMirrorSelfVideo(bool isMirrored, bool isForSharingCamera, int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogMirrorSelfVideo(getMeetingID(), isMirrored, isForSharingCamera, JRLogLoc_Setting, outActionSource(trigger));
  }
}

void JRUsageTrackingHelper::LogHideMyLocalVideo(bool isHidden, int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogHideMyLocalVideo(getMeetingID(), isHidden, JRLogLoc_Setting, outActionSource(trigger));
  }
}

// On and off are two events without a meeting id, so the host serves only as a condition for
// logging here.
void JRUsageTrackingHelper::LogCECTurnON(int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) mgr->LogCECTurnON(JRLogLoc_Setting, outActionSource(trigger));
}

void JRUsageTrackingHelper::LogCECTurnOFF(int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) mgr->LogCECTurnOFF(JRLogLoc_Setting, outActionSource(trigger));
}

void JRUsageTrackingHelper::LogSendProblemReport(const std::string& email, const std::string& subject,
                                                 int32_t trigger) {
  // No meeting id is added, so a report sent during a meeting cannot be tied to it through this
  // event.
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogSendProblemReport(email, subject, JRLogLoc_Setting, outActionSource(trigger));
  }
}

// ---- The room in a meeting ----

void JRUsageTrackingHelper::LogMuteMyAudio(int32_t trigger) {
  // From here to the end of the participant section the location is mostly fixed as in-meeting.
  // These methods do not check that a meeting is running; called outside one, they still log, with
  // whatever id the host gives.
  if (auto* mgr = readyFor(trigger)) mgr->LogMuteMyAudio(getMeetingID(), JRLogLoc_InMeeting, outActionSource(trigger));
}

void JRUsageTrackingHelper::LogUnmuteMyAudio(int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogUnmuteMyAudio(getMeetingID(), JRLogLoc_InMeeting, outActionSource(trigger));
  }
}

void JRUsageTrackingHelper::LogStartMyVideo(int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) mgr->LogStartMyVideo(getMeetingID(), JRLogLoc_InMeeting, outActionSource(trigger));
}

void JRUsageTrackingHelper::LogStopMyVideo(int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) mgr->LogStopMyVideo(getMeetingID(), JRLogLoc_InMeeting, outActionSource(trigger));
}

// The instructions can be shown before or during a meeting, so the location follows the sharing
// state and not a fixed value as in the neighbouring methods.
void JRUsageTrackingHelper::LogShareInstructionLaptop(int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogShareInstructionLaptop(getMeetingID(), sharingLocation(), outActionSource(trigger));
  }
}

void JRUsageTrackingHelper::LogShareInstructioniOS(int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogShareInstructioniOS(getMeetingID(), sharingLocation(), outActionSource(trigger));
  }
}

void JRUsageTrackingHelper::LogOptimizeFullScreenVideoSharing(bool isVideoSharing, int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogOptimizeFullScreenVideoSharing(getMeetingID(), isVideoSharing, JRLogLoc_InMeeting,
                                           outActionSource(trigger));
  }
}

// The wall view updates take no trigger and are recorded with the JRC source, so a change from
// elsewhere would be credited to that source if it were reported here.
void JRUsageTrackingHelper::LogUpdateWallViewGallery() {
  if (auto* mgr = ready()) mgr->LogUpdateWallViewGallery(getMeetingID(), JRLogLoc_InMeeting, JRLogSource_JRC);
}

void JRUsageTrackingHelper::LogUpdateWallViewSpeaker() {
  if (auto* mgr = ready()) mgr->LogUpdateWallViewSpeaker(getMeetingID(), JRLogLoc_InMeeting, JRLogSource_JRC);
}

void JRUsageTrackingHelper::LogUpdateWallViewShareContentOnly() {
  if (auto* mgr = ready()) {
    mgr->LogUpdateWallViewShareContentOnly(getMeetingID(), JRLogLoc_InMeeting, JRLogSource_JRC);
  }
}

void JRUsageTrackingHelper::LogUpdateWallViewThumbnail() {
  if (auto* mgr = ready()) mgr->LogUpdateWallViewThumbnail(getMeetingID(), JRLogLoc_InMeeting, JRLogSource_JRC);
}

void JRUsageTrackingHelper::LogCameraControl(int32_t controlType, int32_t actionType, bool isForSharingCamera) {
  if (auto* mgr = ready()) {
    mgr->LogCameraControl(getMeetingID(), controlType, actionType, isForSharingCamera, JRLogLoc_InMeeting,
                          JRLogSource_JRC);
  }
}

void JRUsageTrackingHelper::LogSwitchCamera(const std::string& deviceName, bool isForSharingCamera) {
  if (auto* mgr = ready()) {
    mgr->LogSwitchCamera(getMeetingID(), deviceName, isForSharingCamera, JRLogLoc_InMeeting, JRLogSource_JRC);
  }
}

// ---- Managing participants ----

void JRUsageTrackingHelper::LogMuteUserAudio(bool isMuted, int32_t trigger) {
  // The flag covers both directions, so one event name stands for mute and unmute and the tags of
  // the event must be read to tell which it was.
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogMuteUserAudio(getMeetingID(), isMuted, JRLogLoc_InMeeting, outActionSource(trigger));
  }
}

void JRUsageTrackingHelper::LogMuteAllAudio(bool isMuted, int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogMuteAllAudio(getMeetingID(), isMuted, JRLogLoc_InMeeting, outActionSource(trigger));
  }
}

void JRUsageTrackingHelper::LogMuteUserVideo(bool isMuted, int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogMuteUserVideo(getMeetingID(), isMuted, JRLogLoc_InMeeting, outActionSource(trigger));
  }
}

void JRUsageTrackingHelper::LogLockMeeting(bool isLocked, int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogLockMeeting(getMeetingID(), isLocked, JRLogLoc_InMeeting, outActionSource(trigger));
  }
}

void JRUsageTrackingHelper::LogMuteOnEntry(bool isMuted, int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogMuteOnEntry(getMeetingID(), isMuted, JRLogLoc_InMeeting, outActionSource(trigger));
  }
}

void JRUsageTrackingHelper::LogAllowAttendeesUnmuteThemselves(bool isAllowed, int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogAllowAttandeesUnmuteThemselves(getMeetingID(), isAllowed, JRLogLoc_InMeeting, outActionSource(trigger));
  }
}

void JRUsageTrackingHelper::LogPinVideoOnScreen(bool isPinned, int32_t screenID, int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogPinVideoOnScreen(getMeetingID(), isPinned, screenID, JRLogLoc_InMeeting, outActionSource(trigger));
  }
}

void JRUsageTrackingHelper::LogAllowRecording(bool isAllowed, int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogAllowRecording(getMeetingID(), isAllowed, JRLogLoc_InMeeting, outActionSource(trigger));
  }
}

void JRUsageTrackingHelper::LogChangeHost(int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) mgr->LogChangeHost(getMeetingID(), JRLogLoc_InMeeting, outActionSource(trigger));
}

void JRUsageTrackingHelper::LogExpelUser(int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) mgr->LogExpelUser(getMeetingID(), JRLogLoc_InMeeting, outActionSource(trigger));
}

void JRUsageTrackingHelper::LogSetSpotLight(bool isSpotlight, int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogSetSpotLight(getMeetingID(), isSpotlight, JRLogLoc_InMeeting, outActionSource(trigger));
  }
}

void JRUsageTrackingHelper::LogClaimHost(const std::string& hostKey, int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogClaimHost(getMeetingID(), hostKey, JRLogLoc_InMeeting, outActionSource(trigger));
  }
}

// The request comes from the far side, so no local source applies and none is recorded. The
// opposite direction, LogRequestRemoteCamera below, carries the JRC source.
void JRUsageTrackingHelper::LogCameraRequestedByRemote(int32_t controlType) {
  if (auto* mgr = ready()) {
    mgr->LogCameraRequestedByRemote(getMeetingID(), controlType, JRLogLoc_InMeeting, JRLogSource_None);
  }
}

void JRUsageTrackingHelper::LogRequestRemoteCamera(int32_t controlType, int32_t actionType) {
  if (auto* mgr = ready()) {
    mgr->LogRequestRemoteCamera(getMeetingID(), controlType, actionType, JRLogLoc_InMeeting, JRLogSource_JRC);
  }
}

void JRUsageTrackingHelper::LogSwitchRemoteCamera() {
  if (auto* mgr = ready()) mgr->LogSwitchRemoteCamera(getMeetingID(), JRLogLoc_InMeeting, JRLogSource_JRC);
}

void JRUsageTrackingHelper::LogRaiseHand(int32_t userId, bool isRaiseHand, int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogRaiseHand(getMeetingID(), userId, isRaiseHand, JRLogLoc_InMeeting, outActionSource(trigger));
  }
}

// One method serves both assigning and withdrawing, so callers report a withdrawal by passing
// false and not by staying silent.
void JRUsageTrackingHelper::LogAssignCohost(int32_t userId, bool isAssign, int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogAssignCohost(getMeetingID(), userId, isAssign, JRLogLoc_InMeeting, outActionSource(trigger));
  }
}

void JRUsageTrackingHelper::LogAssignClosedCaption(int32_t userId, bool isAssign, int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogAssignClosedCaption(getMeetingID(), userId, isAssign, JRLogLoc_InMeeting, outActionSource(trigger));
  }
}

// ---- Invitations, recording, closed captions ----

void JRUsageTrackingHelper::LogInviteByContacts(const std::string& attendees) {
  if (auto* mgr = ready()) mgr->LogInviteByContacts(getMeetingID(), attendees, JRLogLoc_InMeeting, JRLogSource_JRC);
}

void JRUsageTrackingHelper::LogInviteByEmail(const std::string& email) {
  // The only one of the four invitation events that is recorded without a source; the other three
  // carry the JRC source.
  if (auto* mgr = ready()) mgr->LogInviteByEmail(getMeetingID(), email, JRLogLoc_InMeeting, JRLogSource_None);
}

void JRUsageTrackingHelper::LogInviteByPhone(const std::string& phone) {
  if (auto* mgr = ready()) mgr->LogInviteByPhone(getMeetingID(), phone, JRLogLoc_InMeeting, JRLogSource_JRC);
}

void JRUsageTrackingHelper::LogInviteByRoomSystem(const std::string& address) {
  if (auto* mgr = ready()) mgr->LogInviteByRoomSystem(getMeetingID(), address, JRLogLoc_InMeeting, JRLogSource_JRC);
}

void JRUsageTrackingHelper::LogStartRecording(bool isCloud) {
  if (auto* mgr = ready()) mgr->LogStartRecording(getMeetingID(), isCloud, JRLogLoc_InMeeting, JRLogSource_JRC);
}

void JRUsageTrackingHelper::LogStopRecording(bool isCloud) {
  if (auto* mgr = ready()) mgr->LogStopRecording(getMeetingID(), isCloud, JRLogLoc_InMeeting, JRLogSource_JRC);
}

void JRUsageTrackingHelper::LogShowCloseCaption(int32_t fontStyle) {
  if (auto* mgr = ready()) mgr->LogShowCloseCaption(getMeetingID(), fontStyle, JRLogLoc_InMeeting, JRLogSource_JRC);
}

void JRUsageTrackingHelper::LogHideCloseCaption(int32_t fontStyle) {
  if (auto* mgr = ready()) mgr->LogHideCloseCaption(getMeetingID(), fontStyle, JRLogLoc_InMeeting, JRLogSource_JRC);
}

// ---- Starting, joining and leaving meetings ----

void JRUsageTrackingHelper::LogStartMeetNow(int32_t duration, const std::string& attendees, int32_t trigger) {
  // No meeting id is passed, since the event describes the start of a meeting and is recorded as
  // pre-meeting.
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogStartMeetNow(duration, attendees, JRLogLoc_PreMeeting, outActionSource(trigger));
  }
}

// Covers two different events, chosen by the flag. The trigger has to be valid for both, although
// only the first one records it.
void JRUsageTrackingHelper::LogStartLocalShareMeeting(int32_t duration, bool isForShareLaptop, int32_t trigger) {
  auto* mgr = readyFor(trigger);
  if (!mgr) return;
  // With true, the start of a local share is logged as pre-meeting with its duration and source.
  // With false, the event is a switch from iOS sharing inside the current meeting: the duration is
  // ignored, the meeting id is added and the source is none.
  if (isForShareLaptop) {
    mgr->LogStartLocalShareMeeting(duration, isForShareLaptop, JRLogLoc_PreMeeting, outActionSource(trigger));
  } else {
    mgr->LogSwitchMeetingFromShareiOS(getMeetingID(), JRLogLoc_InMeeting, JRLogSource_None);
  }
}

void JRUsageTrackingHelper::LogStartMeetingList(int32_t duration, int32_t trigger, bool isCheckIn) {
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogStartMeetingList(duration, JRLogLoc_PreMeeting, outActionSource(trigger), isCheckIn);
  }
}

void JRUsageTrackingHelper::LogStartAutoStart(bool isCheckIn) {
  // An automatic start has no person behind it and no chosen length, so there is no trigger to
  // check and the duration is sent as 0.
  if (auto* mgr = ready()) mgr->LogStartAutoStart(0, JRLogLoc_PreMeeting, isCheckIn);
}

void JRUsageTrackingHelper::LogRefreshMeetingList() {
  if (auto* mgr = ready()) mgr->LogRefreshMeetingList(JRLogLoc_PreMeeting, JRLogSource_JRC);
}

// The id comes from the caller and not from getMeetingID(), because the meeting being joined is
// not yet the host's current one.
void JRUsageTrackingHelper::LogJoinMeeting(const std::string& meetingId, int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) mgr->LogJoinMeeting(meetingId, JRLogLoc_PreMeeting, outActionSource(trigger));
}

void JRUsageTrackingHelper::LogSwitchMeetingFromPSTN() {
  if (auto* mgr = ready()) mgr->LogSwitchMeetingFromPSTN(getMeetingID(), JRLogLoc_InMeeting, JRLogSource_JRC);
}

void JRUsageTrackingHelper::LogSwitchMeetingFromShareLaptop() {
  if (auto* mgr = ready()) mgr->LogSwitchMeetingFromShareLaptop(getMeetingID(), JRLogLoc_InMeeting, JRLogSource_JRC);
}

// Records the same event as LogStartLocalShareMeeting does when its flag is false, but with the
// JRC source instead of none. Reporting one switch through both would count it twice.
void JRUsageTrackingHelper::LogSwitchMeetingFromShareiOS() {
  if (auto* mgr = ready()) mgr->LogSwitchMeetingFromShareiOS(getMeetingID(), JRLogLoc_InMeeting, JRLogSource_JRC);
}

void JRUsageTrackingHelper::LogJRCLogin() {
  // Using host_ without a test is sound here because ready() answers non-null only when a host is
  // set. Replacing the gate with a bare check of the manager would break that.
  if (auto* mgr = ready()) mgr->LogJRCLogin(JRLogLoc_PreMeeting, JRLogSource_JRC, host_->isJoinOnlyMode());
}

void JRUsageTrackingHelper::LogJRCLogout() {
  // Join-only mode is read at the time of the report, so a logout should be logged before that
  // mode is reset, or the event describes the state after it.
  if (auto* mgr = ready()) mgr->LogJRCLogout(JRLogLoc_PreMeeting, JRLogSource_JRC, host_->isJoinOnlyMode());
}

// As for joining, the caller names the meeting. An incoming call is answered before its meeting
// becomes current, and the host's id could belong to none or to another meeting.
void JRUsageTrackingHelper::LogAcceptIncomingMeetingCall(const std::string& meetingId, int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogAcceptIncomingMeetingCall(meetingId, JRLogLoc_PreMeeting, outActionSource(trigger));
  }
}

void JRUsageTrackingHelper::LogDeclineIncomingMeetingCall(const std::string& meetingId, int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogDeclineIncomingMeetingCall(meetingId, JRLogLoc_PreMeeting, outActionSource(trigger));
  }
}

void JRUsageTrackingHelper::LogRestartOperationSystem(bool isRestartNeeded, bool isRejoinNeeded, int32_t trigger) {
  // Uses the basic gate on purpose of its effect: a restart is logged even when its trigger is
  // invalid, and a number outside 0 to 3 simply gives the source none.
  if (auto* mgr = ready()) {
    mgr->LogRestartOperationSystem(isRestartNeeded, isRejoinNeeded, JRLogLoc_PreMeeting, outActionSource(trigger));
  }
}

void JRUsageTrackingHelper::LogMeetingAlertDisplayPreMeeting(const std::string& title, const std::string& startTime) {
  // Title and start time arrive as finished texts and are passed on unparsed, so their format is
  // the caller's responsibility.
  if (auto* mgr = ready()) mgr->LogMeetingAlertDisplayPreMeeting(title, startTime, JRLogLoc_PreMeeting);
}

void JRUsageTrackingHelper::LogMeetingAlertDisplayInMeeting(const std::string& title, const std::string& startTime) {
  if (auto* mgr = ready()) mgr->LogMeetingAlertDisplayInMeeting(title, startTime, JRLogLoc_InMeeting);
}

void JRUsageTrackingHelper::LogUpdateOperationTime(bool isEnabled, const std::string& startTime,
                                                   const std::string& endTime, const std::string& daysOfWeek,
                                                   bool isDimIpad, bool isTurnTVOff) {
  if (auto* mgr = ready()) {
    mgr->LogUpdateOperationTime(isEnabled, startTime, endTime, daysOfWeek, isDimIpad, isTurnTVOff, JRLogLoc_PreMeeting);
  }
}

void JRUsageTrackingHelper::LogSwitchTab(int32_t tabType) {
  if (auto* mgr = ready()) mgr->LogSwitchTab(tabType, JRLogLoc_PreMeeting);
}

// Ending the meeting for all and merely leaving it are the same event of the manager and differ
// only in the reason text chosen here.
void JRUsageTrackingHelper::LogLeaveMeeting(bool isEndMeeting, int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogLeaveMeeting(getMeetingID(), isEndMeeting ? kEndMeetingReason : kLeaveMeetingReason, JRLogLoc_InMeeting,
                         outActionSource(trigger));
  }
}

// Shares the manager's leave event with LogLeaveMeeting but takes free reason text and records no
// source, so it suits endings that have no trigger. A caller should use one of the two for a given
// ending, not both.
void JRUsageTrackingHelper::LogEndMeeting(const std::string& reason) {
  if (auto* mgr = ready()) mgr->LogLeaveMeeting(getMeetingID(), reason, JRLogLoc_InMeeting, JRLogSource_None);
}

// Records at most one event, and a non-zero code takes precedence over the reason text.
void JRUsageTrackingHelper::LogMeetingDropped(int32_t code, const std::optional<std::string>& reason) {
  auto* mgr = ready();
  if (!mgr) return;
  // With code 5 and the reason "x", the event holds 5 and an empty text, so the reason is lost.
  // With code 0 and "x" it holds 0 and "x". With code 0 and no reason nothing is logged, while a
  // reason that is present but empty still produces an event.
  if (code != 0) {
    mgr->LogMeetingDropped(getMeetingID(), code, std::string(), JRLogLoc_InMeeting);
  } else if (reason) {
    mgr->LogMeetingDropped(getMeetingID(), 0, *reason, JRLogLoc_InMeeting);
  }
}

void JRUsageTrackingHelper::LogJRPLogIn() {
  if (auto* mgr = ready()) mgr->LogJRPLogIn(JRLogLoc_PreMeeting, JRLogSource_None);
}

void JRUsageTrackingHelper::LogJRPLogOut() {
  if (auto* mgr = ready()) mgr->LogJRPLogOut(JRLogLoc_PreMeeting, JRLogSource_None);
}

void JRUsageTrackingHelper::LogJRALogIn() {
  if (auto* mgr = ready()) mgr->LogJRALogIn(JRLogLoc_PreMeeting, JRLogSource_None);
}

void JRUsageTrackingHelper::LogJRALogOut() {
  if (auto* mgr = ready()) mgr->LogJRALogOut(JRLogLoc_PreMeeting, JRLogSource_None);
}

void JRUsageTrackingHelper::LogRestartDovaRooms() {
  // Recorded under the web setting location even though the source is none; the location alone
  // hints at where the restart was asked for.
  if (auto* mgr = ready()) mgr->LogRestartDovaRooms(JRLogLoc_WebSetting, JRLogSource_None);
}

void JRUsageTrackingHelper::LogScheduleCalendar(const JRUsageCalendarItem& item, int32_t trigger) {
  // Trigger 2 is recorded as pre-meeting, and each other valid trigger as web setting, so trigger
  // 0 gives the web setting location with the JRC source. The minutes are computed from the item's
  // dates, while its start and end texts go along unchanged; a missing date makes the length 0 but
  // does not stop the event.
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogScheduleCalendar(item.meetingNumber, durationInMinutes(item), item.summary, item.startTime, item.endTime,
                             trigger == 2 ? JRLogLoc_PreMeeting : JRLogLoc_WebSetting, outActionSource(trigger));
  }
}

// Mirrors LogScheduleCalendar in length, location and source, so that a deletion can be compared
// with the scheduling of the same item. A change to the location rule belongs in both.
void JRUsageTrackingHelper::LogDeleteCalendar(const JRUsageCalendarItem& item, int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogDeleteCalendar(item.meetingNumber, durationInMinutes(item), item.summary, item.startTime, item.endTime,
                           trigger == 2 ? JRLogLoc_PreMeeting : JRLogLoc_WebSetting, outActionSource(trigger));
  }
}

void JRUsageTrackingHelper::LogConfReady() {
  if (auto* mgr = ready()) mgr->LogConfReady(getMeetingID(), JRLogLoc_InMeeting);
}

void JRUsageTrackingHelper::LogConfEnd() {
  // The id is asked for now, so this has to be called while the host still knows the meeting that
  // is ending; otherwise the event cannot be paired with its conference-ready event.
  if (auto* mgr = ready()) mgr->LogConfEnd(getMeetingID(), JRLogLoc_InMeeting);
}

// ---- Audio tests and audio log ----

void JRUsageTrackingHelper::LogAudioAllTestStarted(int32_t trigger) {
  // The basic gate again: a test started with an unknown trigger is still logged, with no source,
  // so that start and stop events stay paired.
  if (auto* mgr = ready()) mgr->LogAudioAllTestStarted(JRLogLoc_PreMeeting, outActionSource(trigger));
}

void JRUsageTrackingHelper::LogAudioAllTestStopped(int32_t echoLevel, int32_t trigger) {
  if (auto* mgr = ready()) mgr->LogAudioAllTestStopped(JRLogLoc_PreMeeting, echoLevel, outActionSource(trigger));
}

void JRUsageTrackingHelper::LogAudioSingleTestStarted(int32_t caseId, const std::string& caseName,
                                                      int32_t caseVersion) {
  // Single tests belong to a run that has already named its source, so only the case itself is
  // described here.
  if (auto* mgr = ready()) mgr->LogAudioSingleTestStarted(caseId, caseName, caseVersion, JRLogLoc_PreMeeting);
}

void JRUsageTrackingHelper::LogAudioSingleTestStopped(int32_t caseId, const std::string& caseName,
                                                      int32_t caseVersion) {
  if (auto* mgr = ready()) mgr->LogAudioSingleTestStopped(caseId, caseName, caseVersion, JRLogLoc_PreMeeting);
}

void JRUsageTrackingHelper::LogAudioSingleTestResult(int32_t caseId, const std::string& caseName, int32_t result,
                                                     const std::string& reason, const std::string& logFolder) {
  if (auto* mgr = ready()) {
    mgr->LogAudioSingleTestResult(caseId, caseName, result, reason, logFolder, JRLogLoc_PreMeeting);
  }
}

// Unlike the audio tests above, the audio log requires a valid trigger and is recorded as
// in-meeting with the current id.
void JRUsageTrackingHelper::LogAudioLogStartWithTrigger(int32_t trigger) {
  if (auto* mgr = readyFor(trigger))
    mgr->LogAudioLogStart(getMeetingID(), JRLogLoc_InMeeting, outActionSource(trigger));
}

void JRUsageTrackingHelper::LogAudioLogStopWithTrigger(int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) mgr->LogAudioLogStop(getMeetingID(), JRLogLoc_InMeeting, outActionSource(trigger));
}

// ---- Automatic login of the operating system, room sign-in and sign-out ----

void JRUsageTrackingHelper::LogSetOSAutoLoginSuccess(int32_t result, const std::string& reason, int32_t trigger) {
  // The four automatic-login methods differ only in the event they choose. The caller decides
  // between success and failure; the result number is recorded but not examined here, so a
  // mismatch between the two would go unnoticed.
  if (auto* mgr = ready()) mgr->LogSetOSAutoLoginSuccess(result, reason, JRLogLoc_PreMeeting, outActionSource(trigger));
}

void JRUsageTrackingHelper::LogSetOSAutoLoginFailed(int32_t result, const std::string& reason, int32_t trigger) {
  if (auto* mgr = ready()) mgr->LogSetOSAutoLoginFailed(result, reason, JRLogLoc_PreMeeting, outActionSource(trigger));
}

void JRUsageTrackingHelper::LogDisableOSAutoLoginSuccess(int32_t result, const std::string& reason, int32_t trigger) {
  if (auto* mgr = ready()) {
    mgr->LogDisableOSAutoLoginSuccess(result, reason, JRLogLoc_PreMeeting, outActionSource(trigger));
  }
}

void JRUsageTrackingHelper::LogDisableOSAutoLoginFailed(int32_t result, const std::string& reason, int32_t trigger) {
  if (auto* mgr = ready()) {
    mgr->LogDisableOSAutoLoginFailed(result, reason, JRLogLoc_PreMeeting, outActionSource(trigger));
  }
}

void JRUsageTrackingHelper::LogJRLoginWithEmail(bool isPaired) {
  if (auto* mgr = ready()) mgr->LogJRLoginWithEmail(isPaired, JRLogLoc_PreMeeting);
}

void JRUsageTrackingHelper::LogJRLoginWithGoogle(bool isPaired) {
  if (auto* mgr = ready()) mgr->LogJRLoginWithGoogle(isPaired, JRLogLoc_PreMeeting);
}

// The flag tells which kind of token was used, in contrast to the two methods above, where the
// flag says whether the room is paired.
void JRUsageTrackingHelper::LogJRAutoLogin(bool isGoogleToken) {
  if (auto* mgr = ready()) mgr->LogJRAutoLogin(isGoogleToken, JRLogLoc_PreMeeting);
}

void JRUsageTrackingHelper::LogJRLoginWithJRCToken(bool isGoogleToken) {
  if (auto* mgr = ready()) mgr->LogJRLoginWithJRCToken(isGoogleToken, JRLogLoc_PreMeeting);
}

void JRUsageTrackingHelper::LogJRManualLogout() {
  if (auto* mgr = ready()) mgr->LogJRManualLogout(JRLogLoc_PreMeeting);
}

void JRUsageTrackingHelper::LogJRDropped(const std::string& reason) {
  if (auto* mgr = ready()) mgr->LogJRDropped(reason, JRLogLoc_PreMeeting);
}

void JRUsageTrackingHelper::LogJoinTestMeeting() {
  if (auto* mgr = ready()) mgr->LogJoinTestMeeting(JRLogLoc_PreMeeting, JRLogSource_None);
}

// ---- Meetings of other service providers, check-in and release ----

void JRUsageTrackingHelper::LogStartThirdPartyMeetingOnMeetingList(int32_t serviceProvider, int32_t trigger,
                                                                   bool isCheckIn) {
  // The provider number is passed through without a check, so the caller must already have settled
  // which provider the meeting belongs to.
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogStartThirdPartyMeetingOnMeetingList(serviceProvider, JRLogLoc_PreMeeting, outActionSource(trigger),
                                                isCheckIn);
  }
}

void JRUsageTrackingHelper::LogStartThirdPartyMeetingByAutoStart(int32_t serviceProvider, bool isCheckIn) {
  if (auto* mgr = ready()) mgr->LogStartThirdPartyMeetingByAutoStart(serviceProvider, JRLogLoc_PreMeeting, isCheckIn);
}

void JRUsageTrackingHelper::LogCheckInRoomsByUnscheduleDovaMeeting() {
  // The check-in events for unscheduled use have one method per kind of use and carry no details,
  // so the choice of method is the whole information.
  if (auto* mgr = ready()) mgr->LogCheckInRoomsByUnscheduleDovaMeeting(JRLogLoc_PreMeeting, JRLogSource_None);
}

void JRUsageTrackingHelper::LogCheckInRoomsByUnscheduledLocalPresentation() {
  if (auto* mgr = ready()) mgr->LogCheckInRoomsByUnscheduledLocalPresentation(JRLogLoc_PreMeeting, JRLogSource_None);
}

void JRUsageTrackingHelper::LogCheckInRoomsByUnscheduledPSTNCall() {
  if (auto* mgr = ready()) mgr->LogCheckInRoomsByUnscheduledPSTNCall(JRLogLoc_PreMeeting, JRLogSource_None);
}

void JRUsageTrackingHelper::LogCheckInRoomsByUnscheduledSIPCall() {
  if (auto* mgr = ready()) mgr->LogCheckInRoomsByUnscheduledSIPCall(JRLogLoc_PreMeeting, JRLogSource_None);
}

void JRUsageTrackingHelper::LogReleaseRoomsWithoutCheckIn() {
  if (auto* mgr = ready()) mgr->LogReleaseRoomsWithoutCheckIn(JRLogLoc_PreMeeting, JRLogSource_None);
}

// ---- Silent mode, waiting room, consent, top banner, attendees, chat display, room profiles ----

void JRUsageTrackingHelper::LogSilentModeAction(bool isSilentMode, int32_t trigger) {
  // Entering and leaving silent mode share this event and are told apart by the flag.
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogSilentModeAction(getMeetingID(), isSilentMode, JRLogLoc_InMeeting, outActionSource(trigger));
  }
}

void JRUsageTrackingHelper::LogSilentModeAdmitAll(int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogSilentModeAdmitAll(getMeetingID(), JRLogLoc_InMeeting, outActionSource(trigger));
  }
}

void JRUsageTrackingHelper::LogEnableWaitingRoomOnEntry(bool isEnabled, int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogEnableWaitingRoomOnEntry(getMeetingID(), isEnabled, JRLogLoc_InMeeting, outActionSource(trigger));
  }
}

void JRUsageTrackingHelper::LogRecordingConsent(bool isConsent, int32_t trigger) {
  // Both answers are logged, so a refusal has to be reported too, with false.
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogRecordingConsent(getMeetingID(), isConsent, JRLogLoc_InMeeting, outActionSource(trigger));
  }
}

void JRUsageTrackingHelper::LogShowTopBanner(bool isShow, int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogHideMyLocalVideo(getMeetingID(), isShow, JRLogLoc_Setting, outActionSource(trigger));
  }
}

void JRUsageTrackingHelper::LogInRoomAttendees(const std::string& meetingId, int32_t faceCount) {
  // The meeting id is the caller's, so a head count taken for a given meeting keeps its id even if
  // the host has moved on by the time it is reported. The location marks it as room information
  // and not as an action.
  if (auto* mgr = ready()) mgr->LogInRoomAttendees(meetingId, faceCount, JRLogLoc_JRInfo);
}

void JRUsageTrackingHelper::LogChatDisplaySettingsShowChatListOnJR(bool isShow, int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogChatDisplaySettingsShowChatListOnJR(getMeetingID(), isShow, JRLogLoc_InMeeting, outActionSource(trigger));
  }
}

void JRUsageTrackingHelper::LogChatDisplaySettingsShowChatNotificationOnJR(bool isShow, int32_t trigger) {
  if (auto* mgr = readyFor(trigger)) {
    mgr->LogChatDisplaySettingsShowChatNotificationOnJR(getMeetingID(), isShow, JRLogLoc_InMeeting,
                                                        outActionSource(trigger));
  }
}

void JRUsageTrackingHelper::LogRoomProfile(int32_t trigger, bool isSwitchToDeviceDisconnected, bool isInMeeting) {
  if (auto* mgr = ready()) {
    // The caller states whether the room is in a meeting; the host is not asked, so the flag must
    // match the moment of the switch. The trigger is not validated, and a number outside 0 to 3 is
    // recorded with the source none.
    mgr->LogIsSettingRoomProfile(isInMeeting ? JRLogLoc_InMeeting : JRLogLoc_PreMeeting, outActionSource(trigger),
                                 isSwitchToDeviceDisconnected);
  }
}

}  // namespace room
