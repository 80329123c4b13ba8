// The usage-tracking facade: which event each operation sends, with the location, source and meeting
// id it adds, and the rules that drop events (triggers, settings, no engine, no host).

#include "room/usage/usage_tracking_helper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/sim/sim_engine.h"
#include "fake_usage_host.h"
#include "room/usage/usage_tracking_api.h"
#include "usage_event_matchers.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

// A facade on the simulated engine with a host in a meeting "m-81" (not a laptop-share meeting).
class FacadeFixture {
 protected:
  // The body runs after engine_ and facade_ are built, so the facade already points at this log
  // when its text output is switched off. Events are still recorded for received() and count();
  // only the writing to the log stops.
  FacadeFixture() { engine_.usageLog().setWritesToLog(false); }
  // Converts the recorded events, in sending order, into the type the tables are written in, so a
  // whole list can be compared with ==. Nothing is cleared here: a second call in the same test
  // returns the earlier events again.
  std::vector<ExpectedUsageEvent> received() const { return receivedEvents(engine_.usageLog()); }
  size_t count() const { return engine_.usageLog().events().size(); }

  // The order of these three members matters. facade_ takes the addresses of engine_ and host_ and
  // keeps working with both, so it is declared last: it is then built after them and destroyed
  // before them.
  engine::sim::SimEngine engine_;
  // Tests change this host's fields between calls, and the facade sees the new values because it
  // holds a pointer to this object.
  FakeUsageHost host_;
  JRUsageTrackingHelper facade_{&engine_, &host_};
};

// One table row: a call on the facade and the complete list of events it must cause. The list is a
// vector so that it compares directly with received(), although CASE fills in exactly one event
// per row.
struct FacadeCase {
  // Source text of the call, made by the macro. It serves only to name the row in test output.
  const char* call;
  std::function<void(JRUsageTrackingHelper&)> run;
  std::vector<ExpectedUsageEvent> expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// FacadeCase. Without it a failing row would be printed as raw bytes instead of, say,
// LogSIPCallMute("c-9", true).
void PrintTo(const FacadeCase& c, std::ostream* out) { *out << c.call; }

// Builds a row from a call written without its object: #expr keeps the text and the lambda pastes
// the call after "f.". The lambda captures nothing, so arguments must be literals or other
// constants. The remaining arguments are {tag, text} pairs; their inner commas split them for the
// preprocessor, but __VA_ARGS__ joins them again with the same commas. For LogSIPCallDropped(7,
// "c-9") the tail MID, {12, "7"}, {85, "c-9"} becomes a three-tag list. A row with no tail expects
// an event with no tags.
#define CASE(expr, loc, ev, sub, ...)                   \
  FacadeCase {                                          \
#expr, [](JRUsageTrackingHelper & f) { f.expr; }, { \
      ExpectedUsageEvent {                              \
        loc, ev, sub, { __VA_ARGS__ }                   \
      }                                                 \
    }                                                   \
  }
// Tag 11 with the meeting id that FakeUsageHost starts with; change both together. Rows with {11,
// "m-7"} instead expect the id passed to the call, not the host's current one.
#define MID \
  { 11, "m-81" }
// Tag 106 holds the action source. This is the source for trigger 0, and some operations that take
// no trigger, such as LogInviteByContacts, send it as well.
#define JRC \
  { 106, "JRC" }
// The source for trigger 1, as in LogCECTurnON(1).
#define WEB \
  { 106, "Web" }
// The source for trigger 2, as in LogPSTNHangUp("+1555", 2).
#define JRP \
  { 106, "JRP" }
// The source for trigger 3, as in LogLeaveMeeting(false, 3).
#define JRA \
  { 106, "JRA" }

