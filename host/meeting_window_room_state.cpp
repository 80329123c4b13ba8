// What the host's meeting window does with what the room tells it of the room's own state: a
// meeting the room goes into, its windows and displays changing, its rest outside the operation
// hours, a call it will accept, a direct presentation it joins, the share instructions a controller
// preset for the meeting it started, the mirroring of a camera it shares, and the presentation
// meeting it started for a laptop at its HDMI capture card. And what the window
// tells the room of its own prompts (the room's UI availability). And what it asks of the room as a
// meeting begins and ends, as it comes forward for a join and as a device comes while the room rests:
// where to sit, whether the room still enters the meeting, has a phone call, joins meetings only or
// rests outside its hours; and it tells the room when to hide and show its information on the
// televisions and to check its default devices.

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "host/meeting_window.h"
#include "platform/appkit/screen.h"
#include "platform/commonkit/logging.h"
#include "platform/jcommonui/ui_bridge.h"
#include "room/core/conf_data/pt_data_protocol.h"

namespace host {

namespace {

#define STATE_LOG LOG_INFO_LINE << "[ViroDizazare meeting window] "

JMPPTDataProtocol* roomConfData() {
  return static_cast<JMPPTDataProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmPTData());
}

}  // namespace

// The window comes forward; it shows "joining" only while the room is still entering the meeting (a
// join the room gave up on already leaves it idle).
void MeetingWindow::adjustUIOnGoingToBeMeeting() {
  ++roomState_.comingForward;
  JMPPTDataProtocol* data = roomConfData();
  joining_ = data && data->isEnteringMeeting() && !model_.running();
  STATE_LOG << "adjustUIOnGoingToBeMeeting: the window comes forward for the meeting the room goes into"
            << (joining_ ? ", joining" : "");
}

// The room moved its own windows after a display change: the meeting's views go to the displays at
// their positions again.
void MeetingWindow::relayoutOtherWindows() {
  ++roomState_.relayouts;
  STATE_LOG << "relayoutOtherWindows: laid out again over " << appkit::Screen::screens().size() << " displays";
  viewsFollowDisplays("relayoutOtherWindows");
}

// Views handed over make the room take its waiting windows down, as a meeting ready in its new role
// does: while the role change runs they wait for its end.
void MeetingWindow::viewsFollowDisplays(const char* why) {
  if (!videoViews_.posted()) return;
  if (rejoiningInNewRole_) {
    viewsBehindDisplays_ = true;
    STATE_LOG << why << ": the meeting's views follow once the webinar's role change is done";
    return;
  }
  STATE_LOG << why << ": the meeting's views follow";
  postVideoViews();
}

void MeetingWindow::webinarRoleChanged(int32_t result) {
  if (result != 0 && result != 1 && result != 2) return;
  rejoiningInNewRole_ = result != 0 && model_.running();
  STATE_LOG << "the webinar changes the room's role (" << result << ")"
            << (rejoiningInNewRole_ ? ": the meeting is rejoined in the new role" : "");
  if (rejoiningInNewRole_ || !std::exchange(viewsBehindDisplays_, false)) return;
  viewsFollowDisplays("the role change is done");
}

void MeetingWindow::displayScreenChangedOnPT() {
  JMPPTDataProtocol* data = roomConfData();
  roomState_.legalScreens = data ? data->getLegalScreenCount() : 0;
  STATE_LOG << "displayScreenChangedOnPT: the room counts " << roomState_.legalScreens << " displays";
}

void MeetingWindow::notifyEnteringIdleStatusOutofOperationTime() {
  roomState_.restingOutOfHours = true;
  previewAwake_ = false;
  STATE_LOG << "the room rests outside its operation hours: the window keeps still, its preview asleep";
}

void MeetingWindow::notifyLeavingIdleStatusOutofOperationTime() {
  roomState_.restingOutOfHours = false;
  STATE_LOG << "the room is back from its rest outside the operation hours";
  wakePreview("the room is back from its rest");
}

