// Every usage event of the catalogue, as the engine's usage log receives it: the exact texts, the
// tag numbers and values, the fixed locations and sources, and the conversion rules.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/sim/sim_usage_log.h"
#include "room/usage/pt_api_usage_tracking_writer.h"
#include "room/usage/usage_tracking_log_mgr.h"
#include "usage_event_matchers.h"

namespace room::test {
namespace {

using testing::ElementsAre;

// Given as the meeting id in the table rows. The MID macro below repeats its text as a literal, so
// the two must be changed together.
const Kit::CString kM = "m-81";
constexpr DovaRoomsLogLocation kLoc = JRLogLoc_Call;          // "Call"
// The rows that pass this expect "Pre Meeting" all the same. A method that began to use its
// location argument would send another text and fail its row, which could go unnoticed if the rows
// passed the pre-meeting location itself.
constexpr DovaRoomsLogLocation kOther = JRLogLoc_WebSetting;  // given where a method ignores it
constexpr DovaRoomsLogActionSource kSrc = JRLogSource_JRA;    // "JRA"

// One table row: the call as written, the same call ready to run, and the event it must leave in
// the log. CASE builds the first two from a single expression, so the printed text cannot drift
// from what is run.
struct CatalogueCase {
  const char* call;
  // The lambda captures nothing, so the arguments in a row must be literals or constants at
  // namespace scope. The call happens only when the test runs it, on the manager of that test, and
  // not while the table is being built.
  std::function<void(CUsageTrackingLogMgr&)> run;
  ExpectedUsageEvent expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CatalogueCase. A failing row is then shown as, for example, LogAirplayStart(kM, kLoc) instead of
// as the raw bytes of the struct.
void PrintTo(const CatalogueCase& c, std::ostream* out) { *out << c.call; }

// A catalogue call and the one event it must produce.
#define CASE(expr, loc, ev, sub, ...)                                     \
  CatalogueCase {                                                         \
#expr, [](CUsageTrackingLogMgr & m) { m.expr; }, ExpectedUsageEvent { \
      loc, ev, sub, { __VA_ARGS__ }                                       \
    }                                                                     \
  }
// The tag expected when a method passes on kSrc; its text must follow that constant. Braces do not
// protect a comma from the preprocessor, so a tag written out in a row is split into two macro
// arguments. It still works because tags come last in CASE, where __VA_ARGS__ joins the pieces
// again with their commas.
#define SRC \
  { 106, "JRA" }
// The tag expected when a method sends the meeting id. Rows without it state that the id must be
// absent, since the whole event is compared. Like SRC, this macro stays defined to the end of the
// file, so neither name can be used for anything else below.
#define MID \
  { 11, "m-81" }

// A flag given as 1 or 0 is expected as "true" or "false", while a count or an index keeps its
// digits: LogPinShareSource(kM, 3, 0, ...) gives tag 132 "3" and tag 133 "false". Where a method
// takes several numbers the rows use different ones, so that exchanged tags show up:
// LogCameraControl(kM, 2, 5, 1, ...) must put 2 in tag 74 and 5 in tag 23. The texts are compared
// letter by letter, so a row changes only together with the text the method sends.
const std::vector<CatalogueCase> kSharingCallsDevices = {
    CASE(LogAirplayStart(kM, kLoc), "Call", "Screen Share", "Airplay Start", MID),
    CASE(LogAirplayEnd(kM, kLoc), "Call", "Screen Share", "Airplay End", MID),
    CASE(LogDirectShareStart(kM, kLoc), "Call", "Screen Share", "Direct Share Start", MID),
    CASE(LogDirectShareEnd(kM, kLoc), "Call", "Screen Share", "Direct Share End", MID),
    CASE(LogHDMIStart(kM, kLoc), "Call", "Screen Share", "HDMI Start", MID),
    CASE(LogHDMIEnd(kM, kLoc), "Call", "Screen Share", "HDMI End", MID),
    CASE(LogShareCameraStart(kM, kLoc), "Call", "Screen Share", "Share Camera Start", MID),
    CASE(LogShareCameraEnd(kM, kLoc), "Call", "Screen Share", "Share Camera End", MID),
    CASE(LogWhiteboardStart(kM, kLoc, 1), "Call", "Screen Share", "Whiteboard Start", MID, {124, "true"}),
    CASE(LogWhiteboardEnd(kM, kLoc), "Call", "Screen Share", "Whiteboard End", MID),
    CASE(LogSwitchMultiShare(kM, 1, kLoc, kSrc), "Call", "Screen Share", "Switch Multi-Share", {131, "true"}, SRC),
    CASE(LogPinShareSource(kM, 3, 0, kLoc, kSrc), "Call", "Screen Share", "Pin Share Source", {132, "3"},
         {133, "false"}, SRC),
    CASE(LogSIPCallAccept(kM, "+1555", "c-9", kLoc, kSrc), "Call", "SIP Call", "Accept", MID, {16, "+1555"},
         {85, "c-9"}, SRC),
    CASE(LogSIPCallDecline(kM, "+1555", "c-9", kLoc, kSrc), "Call", "SIP Call", "Decline", MID, {16, "+1555"},
         {85, "c-9"}, SRC),
    CASE(LogSIPCallCallOut(kM, "+1555", kLoc, kSrc), "Call", "SIP Call", "Call Out", MID, {16, "+1555"}, SRC),
    CASE(LogSIPCallHangUp(kM, "+1555", "c-9", kLoc, kSrc), "Call", "SIP Call", "Hang Up", MID, {16, "+1555"},
         {85, "c-9"}, SRC),
    CASE(LogSIPCallDropped(kM, 7, "c-9", kLoc), "Call", "SIP Call", "Dropped", MID, {12, "7"}, {85, "c-9"}),
    CASE(LogSIPCallCallReady(kM, "c-9", kLoc), "Call", "SIP Call", "Call Ready", MID, {85, "c-9"}),
    CASE(LogSIPCallCallEnd(kM, "c-9", kLoc), "Call", "SIP Call", "Call End", MID, {85, "c-9"}),
    CASE(LogSIPCallMuteMyAudio(kM, "c-9", kLoc, kSrc), "Call", "SIP Call", "Mute My Audio", MID, {85, "c-9"}, SRC),
    CASE(LogSIPCallUnmuteMyAudio(kM, "c-9", kLoc, kSrc), "Call", "SIP Call", "Unmute My Audio", MID, {85, "c-9"}, SRC),
    CASE(LogSIPCallDTMF(kM, "c-9", "#", kLoc, kSrc), "Call", "SIP Call", "DTMF", MID, {85, "c-9"}, {105, "#"}, SRC),
    CASE(LogPSTNCallOut(kM, "+1555", kLoc, kSrc), "Call", "PSTN Call", "Call Out", MID, {16, "+1555"}, SRC),
    CASE(LogPSTNHangUp(kM, "+1555", kLoc, kSrc), "Call", "PSTN Call", "Hang Up", MID, {16, "+1555"}, SRC),
    CASE(LogPSTNDropped(kM, "+1555", 4, kLoc), "Call", "PSTN Call", "Dropped", MID, {12, "4"}, {16, "+1555"}),
    CASE(LogConfirmArrangment(kLoc), "Call", "Set Room", "Confirm Arrangement"),
    CASE(LogTestMicrophoneDevice(kLoc, kSrc), "Call", "Set Microphone", "Test Microphone Device", SRC),
    CASE(LogStartMicRecordingTest(kM, kLoc, kSrc), "Call", "Set Microphone", "Start Mic Recording Test", MID, SRC),
    CASE(LogStopMicRecordingTest(kM, kLoc, kSrc), "Call", "Set Microphone", "Stop Mic Recording Test", MID, SRC),
    CASE(LogSetMicrophoneVolume(kM, 49.9f, kLoc, kSrc), "Call", "Set Microphone", "Set Microphone Volume", MID,
         {18, "49"}, SRC),
    CASE(LogSelectOtherMicrophone(kM, "USB Mic", kLoc, kSrc), "Call", "Set Microphone", "Select Other Microphone", MID,
         {19, "USB Mic"}, SRC),
    CASE(LogSoftwareAudioProcessingONOFF(kM, 1, kLoc, kSrc), "Call", "Set Microphone",
         "Software Audio Processing ON-OFF", MID, {20, "true"}, SRC),
    CASE(LogReduceExcessiveSoundReverberationONOFF(kM, 0, kLoc, kSrc), "Call", "Set Microphone",
         "Reduce Excessive Sound Reverberation", MID, {22, "false"}, SRC),
    CASE(LogSuppressExcessiveNoiseONOFF(kM, 1, kLoc, kSrc), "Call", "Set Microphone", "Suppress excessive noise", MID,
         {129, "true"}, SRC),
    CASE(LogMicPickupRange(kM, 2, kLoc, kSrc), "Call", "Set Microphone", "Microphone Pickup Range", MID, {130, "2"},
         SRC),
    CASE(LogTestSpeakerDevice(kLoc, kSrc), "Call", "Set Speaker", "Test Speake Device", SRC),
    CASE(LogSpeakerVolume(kM, 0.99f, kLoc, kSrc), "Call", "Set Speaker", "Set Speaker Volume", MID, {18, "0"}, SRC),
    CASE(LogSelectOtherSpeakerDevice(kM, "Soundbar", kLoc, kSrc), "Call", "Set Speaker", "Select Other Speaker Device",
         MID, {19, "Soundbar"}, SRC),
    CASE(LogSelectOtherCamera(kM, "Front Cam", kLoc, kSrc), "Call", "Set Speaker", "Select Other Speaker Device", MID,
         {19, "Front Cam"}, SRC),
    CASE(LogCameraPreset(kM, 6, kLoc, kSrc), "Call", "Set Camera", "Camera Perset", MID, {23, "6"}, SRC),
    CASE(LogSetCameraDisplayName(kM, "Wide", kLoc, kSrc), "Call", "Set Camera", "Set Camera Display Name", MID,
         {19, "Wide"}, SRC),
    CASE(LogMirrorSelfVideo(kM, 1, 0, kLoc, kSrc), "Call", "Set Camera", "Mirror Self Video", MID, {24, "true"},
         {86, "false"}, SRC),
    CASE(LogHideMyLocalVideo(kM, 0, kLoc, kSrc), "Call", "Set Camera", "Hide My Local Video", MID, {25, "false"}, SRC),
    CASE(LogCECTurnON(kLoc, kSrc), "Call", "CEC", "Turn On", SRC),
    CASE(LogCECTurnOFF(kLoc, kSrc), "Call", "CEC", "Turn Off", SRC),
    CASE(LogSendProblemReport("it@example.com", "No sound", kLoc, kSrc), "Call", "About", "Send Problem Report",
         {15, "it@example.com"}, {38, "No sound"}, SRC),
    CASE(LogMuteMyAudio(kM, kLoc, kSrc), "Call", "Adjust Audio", "Mute My Audio", MID, SRC),
    CASE(LogUnmuteMyAudio(kM, kLoc, kSrc), "Call", "Adjust Audio", "Unmute My Audio", MID, SRC),
    CASE(LogStartMyVideo(kM, kLoc, kSrc), "Call", "Adjust Video", "Start My Video", MID, SRC),
    CASE(LogStopMyVideo(kM, kLoc, kSrc), "Call", "Adjust Video", "Stop My Video", MID, SRC),
    CASE(LogShareInstructionLaptop(kM, kLoc, kSrc), "Call", "Share Instruction", "Laptop", MID, SRC),
    CASE(LogShareInstructioniOS(kM, kLoc, kSrc), "Call", "Share Instruction", "iOS", MID, SRC),
    CASE(LogOptimizeFullScreenVideoSharing(kM, 1, kLoc, kSrc), "Call", "Share Instruction",
         "Optimize Full Screen Video Sharing", MID, {71, "true"}, SRC),
    CASE(LogUpdateWallViewGallery(kM, kLoc, kSrc), "Call", "Update Wall View Style", "Gallery", MID, SRC),
    CASE(LogUpdateWallViewSpeaker(kM, kLoc, kSrc), "Call", "Update Wall View Style", "Speaker", MID, SRC),
    CASE(LogUpdateWallViewShareContentOnly(kM, kLoc, kSrc), "Call", "Update Wall View Style", "Share Content Only", MID,
         SRC),
    CASE(LogUpdateWallViewThumbnail(kM, kLoc, kSrc), "Call", "Update Wall View Style", "Thumbnail", MID, SRC),
    CASE(LogCameraControl(kM, 2, 5, 1, kLoc, kSrc), "Call", "Camera Control", "Camera Control", MID, {23, "5"},
         {74, "2"}, {86, "true"}, SRC),
    CASE(LogSwitchCamera(kM, "Rear Cam", 0, kLoc, kSrc), "Call", "Camera Control", "Switch Camera", MID,
         {19, "Rear Cam"}, {86, "false"}, SRC),
};

// LogClaimHost is given "739201" but must send tag 33 as asterisks, so the digits do not appear in
// the event. Times and lists are passed through as text, while durations are numbers turned into
// text: LogStartMeetNow(30, "dana", ...) gives tag 17 "30" and tag 35 "dana".
// LogUpdateOperationTime mixes both kinds: its flags 1, 0 and 1 become "true", "false" and "true"
// in tags 65, 69 and 70, around the unchanged texts in 66 to 68.
const std::vector<CatalogueCase> kMeetings = {
    CASE(LogMuteUserAudio(kM, 1, kLoc, kSrc), "Call", "Manage Participants", "Mute User Audio", MID, {27, "true"}, SRC),
    CASE(LogMuteAllAudio(kM, 0, kLoc, kSrc), "Call", "Manage Participants", "Mute All Audio", MID, {27, "false"}, SRC),
    CASE(LogMuteUserVideo(kM, 1, kLoc, kSrc), "Call", "Manage Participants", "Mute User Video", MID, {27, "true"}, SRC),
    CASE(LogLockMeeting(kM, 1, kLoc, kSrc), "Call", "Manage Participants", "Lock Meeting", MID, {27, "true"}, SRC),
    CASE(LogAllowAttandeesUnmuteThemselves(kM, 1, kLoc, kSrc), "Call", "Manage Participants",
         "Allow Attendees Unmute Themselves", MID, {139, "true"}, SRC),
    CASE(LogMuteOnEntry(kM, 0, kLoc, kSrc), "Call", "Manage Participants", "Mute On Entry", MID, {27, "false"}, SRC),
    CASE(LogPinVideoOnScreen(kM, 1, 2, kLoc, kSrc), "Call", "Manage Participants", "Pin Video On Screen", MID,
         {29, "true"}, {30, "2"}, SRC),
    CASE(LogAllowRecording(kM, 1, kLoc, kSrc), "Call", "Manage Participants", "Allow Recording", MID, {31, "true"},
         SRC),
    CASE(LogChangeHost(kM, kLoc, kSrc), "Call", "Manage Participants", "Change Host", MID, SRC),
    CASE(LogExpelUser(kM, kLoc, kSrc), "Call", "Manage Participants", "Expel User", MID, SRC),
    CASE(LogSetSpotLight(kM, 1, kLoc, kSrc), "Call", "Manage Participants", "Set SpotLight", MID, {27, "true"}, SRC),
    CASE(LogClaimHost(kM, "739201", kLoc, kSrc), "Call", "Manage Participants", "Claim Host", MID, {33, "******"}, SRC),
    CASE(LogCameraRequestedByRemote(kM, 3, kLoc, kSrc), "Call", "Manage Participants", "Camera Requested By Remote",
         MID, {74, "3"}, SRC),
    CASE(LogRequestRemoteCamera(kM, 3, 8, kLoc, kSrc), "Call", "Manage Participants", "Request Remote Camera", MID,
         {23, "8"}, {74, "3"}, SRC),
    CASE(LogSwitchRemoteCamera(kM, kLoc, kSrc), "Call", "Manage Participants", "Switch Remote Camera", MID, SRC),
    CASE(LogRaiseHand(kM, 16778240, 1, kLoc, kSrc), "Call", "Manage Participants", "Raise Hand", MID, {8, "16778240"},
         {135, "true"}, SRC),
    CASE(LogAssignCohost(kM, 42, 1, kLoc, kSrc), "Call", "Manage Participants", "Assign Cohost", MID, {8, "42"},
         {136, "true"}, SRC),
    CASE(LogAssignClosedCaption(kM, 42, 0, kLoc, kSrc), "Call", "Manage Participants", "Assign Closed Caption", MID,
         {8, "42"}, {136, "false"}, SRC),
    CASE(LogInviteByContacts(kM, "dana;ravi", kLoc, kSrc), "Call", "Invite To Meeting", "By Contacts", MID,
         {35, "dana;ravi"}, SRC),
    CASE(LogInviteByEmail(kM, "dana@example.com", kLoc, kSrc), "Call", "Invite To Meeting", "By Email", MID,
         {15, "dana@example.com"}, SRC),
    CASE(LogInviteByPhone(kM, "+1555", kLoc, kSrc), "Call", "Invite To Meeting", "By Phone", MID, {16, "+1555"}, SRC),
    CASE(LogInviteByRoomSystem(kM, "10.0.4.20", kLoc, kSrc), "Call", "Invite To Meeting", "Dova Systems", MID,
         {16, "10.0.4.20"}, SRC),
    CASE(LogStartRecording(kM, 1, kLoc, kSrc), "Call", "Recording", "Start Recording", MID, {36, "true"}, SRC),
    CASE(LogStopRecording(kM, 0, kLoc, kSrc), "Call", "Recording", "Stop Recording", MID, {36, "false"}, SRC),
    CASE(LogShowCloseCaption(kM, 2, kLoc, kSrc), "Call", "Closed Caption", "Show Closed Caption", MID, {37, "2"}, SRC),
    CASE(LogHideCloseCaption(kM, 2, kLoc, kSrc), "Call", "Closed Caption", "Hide Closed Caption", MID, {37, "2"}, SRC),
    CASE(LogStartMeetNow(30, "dana", kLoc, kSrc), "Call", "Start meeting", "Meet Now", {17, "30"}, {35, "dana"}, SRC),
    CASE(LogStartLocalShareMeeting(30, 1, kLoc, kSrc), "Call", "Start meeting", "Local Share Meeting", {17, "30"},
         {75, "true"}, SRC),
    CASE(LogStartMeetingList(45, kLoc, kSrc, 1), "Call", "Start meeting", "meeting list", {17, "45"}, {127, "true"},
         SRC),
    CASE(LogStartAutoStart(45, kLoc, 0), "Call", "Start meeting", "Auto Start", {17, "45"}, {127, "false"}),
    CASE(LogStartFromAlert(kLoc, kSrc), "Call", "Start meeting", "Start from Alert", SRC),
    CASE(LogRefreshMeetingList(kLoc, kSrc), "Call", "Meeting List", "Refresh", SRC),
    CASE(LogJoinMeeting(kM, kLoc, kSrc), "Call", "Join Meeting", "Join Meeting", MID, SRC),
    CASE(LogSwitchMeetingFromPSTN(kM, kLoc, kSrc), "Call", "Switch to Normal Meeting", "From PSTN Meeting", MID, SRC),
    CASE(LogSwitchMeetingFromShareLaptop(kM, kLoc, kSrc), "Call", "Switch to Normal Meeting", "From Share Laptop", MID,
         SRC),
    CASE(LogSwitchMeetingFromShareiOS(kM, kLoc, kSrc), "Call", "Switch to Normal Meeting", "From Share iOS", MID, SRC),
    CASE(LogJRCLogin(kLoc, kSrc, 1), "Call", "JRC CONNECT", "JRC Login", {114, "true"}, SRC),
    CASE(LogJRCLogout(kLoc, kSrc, 0), "Call", "JRC CONNECT", "JRC Logout", {114, "false"}, SRC),
    CASE(LogAcceptIncomingMeetingCall(kM, kLoc, kSrc), "Call", "Incoming Meeting Call", "Accept Meeting Call", MID,
         SRC),
    CASE(LogDeclineIncomingMeetingCall(kM, kLoc, kSrc), "Call", "Incoming Meeting Call", "Decline Meeting Call", MID,
         SRC),
    CASE(LogRestartOperationSystem(1, 0, kLoc, kSrc), "Call", "Restart Operation System", "", {39, "true"},
         {40, "false"}, SRC),
    CASE(LogMeetingAlertDisplayPreMeeting("Design review", "10:00", kLoc), "Call", "Upcoming Meeting Alert",
         "Alert Displayed Pre Meeting", {57, "Design review"}, {58, "10:00"}),
    CASE(LogMeetingAlertDisplayInMeeting("Design review", "10:00", kLoc), "Call", "Upcoming Meeting Alert",
         "Alert Displayed In Meeting", {57, "Design review"}, {58, "10:00"}),
    CASE(LogUpdateOperationTime(1, "08:00", "18:00", "62", 0, 1, kLoc), "Call", "Operation Time",
         "Update Operation Time", {65, "true"}, {66, "08:00"}, {67, "18:00"}, {68, "62"}, {69, "false"}, {70, "true"}),
    CASE(LogSwitchTab(3, kLoc), "Call", "Switch Controller Tab", "", {64, "3"}),
    CASE(LogLeaveMeeting(kM, "End Meeting", kLoc, kSrc), "Call", "Exit Meeting", "Leave Meeting", MID,
         {12, "End Meeting"}, SRC),
    CASE(LogMeetingDropped(kM, 0, "Network lost", kLoc), "Call", "Exit Meeting", "Dropped", MID, {12, "Network lost"}),
    CASE(LogJRPLogIn(kLoc, kSrc), "Call", "JRP Connect", "JRP Login", SRC),
    CASE(LogJRPLogOut(kLoc, kSrc), "Call", "JRP Connect", "JRP Logout", SRC),
    CASE(LogJRALogIn(kLoc, kSrc), "Call", "JRA Connect", "JRA Login", SRC),
    CASE(LogJRALogOut(kLoc, kSrc), "Call", "JRA Connect", "JRA Logout", SRC),
    CASE(LogRestartDovaRooms(kLoc, kSrc), "Call", "Restart Dova Rooms", "", SRC),
    CASE(LogScheduleCalendar(kM, 90, "Design review", "10:00", "11:30", kLoc, kSrc), "Call", "Schedule Meeting",
         "Schedule Calendar", MID, {17, "90"}, {57, "Design review"}, {58, "10:00"}, {59, "11:30"}, SRC),
    CASE(LogDeleteCalendar(kM, 90, "Design review", "10:00", "11:30", kLoc, kSrc), "Call", "Schedule Meeting",
         "Delete Calendar", MID, {17, "90"}, {57, "Design review"}, {58, "10:00"}, {59, "11:30"}, SRC),
    CASE(LogConfReady(kM, kLoc), "Call", "Conf Status Changed", "Conf Ready", MID),
    CASE(LogConfEnd(kM, kLoc), "Call", "Conf Status Changed", "Conf End", MID),
};

// Not every argument reaches the event. The "User Interaction" methods take no location at all,
// and the "Pre Meeting" ones take one and ignore it. The two check-ins on the meeting list and on
// the meeting alert are given kSrc as well, yet their events must carry no tags.
// LogConfFirsDrawAnnotation goes the other way: it has no source argument but must send tag 106 as
// "JRT". Negative numbers keep their sign, as in LogSaveWhiteboard(kM, kLoc, -12), which gives tag
// 13 "-12".
const std::vector<CatalogueCase> kRoom = {
    CASE(LogConfFirsDrawAnnotation(kM, 42, 1, 3, kLoc), "Call", "Start Drawing Annotation",
         "Presenter start drawing annotation", MID, {8, "42"}, {134, "3"}, {106, "JRT"}),
    CASE(LogSaveWhiteboard(kM, kLoc, -12), "Call", "Screen Share", "Save whiteboard", MID, {13, "-12"}),
    CASE(LogSaveAnnotation(kM, kLoc, 0), "Call", "Screen Share", "Save annotation", MID, {13, "0"}),
    CASE(LogAudioAllTestStarted(kLoc, kSrc), "Call", "Audio Test", "All Test Started", SRC),
    CASE(LogAudioAllTestStopped(kLoc, 2, kSrc), "Call", "Audio Test", "All Test Stopped", {128, "2"}, SRC),
    CASE(LogAudioSingleTestStarted(5, "Echo", 2, kLoc), "Call", "Audio Test", "Single Case Started", {108, "5"},
         {109, "Echo"}, {110, "2"}),
    CASE(LogAudioSingleTestStopped(5, "Echo", 2, kLoc), "Call", "Audio Test", "Single Case Stopped", {108, "5"},
         {109, "Echo"}, {110, "2"}),
    CASE(LogAudioSingleTestResult(5, "Echo", 1, "too loud", "/logs/a", kLoc), "Call", "Audio Test",
         "Single Case Result", {12, "too loud"}, {107, "1"}, {108, "5"}, {109, "Echo"}, {111, "/logs/a"}),
    CASE(LogAudioLogStart(kM, kLoc, kSrc), "Call", "Switch Audio Log in Meeting", "Start audio log on jr", MID, SRC),
    CASE(LogAudioLogStop(kM, kLoc, kSrc), "Call", "Switch Audio Log in Meeting", "Stop audio log on jr", MID, SRC),
    CASE(LogSetOSAutoLoginSuccess(1001, "ok", kLoc, kSrc), "Call", "Set OS Auto Login", "Set OS Auto Login Success",
         {12, "ok"}, {107, "1001"}, SRC),
    CASE(LogSetOSAutoLoginFailed(1002, "no user", kLoc, kSrc), "Call", "Set OS Auto Login", "Set OS Auto Login Failed",
         {12, "no user"}, {107, "1002"}, SRC),
    CASE(LogDisableOSAutoLoginSuccess(1001, "ok", kLoc, kSrc), "Call", "Disable OS Auto Login",
         "Disable OS Auto Login Success", {12, "ok"}, {107, "1001"}, SRC),
    CASE(LogDisableOSAutoLoginFailed(1003, "busy", kLoc, kSrc), "Call", "Disable OS Auto Login",
         "Disable OS Auto Login Failed", {12, "busy"}, {107, "1003"}, SRC),
    CASE(LogJRLoginWithEmail(1, kLoc), "Call", "Dova Rooms Login", "Login With Email", {114, "true"}),
    CASE(LogJRLoginWithGoogle(0, kLoc), "Call", "Dova Rooms Login", "Login With Google", {114, "false"}),
    CASE(LogJRAutoLogin(1, kLoc), "Call", "Dova Rooms Login", "Auto Login", {115, "true"}),
    CASE(LogJRLoginWithJRCToken(0, kLoc), "Call", "Dova Rooms Login", "Login With JRC Token", {115, "false"}),
    CASE(LogJRManualLogout(kLoc), "Call", "Dova Rooms Logout", "Manual Logout"),
    CASE(LogJRDropped("token expired", kLoc), "Call", "Dova Rooms Logout", "Account Dropped", {12, "token expired"}),
    CASE(LogJoinTestMeeting(kLoc, kSrc), "Call", "Join Meeting", "Join Test Meeting", SRC),
    CASE(LogLoginClickSignup(kSrc), "User Interaction", "Log in", "Sign Up", SRC),
    CASE(LogLoginSignupFinish("new@example.com", kSrc), "User Interaction", "Log in", "Sign Up Finish",
         {9, "new@example.com"}, SRC),
    CASE(LogLoginClickAddNewRoom(12, 3, 1, kSrc), "User Interaction", "Log in", "Room Picker Click Add New Room",
         {89, "12"}, {90, "3"}, {114, "true"}, SRC),
    CASE(LogLoginClickCreateNewRoom(0, kSrc), "User Interaction", "Log in", "Click Create A New Room", {114, "false"},
         SRC),
    CASE(LogCreateRoomEnterName(1, kSrc), "User Interaction", "Enter A Room Name", "Create Room", {114, "true"}, SRC),
    CASE(LogCreateRoomUpdateName(1, kSrc), "User Interaction", "Enter A Room Name", "Rename Room", {114, "true"}, SRC),
    CASE(LogAddCalendarClickGoogle(kSrc), "User Interaction", "Add A Calendar", "Click Google Button", SRC),
    CASE(LogAddCalendarGoogleResult(-3, kSrc), "User Interaction", "Add A Calendar", "Add Google Calendar Service",
         {107, "-3"}, SRC),
    CASE(LogAddCalendarClickMicrosoft(kSrc), "User Interaction", "Add A Calendar", "Click Microsoft Button", SRC),
    CASE(LogSelectCalendarAssign(1, kSrc), "User Interaction", "Select A Calendar", "Assign Calendar", {118, "true"},
         SRC),
    CASE(LogSelectCalendarSkip(0, kSrc), "User Interaction", "Select A Calendar", "Click Set Up Without Calendar",
         {123, "false"}, SRC),
    CASE(LogSelectLocationAssign("HQ/3/North", kSrc), "User Interaction", "Select A Location", "Assign Location",
         {119, "HQ/3/North"}, SRC),
    CASE(LogSelectLocationSkip(1, kSrc), "User Interaction", "Select A Location", "Click Set Up Without Location",
         {123, "true"}, SRC),
    CASE(LogJoinOnlyModeClickSignin(kSrc), "User Interaction", "Join Only Mode", "Click Sign In", SRC),
    CASE(LogSetRoomPasscodeConfirm(1, 6, kSrc), "User Interaction", "Set Room Passcode", "Click Done", {120, "true"},
         {121, "6"}, SRC),
    CASE(LogContactsMeetWithVideo(kSrc), "User Interaction", "Contacts", "Meet with Video", SRC),
    CASE(LogContactsMeetWithoutVideo(kSrc), "User Interaction", "Contacts", "Meet without Video", SRC),
    CASE(LogContactsPstnCall(kSrc), "User Interaction", "Contacts", "PSTN Call", SRC),
    CASE(LogContactsSipCall(kSrc), "User Interaction", "Contacts", "SIP Call", SRC),
    CASE(LogScreenResolutionOptimizeAuto(kSrc), "User Interaction", "Screen Resolution", "Optimize Auto", SRC),
    CASE(LogScreenResolutionOptimizeManually(kSrc), "User Interaction", "Screen Resolution", "Optimize Manually", SRC),
    CASE(LogScreenResolutionRevertAuto(kSrc), "User Interaction", "Screen Resolution", "Revert Auto", SRC),
    CASE(LogScreenResolutionRevertManually(kSrc), "User Interaction", "Screen Resolution", "Revert Manually", SRC),
    CASE(LogScreenResolutionPrimaryMonitorDpiChanged(kSrc), "User Interaction", "Screen Resolution",
         "Primary Monitor DPI Changed", SRC),
    CASE(LogStartThirdPartyMeetingOnMeetingAlert(2, kOther, kSrc, 1), "Pre Meeting", "Start Third Party Meeting",
         "meeting alert", {126, "2"}, {127, "true"}, SRC),
    CASE(LogStartThirdPartyMeetingOnMeetingList(2, kOther, kSrc, 0), "Pre Meeting", "Start Third Party Meeting",
         "meeting list", {126, "2"}, {127, "false"}, SRC),
    CASE(LogStartThirdPartyMeetingByAutoStart(2, kOther, 1), "Pre Meeting", "Start Third Party Meeting", "Auto Start",
         {126, "2"}, {127, "true"}),
    CASE(LogCheckInRoomsByUnscheduleDovaMeeting(kOther, kSrc), "Pre Meeting", "Check In Rooms",
         "By Unscheduled Dova Meeting", SRC),
    CASE(LogCheckInRoomsByUnscheduledLocalPresentation(kOther, kSrc), "Pre Meeting", "Check In Rooms",
         "By Unscheduled Local Presentation", SRC),
    CASE(LogCheckInRoomsByUnscheduledPSTNCall(kOther, kSrc), "Pre Meeting", "Check In Rooms",
         "By Unscheduled PSTN Call", SRC),
    CASE(LogCheckInRoomsByUnscheduledSIPCall(kOther, kSrc), "Pre Meeting", "Check In Rooms", "By Unscheduled SIP Call",
         SRC),
    CASE(LogCheckInRoomsByScheduledOnMeetingList(kOther, kSrc), "Pre Meeting", "Check In Rooms",
         "Check In On Meeting List"),
    CASE(LogCheckInRoomsByScheduledOnMeetingAlert(kOther, kSrc), "Pre Meeting", "Check In Rooms",
         "Check In On Meeting Alert"),
    CASE(LogReleaseRoomsWithoutCheckIn(kOther, kSrc), "Pre Meeting", "Release Rooms", "By Released Without Check In",
         SRC),
    CASE(LogSilentModeAction(kM, 1, kLoc, kSrc), "Call", "Manage Participants", "Silent Mode Action", MID,
         {137, "true"}, SRC),
    CASE(LogSilentModeAdmitAll(kM, kLoc, kSrc), "Call", "Manage Participants", "Silent Mode Admit All", MID, SRC),
    CASE(LogEnableWaitingRoomOnEntry(kM, 0, kLoc, kSrc), "Call", "Manage Participants", "Enable Waiting Room On Entry",
         MID, {138, "false"}, SRC),
    CASE(LogAllowAttendeesUnmuteThemselves(kM, 1, kLoc, kSrc), "Call", "Manage Participants",
         "Allow Attendees Unmute Themselves", MID, {139, "true"}, SRC),
    CASE(LogRecordingConsent(kM, 1, kLoc, kSrc), "Call", "Manage Participants", "Consent Recording", MID, {140, "true"},
         SRC),
    CASE(LogInRoomAttendees(kM, 0, kLoc), "Call", "JR Info", "In Room Attendees", MID, {141, "0"}),
    CASE(LogChatDisplaySettingsShowChatListOnJR(kM, 1, kLoc, kSrc), "Call", "Switch Chat Settings in Meeting",
         "Click is show chat list on jr", MID, {142, "true"}, SRC),
    CASE(LogChatDisplaySettingsShowChatNotificationOnJR(kM, 0, kLoc, kSrc), "Call", "Switch Chat Settings in Meeting",
         "Click is show chat notification on jr", MID, {143, "false"}, SRC),
    CASE(LogIsSettingRoomProfile(kLoc, kSrc, 1), "Call", "Switch Room Profile", "Change room profile", {146, "true"},
         SRC),
};
#undef CASE

// A sender on the simulated engine's usage log.
class CatalogueFixture {
 protected:
  // Concerns only the additional log output; the events are still kept, and received() and
  // lastTag() read them from there.
  CatalogueFixture() { usageLog_.setWritesToLog(false); }
  // Turns the log's events, oldest first, into the type the tables use, so both sides of a
  // comparison are printed and compared alike.
  std::vector<ExpectedUsageEvent> received() const { return receivedEvents(usageLog_); }