// Strings are matched exactly, so a changed event name or tag text needs its row changed too. Some
// operations have several rows because an argument selects the event:
// LogStartLocalShareMeeting(30, true, 2) sends "Local Share Meeting" with a source, while false
// sends "From Share iOS" with the meeting id and no source. LogMeetingDropped prefers a nonzero
// code to the text, so (3, "lost") gives "3" and (0, "lost") gives "lost". LogSIPCallCallEnd uses
// reason 5 because a reason such as 4 would send a second event. The silence tests below run these
// rows again.
const std::vector<FacadeCase> kFacadeCases = {
    // Sharing (in a meeting that is not for laptop sharing: "In Meeting").
    CASE(LogAirplayStart(), "In Meeting", "Screen Share", "Airplay Start", MID),
    CASE(LogAirplayEnd(), "In Meeting", "Screen Share", "Airplay End", MID),
    CASE(LogDirectShareStart(), "In Meeting", "Screen Share", "Direct Share Start", MID),
    CASE(LogDirectShareEnd(), "In Meeting", "Screen Share", "Direct Share End", MID),
    CASE(LogHDMIStart(), "In Meeting", "Screen Share", "HDMI Start", MID),
    CASE(LogHDMIEnd(), "In Meeting", "Screen Share", "HDMI End", MID),
    CASE(LogShareCameraStart(), "In Meeting", "Screen Share", "Share Camera Start", MID),
    CASE(LogShareCameraEnd(), "In Meeting", "Screen Share", "Share Camera End", MID),
    CASE(LogSwitchMultiShare(true), "In Meeting", "Screen Share", "Switch Multi-Share", {131, "true"}),
    CASE(LogPinShareSource(3, true), "In Meeting", "Screen Share", "Pin Share Source", {132, "3"}, {133, "true"}),
    // The room's SIP phone.
    CASE(LogSIPCallSIPCallEventWithAction(50, "+1555", "c-9"), "Call", "SIP Call", "Accept", MID, {16, "+1555"},
         {85, "c-9"}, JRC),
    CASE(LogSIPCallSIPCallEventWithAction(51, "+1555", "c-9"), "Call", "SIP Call", "Decline", MID, {16, "+1555"},
         {85, "c-9"}, JRC),
    CASE(LogSIPCallSIPCallEventWithAction(52, "+1555", "c-9"), "Call", "SIP Call", "Hang Up", MID, {16, "+1555"},
         {85, "c-9"}, JRC),
    CASE(LogSIPCallCallOut("+1555"), "Call", "SIP Call", "Call Out", MID, {16, "+1555"}, JRC),
    CASE(LogSIPCallDropped(7, "c-9"), "Call", "SIP Call", "Dropped", MID, {12, "7"}, {85, "c-9"}),
    CASE(LogSIPCallCallReady("c-9"), "Call", "SIP Call", "Call Ready", MID, {85, "c-9"}),
    CASE(LogSIPCallCallEnd(5, "c-9"), "Call", "SIP Call", "Call End", MID, {85, "c-9"}),
    CASE(LogSIPCallMute("c-9", true), "Call", "SIP Call", "Mute My Audio", MID, {85, "c-9"}, JRC),
    CASE(LogSIPCallMute("c-9", false), "Call", "SIP Call", "Unmute My Audio", MID, {85, "c-9"}, JRC),
    CASE(LogSIPCallDTMF("c-9", "5"), "Call", "SIP Call", "DTMF", MID, {85, "c-9"}, {105, "5"}, JRC),
    // PSTN calls.
    CASE(LogPSTNCallOut("+1555", 0), "Call", "PSTN Call", "Call Out", MID, {16, "+1555"}, JRC),
    CASE(LogPSTNHangUp("+1555", 2), "Call", "PSTN Call", "Hang Up", MID, {16, "+1555"}, JRP),
    CASE(LogPSTNDropped("+1555", 9), "Call", "PSTN Call", "Dropped", MID, {12, "9"}, {16, "+1555"}),
    // Room arrangement and devices.
    CASE(LogConfirmArrangment(), "Setting", "Set Room", "Confirm Arrangement"),
    CASE(LogTestMicrophoneDevice(), "Setting", "Set Microphone", "Test Microphone Device", JRC),
    CASE(LogStartMicRecordingTest(), "Setting", "Set Microphone", "Start Mic Recording Test", MID, JRC),
    CASE(LogStopMicRecordingTest(), "Setting", "Set Microphone", "Stop Mic Recording Test", MID, JRC),
    CASE(LogSetMicrophoneVolume(62.5f, 0), "Setting", "Set Microphone", "Set Microphone Volume", MID, {18, "62"}, JRC),
    CASE(LogSelectOtherMicrophone("USB Mic", 1), "Web Setting", "Set Microphone", "Select Other Microphone", MID,
         {19, "USB Mic"}, WEB),
    CASE(LogSoftwareAudioProcessingONOFF(true, 0), "Setting", "Set Microphone", "Software Audio Processing ON-OFF", MID,
         {20, "true"}, JRC),
    CASE(LogReduceExcessiveSoundReverberationONOFF(false, 0), "Setting", "Set Microphone",
         "Reduce Excessive Sound Reverberation", MID, {22, "false"}, JRC),
    CASE(LogTestSpeakerDevice(), "Setting", "Set Speaker", "Test Speake Device", JRC),
    CASE(LogSetSpeakerVolume(30.0f, 0), "Setting", "Set Speaker", "Set Speaker Volume", MID, {18, "30"}, JRC),
    CASE(LogSelectOtherSpeakerDevice("Soundbar", 0), "Setting", "Set Speaker", "Select Other Speaker Device", MID,
         {19, "Soundbar"}, JRC),
    CASE(LogSelectOtherCamera("Front Cam", 0), "Setting", "Set Speaker", "Select Other Speaker Device", MID,
         {19, "Front Cam"}, JRC),
    CASE(LogCameraPreset("Front Cam", 6, 3), "Setting", "Set Camera", "Camera Perset", MID, {23, "6"}, JRA),
    CASE(LogSetCameraDisplayName("Wide", 0), "Setting", "Set Camera", "Set Camera Display Name", MID, {19, "Wide"},
         JRC),
    CASE(LogMirrorSelfVideo(true, false, 0), "Setting", "Set Camera", "Mirror Self Video", MID, {24, "true"},
         {86, "false"}, JRC),
    CASE(LogHideMyLocalVideo(true, 0), "Setting", "Set Camera", "Hide My Local Video", MID, {25, "true"}, JRC),
    CASE(LogCECTurnON(1), "Setting", "CEC", "Turn On", WEB),
    CASE(LogCECTurnOFF(0), "Setting", "CEC", "Turn Off", JRC),
    CASE(LogSendProblemReport("it@example.com", "No sound", 0), "Setting", "About", "Send Problem Report",
         {15, "it@example.com"}, {38, "No sound"}, JRC),
    // The room in a meeting.
    CASE(LogMuteMyAudio(0), "In Meeting", "Adjust Audio", "Mute My Audio", MID, JRC),
    CASE(LogUnmuteMyAudio(0), "In Meeting", "Adjust Audio", "Unmute My Audio", MID, JRC),
    CASE(LogStartMyVideo(0), "In Meeting", "Adjust Video", "Start My Video", MID, JRC),
    CASE(LogStopMyVideo(0), "In Meeting", "Adjust Video", "Stop My Video", MID, JRC),
    CASE(LogShareInstructionLaptop(0), "In Meeting", "Share Instruction", "Laptop", MID, JRC),
    CASE(LogShareInstructioniOS(0), "In Meeting", "Share Instruction", "iOS", MID, JRC),
    CASE(LogOptimizeFullScreenVideoSharing(true, 0), "In Meeting", "Share Instruction",
         "Optimize Full Screen Video Sharing", MID, {71, "true"}, JRC),
    CASE(LogUpdateWallViewGallery(), "In Meeting", "Update Wall View Style", "Gallery", MID, JRC),
    CASE(LogUpdateWallViewSpeaker(), "In Meeting", "Update Wall View Style", "Speaker", MID, JRC),
    CASE(LogUpdateWallViewShareContentOnly(), "In Meeting", "Update Wall View Style", "Share Content Only", MID, JRC),
    CASE(LogUpdateWallViewThumbnail(), "In Meeting", "Update Wall View Style", "Thumbnail", MID, JRC),
    CASE(LogCameraControl(2, 5, true), "In Meeting", "Camera Control", "Camera Control", MID, {23, "5"}, {74, "2"},
         {86, "true"}, JRC),
    CASE(LogSwitchCamera("Rear Cam", false), "In Meeting", "Camera Control", "Switch Camera", MID, {19, "Rear Cam"},
         {86, "false"}, JRC),
    // Managing participants.
    CASE(LogMuteUserAudio(true, 0), "In Meeting", "Manage Participants", "Mute User Audio", MID, {27, "true"}, JRC),
    CASE(LogMuteAllAudio(false, 0), "In Meeting", "Manage Participants", "Mute All Audio", MID, {27, "false"}, JRC),
    CASE(LogMuteUserVideo(true, 0), "In Meeting", "Manage Participants", "Mute User Video", MID, {27, "true"}, JRC),
    CASE(LogLockMeeting(true, 0), "In Meeting", "Manage Participants", "Lock Meeting", MID, {27, "true"}, JRC),
    CASE(LogMuteOnEntry(true, 0), "In Meeting", "Manage Participants", "Mute On Entry", MID, {27, "true"}, JRC),
    CASE(LogAllowAttendeesUnmuteThemselves(true, 0), "In Meeting", "Manage Participants",
         "Allow Attendees Unmute Themselves", MID, {139, "true"}, JRC),
    CASE(LogPinVideoOnScreen(true, 2, 0), "In Meeting", "Manage Participants", "Pin Video On Screen", MID, {29, "true"},
         {30, "2"}, JRC),
    CASE(LogAllowRecording(true, 0), "In Meeting", "Manage Participants", "Allow Recording", MID, {31, "true"}, JRC),
    CASE(LogChangeHost(0), "In Meeting", "Manage Participants", "Change Host", MID, JRC),
    CASE(LogExpelUser(0), "In Meeting", "Manage Participants", "Expel User", MID, JRC),
    CASE(LogSetSpotLight(true, 0), "In Meeting", "Manage Participants", "Set SpotLight", MID, {27, "true"}, JRC),
    CASE(LogClaimHost("739201", 0), "In Meeting", "Manage Participants", "Claim Host", MID, {33, "******"}, JRC),
    CASE(LogCameraRequestedByRemote(3), "In Meeting", "Manage Participants", "Camera Requested By Remote", MID,
         {74, "3"}),
    CASE(LogRequestRemoteCamera(3, 8), "In Meeting", "Manage Participants", "Request Remote Camera", MID, {23, "8"},
         {74, "3"}, JRC),
    CASE(LogSwitchRemoteCamera(), "In Meeting", "Manage Participants", "Switch Remote Camera", MID, JRC),
    CASE(LogRaiseHand(42, true, 0), "In Meeting", "Manage Participants", "Raise Hand", MID, {8, "42"}, {135, "true"},
         JRC),
    CASE(LogAssignCohost(42, true, 0), "In Meeting", "Manage Participants", "Assign Cohost", MID, {8, "42"},
         {136, "true"}, JRC),
    CASE(LogAssignClosedCaption(42, false, 0), "In Meeting", "Manage Participants", "Assign Closed Caption", MID,
         {8, "42"}, {136, "false"}, JRC),
    // Invitations, recording, closed captions.
    CASE(LogInviteByContacts("dana"), "In Meeting", "Invite To Meeting", "By Contacts", MID, {35, "dana"}, JRC),
    CASE(LogInviteByEmail("dana@example.com"), "In Meeting", "Invite To Meeting", "By Email", MID,
         {15, "dana@example.com"}),
    CASE(LogInviteByPhone("+1555"), "In Meeting", "Invite To Meeting", "By Phone", MID, {16, "+1555"}, JRC),
    CASE(LogInviteByRoomSystem("10.0.4.20"), "In Meeting", "Invite To Meeting", "Dova Systems", MID, {16, "10.0.4.20"},
         JRC),
    CASE(LogStartRecording(true), "In Meeting", "Recording", "Start Recording", MID, {36, "true"}, JRC),
    CASE(LogStopRecording(false), "In Meeting", "Recording", "Stop Recording", MID, {36, "false"}, JRC),
    CASE(LogShowCloseCaption(2), "In Meeting", "Closed Caption", "Show Closed Caption", MID, {37, "2"}, JRC),
    CASE(LogHideCloseCaption(1), "In Meeting", "Closed Caption", "Hide Closed Caption", MID, {37, "1"}, JRC),
    // Starting, joining and leaving meetings.
    CASE(LogStartMeetNow(30, "dana", 0), "Pre Meeting", "Start meeting", "Meet Now", {17, "30"}, {35, "dana"}, JRC),
    CASE(LogStartLocalShareMeeting(30, true, 2), "Pre Meeting", "Start meeting", "Local Share Meeting", {17, "30"},
         {75, "true"}, JRP),
    CASE(LogStartLocalShareMeeting(30, false, 2), "In Meeting", "Switch to Normal Meeting", "From Share iOS", MID),
    CASE(LogStartMeetingList(45, 0, true), "Pre Meeting", "Start meeting", "meeting list", {17, "45"}, {127, "true"},
         JRC),
    CASE(LogStartAutoStart(true), "Pre Meeting", "Start meeting", "Auto Start", {17, "0"}, {127, "true"}),
    CASE(LogRefreshMeetingList(), "Pre Meeting", "Meeting List", "Refresh", JRC),
    CASE(LogJoinMeeting("m-7", 0), "Pre Meeting", "Join Meeting", "Join Meeting", {11, "m-7"}, JRC),
    CASE(LogSwitchMeetingFromPSTN(), "In Meeting", "Switch to Normal Meeting", "From PSTN Meeting", MID, JRC),
    CASE(LogSwitchMeetingFromShareLaptop(), "In Meeting", "Switch to Normal Meeting", "From Share Laptop", MID, JRC),
    CASE(LogSwitchMeetingFromShareiOS(), "In Meeting", "Switch to Normal Meeting", "From Share iOS", MID, JRC),
    CASE(LogJRCLogin(), "Pre Meeting", "JRC CONNECT", "JRC Login", {114, "false"}, JRC),
    CASE(LogJRCLogout(), "Pre Meeting", "JRC CONNECT", "JRC Logout", {114, "false"}, JRC),
    CASE(LogAcceptIncomingMeetingCall("m-7", 0), "Pre Meeting", "Incoming Meeting Call", "Accept Meeting Call",
         {11, "m-7"}, JRC),
    CASE(LogDeclineIncomingMeetingCall("m-7", 0), "Pre Meeting", "Incoming Meeting Call", "Decline Meeting Call",
         {11, "m-7"}, JRC),
    CASE(LogRestartOperationSystem(true, false, 1), "Pre Meeting", "Restart Operation System", "", {39, "true"},
         {40, "false"}, WEB),
    CASE(LogMeetingAlertDisplayPreMeeting("Design review", "10:00"), "Pre Meeting", "Upcoming Meeting Alert",
         "Alert Displayed Pre Meeting", {57, "Design review"}, {58, "10:00"}),
    CASE(LogMeetingAlertDisplayInMeeting("Design review", "10:00"), "In Meeting", "Upcoming Meeting Alert",
         "Alert Displayed In Meeting", {57, "Design review"}, {58, "10:00"}),
    CASE(LogUpdateOperationTime(true, "08:00", "18:00", "62", false, true), "Pre Meeting", "Operation Time",
         "Update Operation Time", {65, "true"}, {66, "08:00"}, {67, "18:00"}, {68, "62"}, {69, "false"}, {70, "true"}),
    CASE(LogSwitchTab(3), "Pre Meeting", "Switch Controller Tab", "", {64, "3"}),
    CASE(LogLeaveMeeting(true, 0), "In Meeting", "Exit Meeting", "Leave Meeting", MID, {12, "End Meeting"}, JRC),
    CASE(LogLeaveMeeting(false, 3), "In Meeting", "Exit Meeting", "Leave Meeting", MID, {12, "Leave Meeting"}, JRA),
    CASE(LogEndMeeting("Host ended"), "In Meeting", "Exit Meeting", "Leave Meeting", MID, {12, "Host ended"}),
    CASE(LogMeetingDropped(3, "lost"), "In Meeting", "Exit Meeting", "Dropped", MID, {12, "3"}),
    CASE(LogMeetingDropped(0, "lost"), "In Meeting", "Exit Meeting", "Dropped", MID, {12, "lost"}),
    CASE(LogJRPLogIn(), "Pre Meeting", "JRP Connect", "JRP Login"),
    CASE(LogJRPLogOut(), "Pre Meeting", "JRP Connect", "JRP Logout"),
    CASE(LogJRALogIn(), "Pre Meeting", "JRA Connect", "JRA Login"),
    CASE(LogJRALogOut(), "Pre Meeting", "JRA Connect", "JRA Logout"),
    CASE(LogRestartDovaRooms(), "Web Setting", "Restart Dova Rooms", ""),
    CASE(LogConfReady(), "In Meeting", "Conf Status Changed", "Conf Ready", MID),
    CASE(LogConfEnd(), "In Meeting", "Conf Status Changed", "Conf End", MID),
    // Audio tests and audio log.
    CASE(LogAudioAllTestStarted(0), "Pre Meeting", "Audio Test", "All Test Started", JRC),
    CASE(LogAudioAllTestStopped(2, 0), "Pre Meeting", "Audio Test", "All Test Stopped", {128, "2"}, JRC),
    CASE(LogAudioSingleTestStarted(5, "Echo", 2), "Pre Meeting", "Audio Test", "Single Case Started", {108, "5"},
         {109, "Echo"}, {110, "2"}),
    CASE(LogAudioSingleTestStopped(5, "Echo", 2), "Pre Meeting", "Audio Test", "Single Case Stopped", {108, "5"},
         {109, "Echo"}, {110, "2"}),
    CASE(LogAudioSingleTestResult(5, "Echo", 1, "too loud", "/logs/a"), "Pre Meeting", "Audio Test",
         "Single Case Result", {12, "too loud"}, {107, "1"}, {108, "5"}, {109, "Echo"}, {111, "/logs/a"}),
    CASE(LogAudioLogStartWithTrigger(0), "In Meeting", "Switch Audio Log in Meeting", "Start audio log on jr", MID,
         JRC),
    CASE(LogAudioLogStopWithTrigger(0), "In Meeting", "Switch Audio Log in Meeting", "Stop audio log on jr", MID, JRC),
    // Automatic login of the operating system, room sign-in and sign-out.
    CASE(LogSetOSAutoLoginSuccess(1001, "ok", 1), "Pre Meeting", "Set OS Auto Login", "Set OS Auto Login Success",
         {12, "ok"}, {107, "1001"}, WEB),
    CASE(LogSetOSAutoLoginFailed(1002, "no user", 1), "Pre Meeting", "Set OS Auto Login", "Set OS Auto Login Failed",
         {12, "no user"}, {107, "1002"}, WEB),
    CASE(LogDisableOSAutoLoginSuccess(1001, "ok", 1), "Pre Meeting", "Disable OS Auto Login",
         "Disable OS Auto Login Success", {12, "ok"}, {107, "1001"}, WEB),
    CASE(LogDisableOSAutoLoginFailed(1003, "busy", 1), "Pre Meeting", "Disable OS Auto Login",
         "Disable OS Auto Login Failed", {12, "busy"}, {107, "1003"}, WEB),
    CASE(LogJRLoginWithEmail(true), "Pre Meeting", "Dova Rooms Login", "Login With Email", {114, "true"}),
    CASE(LogJRLoginWithGoogle(false), "Pre Meeting", "Dova Rooms Login", "Login With Google", {114, "false"}),
    CASE(LogJRAutoLogin(true), "Pre Meeting", "Dova Rooms Login", "Auto Login", {115, "true"}),
    CASE(LogJRLoginWithJRCToken(false), "Pre Meeting", "Dova Rooms Login", "Login With JRC Token", {115, "false"}),
    CASE(LogJRManualLogout(), "Pre Meeting", "Dova Rooms Logout", "Manual Logout"),
    CASE(LogJRDropped("token expired"), "Pre Meeting", "Dova Rooms Logout", "Account Dropped", {12, "token expired"}),
    CASE(LogJoinTestMeeting(), "Pre Meeting", "Join Meeting", "Join Test Meeting"),
    // Meetings of other service providers, check-in and release.
    CASE(LogStartThirdPartyMeetingOnMeetingList(2, 0, true), "Pre Meeting", "Start Third Party Meeting", "meeting list",
         {126, "2"}, {127, "true"}, JRC),
    CASE(LogStartThirdPartyMeetingByAutoStart(2, false), "Pre Meeting", "Start Third Party Meeting", "Auto Start",
         {126, "2"}, {127, "false"}),
    CASE(LogCheckInRoomsByUnscheduleDovaMeeting(), "Pre Meeting", "Check In Rooms", "By Unscheduled Dova Meeting"),
    CASE(LogCheckInRoomsByUnscheduledLocalPresentation(), "Pre Meeting", "Check In Rooms",
         "By Unscheduled Local Presentation"),
    CASE(LogCheckInRoomsByUnscheduledPSTNCall(), "Pre Meeting", "Check In Rooms", "By Unscheduled PSTN Call"),
    CASE(LogCheckInRoomsByUnscheduledSIPCall(), "Pre Meeting", "Check In Rooms", "By Unscheduled SIP Call"),
    CASE(LogReleaseRoomsWithoutCheckIn(), "Pre Meeting", "Release Rooms", "By Released Without Check In"),
    // Silent mode, waiting room, consent, top banner, attendees, chat display, room profiles.
    CASE(LogSilentModeAction(true, 0), "In Meeting", "Manage Participants", "Silent Mode Action", MID, {137, "true"},
         JRC),
    CASE(LogSilentModeAdmitAll(0), "In Meeting", "Manage Participants", "Silent Mode Admit All", MID, JRC),
    CASE(LogEnableWaitingRoomOnEntry(true, 0), "In Meeting", "Manage Participants", "Enable Waiting Room On Entry", MID,
         {138, "true"}, JRC),
    CASE(LogRecordingConsent(true, 0), "In Meeting", "Manage Participants", "Consent Recording", MID, {140, "true"},
         JRC),
    CASE(LogShowTopBanner(true, 0), "Setting", "Set Camera", "Hide My Local Video", MID, {25, "true"}, JRC),
    CASE(LogInRoomAttendees("m-7", 4), "JR Info", "JR Info", "In Room Attendees", {11, "m-7"}, {141, "4"}),
    CASE(LogChatDisplaySettingsShowChatListOnJR(true, 0), "In Meeting", "Switch Chat Settings in Meeting",
         "Click is show chat list on jr", MID, {142, "true"}, JRC),
    CASE(LogChatDisplaySettingsShowChatNotificationOnJR(false, 0), "In Meeting", "Switch Chat Settings in Meeting",
         "Click is show chat notification on jr", MID, {143, "false"}, JRC),
    CASE(LogRoomProfile(0, true, true), "In Meeting", "Switch Room Profile", "Change room profile", {146, "true"}, JRC),
    CASE(LogRoomProfile(2, false, false), "Pre Meeting", "Switch Room Profile", "Change room profile", {146, "false"},
         JRP),
};
#undef CASE