// The preview wakes for people in the room, but not while the room rests outside its hours: the
// room itself says whether it does (it may rest before the window heard of it).
void MeetingWindow::wakePreview(const char* why) {
  JMPPTDataProtocol* data = roomConfData();
  if (data && data->isJRIdleOutOfOperationTime()) {
    STATE_LOG << why << ": the room rests outside its operation hours, the preview stays asleep";
    previewAwake_ = false;
    return;
  }
  if (!std::exchange(previewAwake_, true)) {
    STATE_LOG << why << ": the preview wakes";
  }
}

// As the meeting begins the window goes to the room's main video screen, whatever display the room
// counts as its main one now.
void MeetingWindow::placeOnMainVideoScreen() {
  JMPPTDataProtocol* data = roomConfData();
  const std::optional<appkit::Screen> screen = data ? data->getMainVideoScreen() : std::nullopt;
  if (!screen) {
    windowFrame_.reset();
    STATE_LOG << "the room names no main video screen: the window stays where it is";
    return;
  }
  windowFrame_ = screen->frame();
  STATE_LOG << "the window sits on the main video screen at " << windowFrame_->x() << "," << windowFrame_->y() << " "
            << windowFrame_->width() << "x" << windowFrame_->height();
}

// A room in join-only mode has nobody's account behind the meeting: no invite, no settings.
void MeetingWindow::showMeetingControls() {
  JMPPTDataProtocol* data = roomConfData();
  inviteAndSettings_ = !(data && data->isJoinOnlyMode());
  if (!inviteAndSettings_) {
    STATE_LOG << "the room joins meetings only: the invite and settings controls are hidden";
  }
}

// The room phone's call keeps the room's speaker and microphone: the meeting's audio waits for it.
void MeetingWindow::holdAudioForRoomPhone() {
  JMPPTDataProtocol* data = roomConfData();
  if (!data || !data->isInSIPCall()) return;
  audioOnHold_ = true;
  STATE_LOG << "the room phone is in a call: the meeting's audio starts on hold";
}

// The meeting's views cover the televisions: the room's information area under them hides, and
// shows again when the window closes.
void MeetingWindow::coverRoomInfo(bool cover) {
  if (!cover) windowFrame_.reset();
  if (cover == coversRoomInfo_) return;
  coversRoomInfo_ = cover;
  STATE_LOG << (cover ? "the meeting covers the televisions: the room hides its information"
                      : "the meeting window closed: the room shows its information again");
  if (JMPPTDataProtocol* data = roomConfData()) data->wantsToShowPTInfo(!cover);
}

// The meeting let go of the room's devices: the room checks its default ones and warns of any gone.
void MeetingWindow::meetingOverOnRoom() {
  inviteAndSettings_ = true;
  STATE_LOG << "the meeting is over: the room checks its default devices";
  if (JMPPTDataProtocol* data = roomConfData()) data->checkAndShowWarningForAllDefaultDevices();
}

void MeetingWindow::notifyPTWillAcceptCall() {
  ++roomState_.callsToAccept;
  STATE_LOG << "notifyPTWillAcceptCall: the room will accept a call, the window gets ready to join it";
}

void MeetingWindow::readyToJoinDirectPresentationMeeting() {
  roomState_.readyForDirectPresentation = true;
  STATE_LOG << "readyToJoinDirectPresentationMeeting: the window readies a meeting for a device presenting directly";
}

// A controller started a share meeting and chose which share instructions it opens with: the window
// shows them once the meeting is ready (at once when it is).
void MeetingWindow::onRemoteRequestPresetShareInstructionType(bool supported, int32_t type) {
  if (!supported || (type != 1 && type != 2)) {
    roomState_.presetShareInstruction = 0;
    STATE_LOG << "onRemoteRequestPresetShareInstructionType: no preset (supported = " << supported
              << ", type = " << type << ")";
    return;
  }
  roomState_.presetShareInstruction = type;
  STATE_LOG << "onRemoteRequestPresetShareInstructionType: the meeting opens with the "
            << (type == 1 ? "laptop" : "phone") << " share instructions";
  if (model_.running()) applyPresetShareInstruction();
}