  // These three members must stay in this order. Each one holds a pointer to the one before it,
  // and members are built from top to bottom and destroyed from bottom to top, so no pointer
  // outlives its target.
  engine::sim::SimUsageLog usageLog_;
  PTAPIUsageTrackingWriter writer_{&usageLog_};
  CUsageTrackingLogMgr mgr_{&writer_};
};

// The fixture is not itself a testing::Test, so it can be combined with TestWithParam here and
// with plain Test further down. GoogleTest builds a new object for every row, so each row starts
// with an empty log.
class CatalogueTest : public CatalogueFixture, public testing::TestWithParam<CatalogueCase> {};

TEST_P(CatalogueTest, SendsExactlyItsEvent) {
  GetParam().run(mgr_);
  // ElementsAre with one element also fixes the number of events: a method that sends nothing, or
  // sends its event twice, fails just like one with a wrong text.
  EXPECT_THAT(received(), ElementsAre(GetParam().expected));
}

// GoogleTest numbers the rows from 0 within each table. LogClaimHost is the twelfth row of
// kMeetings, so its test is MeetingControlAndLifecycle/CatalogueTest.SendsExactlyItsEvent/11. A
// row inserted above it shifts that number, which matters to anyone who selects tests by name.
INSTANTIATE_TEST_SUITE_P(SharingCallsAndDeviceSettings, CatalogueTest, testing::ValuesIn(kSharingCallsDevices));
INSTANTIATE_TEST_SUITE_P(MeetingControlAndLifecycle, CatalogueTest, testing::ValuesIn(kMeetings));
INSTANTIATE_TEST_SUITE_P(TestsSignInSetupAndRoomFeatures, CatalogueTest, testing::ValuesIn(kRoom));

// Works on the tables alone and runs no catalogue method. It compares the number of rows with the
// number of different method names, so a row copied without changing its method is found even when
// the total looks right.
TEST(CatalogueTableTest, EveryCatalogueMethodHasOneCase) {
  std::set<std::string> methods;
  size_t cases = 0;
  // Pointers, because a braced list of the vectors themselves would copy every row, including its
  // std::function.
  for (const auto* table : {&kSharingCallsDevices, &kMeetings, &kRoom}) {
    for (const auto& c : *table) {
      ++cases;
      std::string call = c.call;
      // Cuts the text at the first parenthesis: "LogAirplayStart(kM, kLoc)" has it at position 15,
      // which leaves "LogAirplayStart". Rows that call one method with different arguments
      // therefore count as a single name in the set.
      methods.insert(call.substr(0, call.find('(')));
    }
  }
  // The sum of the three tables: 59 + 56 + 64. A new catalogue method needs a row and one more in
  // both numbers. If only the second check fails, some method has two rows.
  EXPECT_EQ(cases, 179u);
  EXPECT_EQ(methods.size(), 179u) << "no method twice";
}

// For rules that need several calls or unusual values and so do not fit one row per method. These
// tests call the manager directly and do not add to the 179 rows counted above.
class CatalogueRulesTest : public CatalogueFixture, public testing::Test {
 protected:
  // Reads the newest event, so it must follow the call it checks before another one is made. At
  // least one event must have been sent, because back() on an empty list is undefined.
  std::string lastTag(int32_t tag) const { return usageLog_.events().back().tag(tag); }
};

// The volume is truncated toward zero; what is not a number or lies outside the 32-bit range gives
// INT32_MIN, never an unchecked conversion.
TEST_F(CatalogueRulesTest, VolumesAreTruncatedTowardZeroAndCheckedForRange) {
  struct Case {
    float volume;
    const char* text;
  };
  // Near 2^31 floats lie 128 apart, so 2147483520 is followed directly by 2147483648, which no
  // longer fits in an int32_t. The lower limit -2147483648 does fit and is an ordinary result,
  // although its text equals the fallback. NaN needs its own row because every ordered comparison
  // with it is false: a check written as "below the minimum or above the maximum" would let it
  // through to the conversion.
  const Case cases[] = {
      {49.9f, "49"},
      {0.99f, "0"},
      {-7.8f, "-7"},
      {100.0f, "100"},
      {2147483520.0f, "2147483520"},  // the largest float below 2^31
      {-2147483648.0f, "-2147483648"},
      {2147483648.0f, "-2147483648"},
      {3e10f, "-2147483648"},
      {-3e10f, "-2147483648"},
      {std::numeric_limits<float>::infinity(), "-2147483648"},
      {-std::numeric_limits<float>::infinity(), "-2147483648"},
      {std::numeric_limits<float>::quiet_NaN(), "-2147483648"},
  };
  // Both methods go through all twelve rows, so neither can convert in its own way. The log is not
  // cleared in between and ends with 24 events; lastTag looks only at the newest, so the earlier
  // ones do not disturb the check.
  for (const auto& c : cases) {
    mgr_.LogSetMicrophoneVolume(kM, c.volume, kLoc, kSrc);
    // lastTag returns a std::string, so this compares the characters and not two pointers. The
    // volume in the message tells which row failed.
    EXPECT_EQ(lastTag(18), c.text) << "microphone " << c.volume;
    mgr_.LogSpeakerVolume(kM, c.volume, kLoc, kSrc);
    EXPECT_EQ(lastTag(18), c.text) << "speaker " << c.volume;
  }
}

TEST_F(CatalogueRulesTest, OnlyMeetNowAndLocalShareSendAZeroDurationAsEmpty) {
  mgr_.LogStartMeetNow(0, "", kLoc, kSrc);
  EXPECT_EQ(lastTag(17), "");
  // An empty text from tag() is not taken as proof that the tag was sent, so its presence is
  // checked separately. A zero duration empties the value but must not drop the tag.
  EXPECT_TRUE(usageLog_.events().back().hasTag(17)) << "the tag is still there";
  mgr_.LogStartLocalShareMeeting(0, 1, kLoc, kSrc);
  EXPECT_EQ(lastTag(17), "");
  // From here on the same zero must come out as "0". The four methods below share tag 17 with the
  // two above but not their rule, so moving all six to one common conversion would break one group
  // or the other.
  mgr_.LogStartMeetingList(0, kLoc, kSrc, 0);
  EXPECT_EQ(lastTag(17), "0");
  mgr_.LogStartAutoStart(0, kLoc, 0);
  EXPECT_EQ(lastTag(17), "0");
  mgr_.LogScheduleCalendar(kM, 0, "", "", "", kLoc, kSrc);
  EXPECT_EQ(lastTag(17), "0");
  mgr_.LogDeleteCalendar(kM, 0, "", "", "", kLoc, kSrc);
  EXPECT_EQ(lastTag(17), "0");

  // Shows that only zero itself is special: -5 stays "-5" even in the two methods that send zero
  // as empty. A test for "not positive" in place of "equal to zero" would fail here.
  mgr_.LogStartMeetNow(-5, "", kLoc, kSrc);
  EXPECT_EQ(lastTag(17), "-5");
  mgr_.LogStartLocalShareMeeting(-5, 1, kLoc, kSrc);
  EXPECT_EQ(lastTag(17), "-5");
  mgr_.LogStartMeetingList(-5, kLoc, kSrc, 0);
  EXPECT_EQ(lastTag(17), "-5");
}

// The flags arrive as integers. The value 2 rules out a comparison with 1, and -1 rules out a test
// for "greater than zero"; only a comparison with zero passes all three calls.
TEST_F(CatalogueRulesTest, AFlagIsTrueForEveryValueButZero) {
  mgr_.LogMuteUserAudio(kM, 2, kLoc, kSrc);
  EXPECT_EQ(lastTag(27), "true");
  mgr_.LogMuteUserAudio(kM, -1, kLoc, kSrc);
  EXPECT_EQ(lastTag(27), "true");
  mgr_.LogMuteUserAudio(kM, 0, kLoc, kSrc);
  EXPECT_EQ(lastTag(27), "false");
}

// An empty argument must not shorten the event: the empty meeting id still gives tag 11, and the
// empty texts of the test result still give tags 12 and 111. The first call also uses another
// location than the tables, which shows "Pre Meeting" coming from the argument.
TEST_F(CatalogueRulesTest, EmptyTextsStillGiveTheirTags) {
  mgr_.LogAirplayStart("", JRLogLoc_PreMeeting);
  mgr_.LogAudioSingleTestResult(5, "Echo", 0, "", "", kLoc);
  EXPECT_THAT(received(),
              ElementsAre(ExpectedUsageEvent{"Pre Meeting", "Screen Share", "Airplay Start", {{11, ""}}},
                          ExpectedUsageEvent{"Call",
                                             "Audio Test",
                                             "Single Case Result",
                                             {{12, ""}, {107, "0"}, {108, "5"}, {109, "Echo"}, {111, ""}}}));
}

// The source is JRLogSource_None, so no tag 106 is expected and just the tags of the share itself
// remain. The id "m-1" is used nowhere else in these tests, and since whole events are compared,
// it would show up under whatever tag it was sent.
TEST_F(CatalogueRulesTest, TheSharePinAndMultiShareNeverSendTheMeetingId) {
  mgr_.LogPinShareSource("m-1", 3, 0, kLoc, JRLogSource_None);
  mgr_.LogSwitchMultiShare("m-1", 0, kLoc, JRLogSource_None);
  EXPECT_THAT(received(),
              ElementsAre(ExpectedUsageEvent{"Call", "Screen Share", "Pin Share Source", {{132, "3"}, {133, "false"}}},
                          ExpectedUsageEvent{"Call", "Screen Share", "Switch Multi-Share", {{131, "false"}}}));
}

// The third argument picks the sub-event: 0 gives the attendee text, and any other value, here -3,
// gives the presenter text. The second argument goes to tag 8 and the fourth to tag 134, as the
// row in kRoom shows with 42 and 3.
TEST_F(CatalogueRulesTest, TheDrawingAnnotationPicksItsSubEventByThePresenterFlagAndIsAlwaysJRT) {
  mgr_.LogConfFirsDrawAnnotation(kM, 1, 0, 0, JRLogLoc_InMeeting);
  EXPECT_EQ(usageLog_.events().back().subEvent, "Attendee start drawing annotation");
  EXPECT_EQ(usageLog_.events().back().location, "In Meeting");
  mgr_.LogConfFirsDrawAnnotation(kM, 1, -3, 0, JRLogLoc_InMeeting);
  EXPECT_EQ(usageLog_.events().back().subEvent, "Presenter start drawing annotation");
  EXPECT_EQ(usageLog_.events().back().source(), "JRT");
}

// A code other than zero wins even when a text is given, so code 3 with "ignored" still sends "3".
// The text is used only with code 0, as in the kMeetings row that sends "Network lost". The first
// call alone would not settle this, since its text is empty.
TEST_F(CatalogueRulesTest, AMeetingDroppedCarriesItsCodeOrElseItsText) {
  mgr_.LogMeetingDropped(kM, 3, "", kLoc);
  EXPECT_EQ(lastTag(12), "3");
  mgr_.LogMeetingDropped(kM, 3, "ignored", kLoc);
  EXPECT_EQ(lastTag(12), "3");
  mgr_.LogMeetingDropped(kM, 0, "Host ended", kLoc);
  EXPECT_EQ(lastTag(12), "Host ended");
}

// The action source: 0 to 4 add tag 106 with their text; 5 and anything else add nothing.
TEST_F(CatalogueRulesTest, SourcesAddTheActionSourceTagOnlyInsideTheirTable) {
  struct Case {
    // Held as a plain integer and cast at the call, so a row can carry values outside the table
    // such as 9 or INT32_MIN.
    int32_t source;
    const char* text;  // nullptr: no tag
  };
  // Covers both ends of the table and the values just outside them, -1 and 5. INT32_MIN would
  // expose a lookup that changes the sign or adds an offset before checking the range.
  const Case cases[] = {{0, "JRC"},   {1, "JRT"},   {2, "JRP"},    {3, "JRA"},          {4, "Web"},
                        {5, nullptr}, {9, nullptr}, {-1, nullptr}, {INT32_MIN, nullptr}};
  for (const auto& c : cases) {
    // This method has no tag of its own besides the source, so the whole tag map can be checked:
    // it holds 106 alone or nothing. With another method, its further tags would have to be listed
    // too.
    mgr_.LogRefreshMeetingList(kLoc, static_cast<DovaRoomsLogActionSource>(c.source));
    const auto& event = usageLog_.events().back();
    if (c.text) {
      EXPECT_EQ(event.tags, (std::map<int32_t, std::string>{{106, c.text}})) << c.source;
    } else {
      EXPECT_TRUE(event.tags.empty()) << c.source;
    }
  }
}

TEST_F(CatalogueRulesTest, ALocationOutsideItsTableIsSentEmpty) {
  // The event is still sent, with an empty location, when the value is too large (7) or negative
  // (-2). LogJRManualLogout sends no tags, so the location is the only part of the event that
  // depends on the argument.
  mgr_.LogJRManualLogout(static_cast<DovaRoomsLogLocation>(7));
  mgr_.LogJRManualLogout(static_cast<DovaRoomsLogLocation>(-2));
  EXPECT_THAT(received(), ElementsAre(ExpectedUsageEvent{"", "Dova Rooms Logout", "Manual Logout", {}},
                                      ExpectedUsageEvent{"", "Dova Rooms Logout", "Manual Logout", {}}));
}

}  // namespace
}  // namespace room::test