// GoogleTest builds a new fixture for each row, so every row starts with an empty log and the
// host's default state, and rows cannot affect one another.
class FacadeOperationTest : public FacadeFixture, public testing::TestWithParam<FacadeCase> {};

TEST_P(FacadeOperationTest, SendsItsEventWithLocationSourceAndMeetingId) {
  GetParam().run(facade_);
  // Comparing the full list catches more than a wrong field: an extra event, a missing one, or an
  // unexpected tag such as a source on LogSIPCallDropped also fails the row.
  EXPECT_EQ(received(), GetParam().expected);
}

// Makes one test per row, numbered by position. Inserting a row in the middle renumbers the later
// tests, so rely on the printed call rather than the number to recognise a row.
INSTANTIATE_TEST_SUITE_P(EveryOperation, FacadeOperationTest, testing::ValuesIn(kFacadeCases));

// ---- Triggers ----

struct TriggeredCase {
  // Text of the call with the word trigger left in it, because the same row is run with several
  // values.
  const char* name;
  // The trigger stays a parameter so that each test below chooses which values to send through the
  // same call.
  std::function<void(JRUsageTrackingHelper&, int32_t)> run;
};
// Same purpose as the overload for FacadeCase: a failure shows the call, for example
// LogLockMeeting(true, trigger).
void PrintTo(const TriggeredCase& c, std::ostream* out) { *out << c.name; }