void MeetingWindow::applyPresetShareInstruction() {
  const int32_t preset = std::exchange(roomState_.presetShareInstruction, 0);
  if (preset == 0 || model_.isViewOnly()) return;
  shareInstruction_ = preset;
  showShareInstructionsOnScreens();
}

void MeetingWindow::mirrorMySharingVideo(bool mirror, const std::string& deviceId) {
  roomState_.mirroredCameraShares[deviceId] = mirror;
  const bool sharingIt = model_.isSharingCamera() && model_.sharedCameraId() == deviceId;
  STATE_LOG << "mirrorMySharingVideo: the camera " << (mirror ? "shows mirrored" : "shows unmirrored")
            << " when the room shares it" << (sharingIt ? ", as it does now" : "");
}

bool MeetingWindow::isSharingCameraMirrored(const std::string& deviceId) const {
  auto found = roomState_.mirroredCameraShares.find(deviceId);
  return found != roomState_.mirroredCameraShares.end() && found->second;
}

// The room started this meeting for a laptop plugged into its HDMI capture card: the laptop's
// picture is what the meeting is for, so it is shared as the meeting begins.
void MeetingWindow::shareLaptopIntoItsOwnMeeting() {
  JMPPTDataProtocol* data = roomConfData();
  if (!data || !model_.running() || !data->isAutoHdmiLocalSharingMeeting() || sharingCaptureCard_) return;
  STATE_LOG << "the presentation meeting for the plugged-in laptop begins: its picture is shared"
            << (captureCardDataReady_ ? "" : " once it comes");
  if (captureCardDataReady_) onRemoteRequestShareBlackMagic(true);
}

// The laptop left the capture card: a meeting started only for it ends with it.
void MeetingWindow::endLaptopsOwnMeeting() {
  JMPPTDataProtocol* data = roomConfData();
  if (!data || !model_.running() || !data->isAutoHdmiLocalSharingMeeting()) return;
  STATE_LOG << "the laptop the presentation meeting was for is unplugged: the meeting ends";
  model_.leaveMeeting(false);
}

// A controller made the presentation meeting a normal one: it no longer ends with the laptop.
void MeetingWindow::keepLaptopsMeetingAsNormal() {
  JMPPTDataProtocol* data = roomConfData();
  if (!data || !data->isAutoHdmiLocalSharingMeeting()) return;
  STATE_LOG << "the presentation meeting for the laptop became a normal meeting";
  data->setIsAutoHdmiLocalSharingMeeting(false);
}

void MeetingWindow::consentRecording(bool agreed) {
  const bool before = std::exchange(roomState_.consentAnsweredByController, true);
  model_.consentRecording(agreed);
  roomState_.consentAnsweredByController = before;
}

// The recording-consent prompt is the window's prompt that the room's people are to answer; the
// room hears each time it shows or closes. A ready meeting takes the share instructions preset for it.
void MeetingWindow::noteRoomState(const MeetingEvent& event) {
  if (event.change == MeetingChange::kConfReady) {
    applyPresetShareInstruction();
    shareLaptopIntoItsOwnMeeting();
  }
  if (event.change != MeetingChange::kRecordingConsent) return;
  const bool shown = model_.recordingConsentShown();
  if (shown == roomState_.importantRoomUI) return;
  roomState_.importantRoomUI = shown;
  STATE_LOG << "the recording-consent prompt " << (shown ? "shows" : "closed") << ": the room's UI availability changed";
  JMPPTDataProtocol* data = roomConfData();
  if (data) data->onRoomUIAvailabilityUpdated();
  // The prompt is answered on the room's controller; one that cannot show it leaves nobody to
  // answer, and a room that stays in a recorded meeting agrees to the recording.
  if (!shown || !data || data->doesJRCSupportRecordingConsent()) {
    consentForTheRoom_.cancel();
    return;
  }
  consentForTheRoom_ = platform::mainQueue().scheduleAfter(platform::Duration::zero(), [this] {
    if (!model_.recordingConsentShown()) return;
    STATE_LOG << "the room's controller cannot answer the recording-consent prompt: the room stays, and agrees";
    model_.consentRecording(true);
  });
}

}  // namespace host