// The word trigger inside expr is captured by name: it refers to the lambda's parameter, so a row
// must spell it exactly so, at whatever position the operation expects it. LogStartMeetingList(30,
// trigger, true) run with 4 becomes f.LogStartMeetingList(30, 4, true). A row with a literal there
// would compile but ignore the value under test.
#define TRIGGERED(expr)                                               \
  TriggeredCase {                                                     \
#expr, [](JRUsageTrackingHelper & f, int32_t trigger) { f.expr; } \
  }

// Operations that drop their event for an invalid trigger (greater than 3).
const std::vector<TriggeredCase> kGuarded = {
    TRIGGERED(LogPSTNCallOut("+1555", trigger)),
    TRIGGERED(LogPSTNHangUp("+1555", trigger)),
    TRIGGERED(LogCameraPreset("cam", 1, trigger)),
    TRIGGERED(LogMirrorSelfVideo(true, true, trigger)),
    TRIGGERED(LogHideMyLocalVideo(true, trigger)),
    TRIGGERED(LogCECTurnON(trigger)),
    TRIGGERED(LogCECTurnOFF(trigger)),
    TRIGGERED(LogSendProblemReport("a@b.c", "s", trigger)),
    TRIGGERED(LogMuteMyAudio(trigger)),
    TRIGGERED(LogUnmuteMyAudio(trigger)),
    TRIGGERED(LogStartMyVideo(trigger)),
    TRIGGERED(LogStopMyVideo(trigger)),
    TRIGGERED(LogShareInstructionLaptop(trigger)),
    TRIGGERED(LogShareInstructioniOS(trigger)),
    TRIGGERED(LogOptimizeFullScreenVideoSharing(true, trigger)),
    TRIGGERED(LogMuteUserAudio(true, trigger)),
    TRIGGERED(LogMuteAllAudio(true, trigger)),
    TRIGGERED(LogMuteUserVideo(true, trigger)),
    TRIGGERED(LogLockMeeting(true, trigger)),
    TRIGGERED(LogMuteOnEntry(true, trigger)),
    TRIGGERED(LogAllowAttendeesUnmuteThemselves(true, trigger)),
    TRIGGERED(LogPinVideoOnScreen(true, 1, trigger)),
    TRIGGERED(LogAllowRecording(true, trigger)),
    TRIGGERED(LogChangeHost(trigger)),
    TRIGGERED(LogExpelUser(trigger)),
    TRIGGERED(LogSetSpotLight(true, trigger)),
    TRIGGERED(LogClaimHost("1", trigger)),
    TRIGGERED(LogRaiseHand(1, true, trigger)),
    TRIGGERED(LogAssignCohost(1, true, trigger)),
    TRIGGERED(LogAssignClosedCaption(1, true, trigger)),
    TRIGGERED(LogStartMeetNow(30, "", trigger)),
    TRIGGERED(LogStartLocalShareMeeting(30, true, trigger)),
    TRIGGERED(LogStartLocalShareMeeting(30, false, trigger)),
    TRIGGERED(LogStartMeetingList(30, trigger, true)),
    TRIGGERED(LogJoinMeeting("m-7", trigger)),
    TRIGGERED(LogAcceptIncomingMeetingCall("m-7", trigger)),
    TRIGGERED(LogDeclineIncomingMeetingCall("m-7", trigger)),
    TRIGGERED(LogLeaveMeeting(true, trigger)),
    TRIGGERED(LogScheduleCalendar({}, trigger)),
    TRIGGERED(LogDeleteCalendar({}, trigger)),
    TRIGGERED(LogAudioLogStartWithTrigger(trigger)),
    TRIGGERED(LogAudioLogStopWithTrigger(trigger)),
    TRIGGERED(LogStartThirdPartyMeetingOnMeetingList(2, trigger, true)),
    TRIGGERED(LogSilentModeAction(true, trigger)),
    TRIGGERED(LogSilentModeAdmitAll(trigger)),
    TRIGGERED(LogEnableWaitingRoomOnEntry(true, trigger)),
    TRIGGERED(LogRecordingConsent(true, trigger)),
    TRIGGERED(LogShowTopBanner(true, trigger)),
    TRIGGERED(LogChatDisplaySettingsShowChatListOnJR(true, trigger)),
    TRIGGERED(LogChatDisplaySettingsShowChatNotificationOnJR(true, trigger)),
};

// Runs the kGuarded rows. LogStartLocalShareMeeting is listed with both flag values because they
// lead to two different events, and the guard has to hold for each. A new operation with the same
// guard belongs in that table, which gives it both tests below.
class GuardedOperationTest : public FacadeFixture, public testing::TestWithParam<TriggeredCase> {};

TEST_P(GuardedOperationTest, AnInvalidTriggerDropsTheEvent) {
  // 4 is the first value above the limit, so it would expose a guard that is off by one. It is
  // also what outActionTrigger returns for a connection type it does not know. 99 shows that
  // larger values are dropped as well.
  GetParam().run(facade_, 4);
  GetParam().run(facade_, 99);
  // Checked once after both calls: the log must still be empty, so neither value may have sent
  // anything.
  EXPECT_THAT(received(), IsEmpty());
}

// A negative trigger is not invalid: the event goes out, with no action source.
TEST_P(GuardedOperationTest, ANegativeTriggerLogsWithoutSource) {
  // The guard tests only for values above 3, so -1 passes it. outActionSource then maps -1 to
  // JRLogSource_None, and tag 106 is left out.
  GetParam().run(facade_, -1);
  // ASSERT rather than EXPECT, because back() on an empty list is undefined; the test must stop
  // here if the event was dropped.
  ASSERT_EQ(count(), 1u);
  EXPECT_FALSE(engine_.usageLog().events().back().hasTag(106));
}

// Both tests of the suite run for each row, one for the dropped event and one for the event
// without a source.
INSTANTIATE_TEST_SUITE_P(Guarded, GuardedOperationTest, testing::ValuesIn(kGuarded));

// Device settings log only for the paired controller ("Setting", JRC) and the web portal ("Web
// Setting", Web).
const std::vector<TriggeredCase> kSettings = {
    TRIGGERED(LogSetMicrophoneVolume(50.0f, trigger)),
    TRIGGERED(LogSelectOtherMicrophone("mic", trigger)),
    TRIGGERED(LogSoftwareAudioProcessingONOFF(true, trigger)),
    TRIGGERED(LogReduceExcessiveSoundReverberationONOFF(true, trigger)),
    TRIGGERED(LogSetSpeakerVolume(50.0f, trigger)),
    TRIGGERED(LogSelectOtherSpeakerDevice("spk", trigger)),
    TRIGGERED(LogSelectOtherCamera("cam", trigger)),
    TRIGGERED(LogSetCameraDisplayName("cam", trigger)),
};

// Runs the kSettings rows, whose rule is stricter than the guard above: a valid trigger is not
// enough, it has to be 0 or 1.
class SettingsOperationTest : public FacadeFixture, public testing::TestWithParam<TriggeredCase> {};

TEST_P(SettingsOperationTest, OnlyTheControllerAndTheWebPortalAreLogged) {
  // 2 and 3 are valid triggers elsewhere, with sources JRP and JRA, yet are dropped here. So is
  // -1, which the guarded operations would log without a source. Only 4 is refused by both kinds
  // of operation.
  for (int32_t trigger : {2, 3, 4, -1}) GetParam().run(facade_, trigger);
  EXPECT_THAT(received(), IsEmpty());

  // The order of these two calls fixes the indexes below: event 0 belongs to trigger 0 and event 1
  // to trigger 1. The log was empty up to here, so nothing shifts them.
  GetParam().run(facade_, 0);
  GetParam().run(facade_, 1);
  // Stops the test before indexing if one of the two events is missing.
  ASSERT_EQ(count(), 2u);
  EXPECT_EQ(engine_.usageLog().events()[0].location, "Setting");
  EXPECT_EQ(engine_.usageLog().events()[0].source(), "JRC");
  // The trigger decides the location as well as the source: the same operation moves from
  // "Setting" to "Web Setting" when its trigger is 1.
  EXPECT_EQ(engine_.usageLog().events()[1].location, "Web Setting");
  EXPECT_EQ(engine_.usageLog().events()[1].source(), "Web");
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsOperationTest, testing::ValuesIn(kSettings));

// Operations that take a trigger without testing it: an invalid one logs with no action source.
const std::vector<TriggeredCase> kUnguarded = {
    TRIGGERED(LogRestartOperationSystem(true, true, trigger)),
    TRIGGERED(LogAudioAllTestStarted(trigger)),
    TRIGGERED(LogAudioAllTestStopped(1, trigger)),
    TRIGGERED(LogSetOSAutoLoginSuccess(1001, "", trigger)),
    TRIGGERED(LogSetOSAutoLoginFailed(1002, "", trigger)),
    TRIGGERED(LogDisableOSAutoLoginSuccess(1001, "", trigger)),
    TRIGGERED(LogDisableOSAutoLoginFailed(1003, "", trigger)),
    TRIGGERED(LogRoomProfile(trigger, false, false)),
};

// Runs the kUnguarded rows. Adding the usual trigger check to one of these operations would make
// its row fail, since the event for trigger 4 has to be sent.
class UnguardedOperationTest : public FacadeFixture, public testing::TestWithParam<TriggeredCase> {};

TEST_P(UnguardedOperationTest, AnInvalidTriggerStillLogsWithoutSource) {
  // The invalid trigger goes first and a valid one second, so event 0 shows the missing source and
  // event 1 shows that the same operation does add one, JRP, when the trigger has a source.
  GetParam().run(facade_, 4);
  GetParam().run(facade_, 2);
  // Two events mean that neither trigger was dropped, and they make the indexes below valid.
  ASSERT_EQ(count(), 2u);
  EXPECT_FALSE(engine_.usageLog().events()[0].hasTag(106));
  EXPECT_EQ(engine_.usageLog().events()[1].source(), "JRP");
}

INSTANTIATE_TEST_SUITE_P(Unguarded, UnguardedOperationTest, testing::ValuesIn(kUnguarded));

// Covers the two static mappings used in sequence: a connection type becomes a trigger, and a
// trigger becomes a source. Type 1 gives trigger 0 and so JRC; type 3 gives trigger 3 and so JRA.
TEST(FacadeTriggerTest, ConnectionTypesTriggersAndSources) {
  // Types and triggers are numbered differently: type 1 becomes trigger 0, while 2 and 3 keep
  // their values. None of the types tested here gives trigger 1, the web portal's.
  EXPECT_EQ(JRUsageTrackingHelper::outActionTrigger(1), 0);
  EXPECT_EQ(JRUsageTrackingHelper::outActionTrigger(2), 2);
  EXPECT_EQ(JRUsageTrackingHelper::outActionTrigger(3), 3);
  // Unknown types become 4, just above the valid range, so the guard drops their events. Returning
  // -1 instead would let those events through without a source.
  for (int32_t type : {0, 4, -1}) EXPECT_EQ(JRUsageTrackingHelper::outActionTrigger(type), 4) << type;

  EXPECT_EQ(JRUsageTrackingHelper::outActionSource(0), JRLogSource_JRC);
  EXPECT_EQ(JRUsageTrackingHelper::outActionSource(1), JRLogSource_Web);
  EXPECT_EQ(JRUsageTrackingHelper::outActionSource(2), JRLogSource_JRP);
  EXPECT_EQ(JRUsageTrackingHelper::outActionSource(3), JRLogSource_JRA);
  // Values outside 0 to 3 have no source on either side of the range; INT32_MIN covers the far
  // negative end.
  for (int32_t trigger : {4, -1, INT32_MIN}) {
    EXPECT_EQ(JRUsageTrackingHelper::outActionSource(trigger), JRLogSource_None) << trigger;
  }

  // The check looks only at the number, so a facade with neither engine nor host is enough to call
  // it.
  JRUsageTrackingHelper facade(nullptr);
  // 3 is the last valid trigger. Together with 4 below it fixes the boundary, and -1 shows that
  // there is no lower limit.
  EXPECT_FALSE(facade.isInvalidActionTrigger(3));
  EXPECT_FALSE(facade.isInvalidActionTrigger(-1));
  EXPECT_TRUE(facade.isInvalidActionTrigger(4));
}

// ---- The other rules ----

class FacadeRulesTest : public FacadeFixture, public testing::Test {};

// An unverified connection's trigger is dropped by every guarded operation.
TEST_F(FacadeRulesTest, AnUnverifiedConnectionLogsNothing) {
  // Type 0 becomes trigger 4, which the guard drops. The second call goes the same way with type 3
  // and is logged, so the silence comes from the type and not from the operation.
  facade_.LogMuteMyAudio(JRUsageTrackingHelper::outActionTrigger(0));
  EXPECT_THAT(received(), IsEmpty());
  facade_.LogMuteMyAudio(JRUsageTrackingHelper::outActionTrigger(3));
  EXPECT_EQ(engine_.usageLog().events().back().source(), "JRA");
}

// Sets the two host flags in each combination and checks where a share is placed. Only a meeting
// that is under way and is not for laptop sharing counts as "In Meeting"; the flags are read at
// each call, so one facade serves all four cases.
TEST_F(FacadeRulesTest, SharesBeforeAMeetingOrForALaptopShareMeetingArePreMeeting) {
  struct Case {
    bool inMeeting;
    bool laptopShare;
    const char* sharing;
  };
  // All four combinations are listed. The second one shows that the laptop-share flag changes
  // nothing while there is no meeting.
  const Case cases[] = {{false, false, "Pre Meeting"},
                        {false, true, "Pre Meeting"},
                        {true, true, "Pre Meeting"},
                        {true, false, "In Meeting"}};
  for (const auto& c : cases) {
    host_.inMeeting = c.inMeeting;
    host_.laptopShare = c.laptopShare;
    // isPTSharing must be true exactly when the share counts as "Pre Meeting". The std::string is
    // needed because == on two const char pointers would compare addresses.
    EXPECT_EQ(facade_.isPTSharing(), std::string(c.sharing) == "Pre Meeting");
    // These are pointers to member functions, and the braced list compiles only while they share
    // one type: no arguments, no result. An operation with a trigger, such as
    // LogShareInstructionLaptop, therefore needs its own call below. Airplay is here with both its
    // start and its end.
    for (auto op : {&JRUsageTrackingHelper::LogAirplayStart, &JRUsageTrackingHelper::LogAirplayEnd,
                    &JRUsageTrackingHelper::LogDirectShareStart, &JRUsageTrackingHelper::LogHDMIStart}) {
      (facade_.*op)();
      // Only the newest event is read, so the log need not be cleared between operations. The
      // streamed sub-event tells which one failed.
      EXPECT_EQ(engine_.usageLog().events().back().location, c.sharing) << engine_.usageLog().events().back().subEvent;
    }
    facade_.LogShareInstructionLaptop(0);
    EXPECT_EQ(engine_.usageLog().events().back().location, c.sharing);
    // The ends of a direct share and an HDMI share, and camera shares, are always in the meeting.
    for (auto op : {&JRUsageTrackingHelper::LogDirectShareEnd, &JRUsageTrackingHelper::LogHDMIEnd,
                    &JRUsageTrackingHelper::LogShareCameraStart, &JRUsageTrackingHelper::LogShareCameraEnd}) {
      (facade_.*op)();
      // Expected in all four host states, including those without a meeting: these operations do
      // not follow the flags.
      EXPECT_EQ(engine_.usageLog().events().back().location, "In Meeting");
    }
  }
}

// Reasons up to 4, except 1, send "Dropped" before "Call End"; other reasons send only "Call End".
// The limit has no lower end, so -1 counts as dropped too.
TEST_F(FacadeRulesTest, ASipCallEndingForAnyReasonUpToFourButOneWasDropped) {
  for (int32_t reason : {0, 2, 3, 4, -1}) {
    // The loop shares one fixture, so the log is emptied for each reason; otherwise the count and
    // the indexes would include earlier rounds.
    engine_.usageLog().clear();
    facade_.LogSIPCallCallEnd(reason, "c-9");
    ASSERT_EQ(count(), 2u) << reason;
    EXPECT_EQ(engine_.usageLog().events()[0].subEvent, "Dropped");
    // The dropped event carries the reason as decimal text in tag 12, for example "-1" for reason
    // -1.
    EXPECT_EQ(engine_.usageLog().events()[0].tag(12), std::to_string(reason));
    EXPECT_EQ(engine_.usageLog().events()[1].subEvent, "Call End");
  }
  // 1 is the exception inside the range, 5 the first reason beyond it and 100 one far beyond.
  for (int32_t reason : {1, 5, 100}) {
    engine_.usageLog().clear();
    facade_.LogSIPCallCallEnd(reason, "c-9");
    ASSERT_EQ(count(), 1u) << reason;
    EXPECT_EQ(engine_.usageLog().events()[0].subEvent, "Call End");
  }
}

TEST_F(FacadeRulesTest, OnlyTheThreeSipActionsAreLogged) {
  // The accepted actions are 50, 51 and 52. 49 and 53 are their direct neighbours, and -50 shows
  // that the sign is not ignored.
  for (int32_t action : {0, 49, 53, -50}) facade_.LogSIPCallSIPCallEventWithAction(action, "+1555", "c-9");
  EXPECT_THAT(received(), IsEmpty());
}

// With code 0 the text decides. No text at all sends nothing, while an empty one still sends the
// event, so the optional must be tested for presence and not for emptiness.
TEST_F(FacadeRulesTest, AMeetingDroppedWithoutCodeOrTextLogsNothing) {
  facade_.LogMeetingDropped(0, std::nullopt);
  EXPECT_THAT(received(), IsEmpty());
  // std::string() makes an optional that holds an empty string, which differs from the
  // std::nullopt above.
  facade_.LogMeetingDropped(0, std::string());
  EXPECT_EQ(engine_.usageLog().events().back().tag(12), "") << "an empty text is still a text";
}

TEST_F(FacadeRulesTest, ThePairedFlagOfAControllerIsTheJoinOnlyMode) {
  // Set to true because the table already expects "false" with the host's default. Together they
  // show that tag 114 follows the host's value and is not a constant.
  host_.joinOnly = true;
  facade_.LogJRCLogin();
  facade_.LogJRCLogout();
  EXPECT_EQ(engine_.usageLog().events()[0].tag(114), "true");
  EXPECT_EQ(engine_.usageLog().events()[1].tag(114), "true");
}

// The id is fetched from the host for each event and not remembered from construction, so a change
// of meeting shows in the next event. An empty id does not suppress the event or its tag.
TEST_F(FacadeRulesTest, TheMeetingIdIsTheHostsCurrentOneOrEmpty) {
  host_.meetingId = "";
  facade_.LogMuteMyAudio(0);
  EXPECT_EQ(engine_.usageLog().events().back().tag(11), "");
  // hasTag is checked as well as the text, so that a tag with empty text is told apart from one
  // that was left out.
  EXPECT_TRUE(engine_.usageLog().events().back().hasTag(11));
  host_.meetingId = "m-99";
  EXPECT_EQ(facade_.getMeetingID(), "m-99");
  facade_.LogConfReady();
  EXPECT_EQ(engine_.usageLog().events().back().tag(11), "m-99");
}

// Builds an item whose id, topic and time texts are fixed. The texts are not derived from start
// and end, so tags 58 and 59 stay the same whatever times are passed, and only the duration in tag
// 17 varies. Items that lack a time are built directly by their test.
JRUsageCalendarItem calendarItem(platform::WallTime start, platform::WallTime end) {
  return JRUsageCalendarItem{"85550001111",         start, end, "Design review", "2026-01-05T10:00:00Z",
                             "2026-01-05T11:30:00Z"};
}

// The duration is the end minus the start in whole minutes, with the rest dropped. The trigger
// sets the place: 2 gives "Pre Meeting" and 0 gives "Web Setting". Tag 11 is the item's own id,
// not the host's meeting.
TEST_F(FacadeRulesTest, CalendarEventsCarryTheDurationInWholeMinutesAndTheirPlaceByTrigger) {
  const platform::WallTime ten = platform::wallTimeFromSeconds(1767607200);  // 2026-01-05 10:00 UTC
  // 90 minutes gives tag 17 the text "90", and trigger 2 gives the source JRP.
  facade_.LogScheduleCalendar(calendarItem(ten, ten + 90min), 2);
  // 59 seconds is less than one minute and gives "0": the duration is cut, not rounded.
  facade_.LogDeleteCalendar(calendarItem(ten, ten + 59s), 0);
  // ElementsAre requires exactly these two events in this order, so swapping the calls above would
  // fail the test.
  EXPECT_THAT(received(), ElementsAre(ExpectedUsageEvent{"Pre Meeting",
                                                         "Schedule Meeting",
                                                         "Schedule Calendar",
                                                         {{11, "85550001111"},
                                                          {17, "90"},
                                                          {57, "Design review"},
                                                          {58, "2026-01-05T10:00:00Z"},
                                                          {59, "2026-01-05T11:30:00Z"},
                                                          {106, "JRP"}}},
                                      ExpectedUsageEvent{"Web Setting",
                                                         "Schedule Meeting",
                                                         "Delete Calendar",
                                                         {{11, "85550001111"},
                                                          {17, "0"},
                                                          {57, "Design review"},
                                                          {58, "2026-01-05T10:00:00Z"},
                                                          {59, "2026-01-05T11:30:00Z"},
                                                          {106, "JRC"}}}));
}

// Covers ends before starts, differences too large for the integer type, and missing times. In
// each case an event is still sent, with a defined duration.
TEST_F(FacadeRulesTest, CalendarDurationsNeverOverflow) {
  const platform::WallTime ten = platform::wallTimeFromSeconds(1767607200);
  struct Case {
    JRUsageCalendarItem item;
    const char* minutes;
  };
  // The first item ends 150 seconds before it starts: -150 / 60 is -2.5, cut toward zero to -2,
  // where rounding down would give -3. For the extreme times the seconds are taken as -2147483648,
  // and dividing by 60 gives -35791394. An item without a start or without an end has duration 0.
  const Case cases[] = {
      {calendarItem(ten, ten - 150s), "-2"},
      {calendarItem(platform::wallTimeFromSeconds(INT64_MIN), platform::wallTimeFromSeconds(INT64_MAX)),
       "-35791394"},  // INT32_MIN seconds, as the processor's own conversion would give
      {JRUsageCalendarItem{"1", ten, std::nullopt, "", "", ""}, "0"},
      {JRUsageCalendarItem{"1", std::nullopt, ten, "", "", ""}, "0"},
  };
  for (const auto& c : cases) {
    // Trigger 1 is valid, so the guard lets each item through; only tag 17 is compared.
    facade_.LogScheduleCalendar(c.item, 1);
    EXPECT_EQ(engine_.usageLog().events().back().tag(17), c.minutes);
  }
}

TEST_F(FacadeRulesTest, TheHostKeyIsNeverSent) {
  facade_.LogClaimHost("739201", 0);
  // Looks through every tag of the event, not only tag 33 where the table expects the mask, so
  // sending the key under another tag would fail too.
  for (const auto& [tag, text] : engine_.usageLog().events().back().tags) EXPECT_NE(text, "739201") << tag;
}

// ---- When nothing is sent ----

TEST(FacadeSilenceTest, WithoutTheEnginesUsageLogNothingIsSentEver) {
  FakeUsageHost host;
  // The host is given and only the engine is missing, so the silence has a single cause.
  JRUsageTrackingHelper facade(nullptr, &host);
  EXPECT_EQ(facade.getUsageTrackingAPI(), nullptr);
  // Reuses the operations of the main table without their expected events. The test passes if each
  // call returns normally with no sender to call.
  for (const auto& c : kFacadeCases) c.run(facade);  // nothing to observe but that nothing breaks
}

TEST(FacadeSilenceTest, WithoutAHostTheFacadeStaysSilentUntilOneIsInstalled) {
  engine::sim::SimEngine engine;
  engine.usageLog().setWritesToLog(false);
  // The host is left out. The sender depends on the engine alone, so getUsageTrackingAPI() still
  // returns one while the facade's own operations stay silent.
  JRUsageTrackingHelper facade(&engine);
  EXPECT_NE(facade.getUsageTrackingAPI(), nullptr) << "callers with their own events may still send";
  for (const auto& c : kFacadeCases) c.run(facade);
  EXPECT_TRUE(engine.usageLog().events().empty());

  // Declared after the facade and therefore destroyed before it, so the facade's destructor must
  // not call the host.
  FakeUsageHost host;
  facade.setHost(&host);
  facade.LogConfReady();
  // Exactly one event: the calls made without a host were dropped, not kept and sent once a host
  // arrived.
  EXPECT_EQ(engine.usageLog().events().size(), 1u);
}

TEST(FacadeSilenceTest, AfterCleanupNothingIsSent) {
  engine::sim::SimEngine engine;
  engine.usageLog().setWritesToLog(false);
  FakeUsageHost host;
  JRUsageTrackingHelper facade(&engine, &host);
  // Engine and host are both still present, so what stops the events is cleanup() itself. The
  // facade gives up its sender, and later calls do nothing instead of failing.
  facade.cleanup();
  EXPECT_EQ(facade.getUsageTrackingAPI(), nullptr);
  facade.LogConfReady();
  EXPECT_TRUE(engine.usageLog().events().empty());
}

// Uses no host on purpose: an event sent directly through the handed-out interface skips the
// facade's rules and needs only the engine.
TEST(FacadeSilenceTest, TheSenderItHandsOutReachesTheEngine) {
  engine::sim::SimEngine engine;
  engine.usageLog().setWritesToLog(false);
  JRUsageTrackingHelper facade(&engine);
  IUsageTrackingAPI* api = facade.getUsageTrackingAPI();
  ASSERT_NE(api, nullptr);
  // The caller supplies location, event, sub-event and source itself; the facade adds nothing on
  // this path.
  api->sendEvent(JRLogLoc_JRInfo, Kit::CString("JRC Info"), Kit::CString("Tapped"), JRLogSource_None);
  ASSERT_EQ(engine.usageLog().events().size(), 1u);
  EXPECT_EQ(engine.usageLog().events()[0].event, "JRC Info");
}

}  // namespace
}  // namespace room::test
