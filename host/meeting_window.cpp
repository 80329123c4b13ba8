#include "host/meeting_window.h"

#include <algorithm>
#include <random>
#include <utility>

#include "engine/sim/sim_audio.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_video.h"
#include "host/host_notices.h"
#include "platform/appkit/application.h"
#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "platform/jcommonui/ui_bridge.h"
#include "room/core/adapters/objects/screen_render_options.h"
#include "room/core/conf_data/pt_data_protocol.h"
#include "room/notifications/conference_leave_reasons.h"
#include "room/notifications/conference_notifications.h"

namespace host {

namespace {

#define WINDOW_LOG LOG_INFO_LINE << "[ViroDizazare meeting window] "

// The conference data object's waiting prompts.
constexpr int32_t kPromptWaitingForHost = 0;
constexpr int32_t kPromptWaitingRoom = 1;
// Screen-pin layouts and share-source kinds.
constexpr int32_t kLayoutVideo = 0;
constexpr int32_t kLayoutShare = 5;
constexpr int32_t kShareSourceViewer = 1;
constexpr int32_t kShareSourceReceiver = 3;
constexpr int32_t kShareSourceCamera = 4;
// Every screen, in a pin request.
constexpr int32_t kAllScreens = -1;
// The kinds of share and the layouts the room's usage log tells apart.
constexpr int32_t kShareKindDirect = 1;
constexpr int32_t kShareKindMirroring = 2;
constexpr int32_t kShareKindCaptureCard = 3;
constexpr int32_t kShareKindCamera = 4;
// A capture card's share pinned to a screen.
constexpr int32_t kShareSourceCaptureCard = 2;
constexpr int32_t kStyleGallery = 0;
constexpr int32_t kStyleSpeaker = 1;
constexpr int32_t kStyleThumbnail = 2;
constexpr int32_t kStyleShareOnly = 3;

JMPMeetingUser toBridgeUser(const MeetingParticipant& p) {
  JMPMeetingUser u;
  u.userID = p.userId;
  if (!p.userName.empty()) u.userName = p.userName;
  if (!p.avatarURL.empty()) u.avatarURL = p.avatarURL;
  u.isHost = p.isHost;
  u.isCoHost = p.isCoHost;
  u.isH323User = p.isH323User;
  u.isPureCallInUser = p.isPureCallInUser;
  u.isTrueUser = p.isTrueUser;
  u.canRecord = p.canRecord;
  u.isRecording = p.isRecording;
  u.isLocalRecordingEnabled = p.localRecordingEnabled;
  u.audioStatus = {p.audioType, p.isMuted};
  if (!p.noVideoState) u.videoStatus = JMPVideoStatus{p.hasVideoSource, p.isSending, p.isReceiving};
  u.isVideoCanMutebyHost = p.isSending;
  u.isVideoCanUnMutebyHost = p.hasVideoSource && !p.isSending;
  u.isRaiseHand = p.isRaiseHand;
  u.raiseHandTimeStamp = p.raiseHandTimeStamp;
  u.isClientSupportClosedCaption = !p.isPureCallInUser;
  u.canEditClosedCaption = p.canEditClosedCaption;
  u.isClientSupportCohost = !p.isPureCallInUser;
  u.isSupportSwitchCamera = p.hasVideoSource;
  u.isInSilentMode = p.isInSilentMode;
  u.isClientSupportSilentMode = p.clientSupportsSilentMode;
  u.isGuest = p.isGuest;
  return u;
}

std::vector<JMPMeetingUser> toBridgeUsers(const std::vector<MeetingParticipant>& list) {
  std::vector<JMPMeetingUser> out;
  out.reserve(list.size());
  for (const auto& p : list) out.push_back(toBridgeUser(p));
  return out;
}

JMPChatMessage toBridgeMessage(const MeetingChatMessage& m) {
  JMPChatMessage out;
  out.index = m.index;
  if (!m.messageId.empty()) out.messageId = m.messageId;
  out.messageContent = m.content;
  out.isSelfSend = m.isSelfSend;
  out.chatMessageType = m.chatType;
  out.isFile = m.isFile;
  if (m.isFile) {
    out.fileUrl = m.fileUrl;
    out.fileName = m.fileName;
    out.fileSize = m.fileSize;
  }
  out.isEncrypted = m.isEncrypted;
  out.contentType = m.contentType;
  out.senderId = m.senderId;
  out.receiverId = m.receiverId;
  if (!m.senderJid.empty()) out.senderJid = m.senderJid;
  if (!m.receiverJid.empty()) out.receiverJid = m.receiverJid;
  out.senderDisplayName = m.senderName;
  if (!m.receiverName.empty()) out.receiverDisplayName = m.receiverName;
  out.messageTimeStamp = std::to_string(m.timeStamp);
  return out;
}

JMPPTDataProtocol* roomData() {
  return static_cast<JMPPTDataProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmPTData());
}

// The kinds of tip the window raises on the room's main television (the notification bar). Each kind
// keeps its own place on the bar, a newer tip of a kind taking the older one's, except the tall one.
// The room's own trouble draws the warning icon: its network (0), its computer (1), and a change the
// host made to it or asks of it (2).
constexpr int32_t kTipNetworkWarning = 0;
constexpr int32_t kTipHighCpu = 1;
constexpr int32_t kTipHostRequest = 2;
// The meeting's people draw the information icon.
constexpr int32_t kTipChatMessage = 3;
constexpr int32_t kTipParticipantJoined = 4;
// Good news for the room draws the success icon.
constexpr int32_t kTipBecameHost = 11;
// Someone waiting to be let in: the tall tip, one per person (the bar keeps the latest three).
constexpr int32_t kTipWaitingToJoin = 14;

// Raises a tip on the room's screens, as the meeting window's pop-up request; a hint is a dimmed line
// under the message (what to do about it).
void postTip(const std::string& name, const std::string& message, int32_t type, const std::string& hint) {
  platform::Dictionary info;
  info[kParam_ConfPoppingUpTipName] = platform::Value(name);
  info[kParam_ConfPoppingUpTipMessage] = platform::Value(message);
  if (!hint.empty()) info[kParam_ConfPoppingUpTipMessageTipMsg] = platform::Value(hint);
  info[kParam_ConfPoppingUpTipType] = platform::Value(static_cast<int64_t>(type));
  platform::NotificationCenter::defaultCenter().post(kNoti_ConfPoppingUpTipRequest, nullptr, std::move(info));
}

// A tip of the normal height: its name and its message fill the panel, which has no room for a hint
// line (one would be drawn over the message and the name).
void raiseTip(const std::string& name, const std::string& message, int32_t type) { postTip(name, message, type, ""); }

// The tall tip, whose panel keeps room for the hint under the message.
void raiseTallTip(const std::string& name, const std::string& message, const std::string& hint) {
  postTip(name, message, kTipWaitingToJoin, hint);
}

// The leave reason the conference tells the shell for the meeting's exit reason (0: none of its own).
int64_t leaveReasonFor(int32_t exitReason) {
  switch (exitReason) {
    case MeetingModel::kExitRemovedByHost:
      return room::kConfLeaveExpelled;
    case MeetingModel::kExitEndedByHost:
      return room::kConfLeaveEndedByHost;
    case MeetingModel::kExitJoinBeforeHostTimeout:
      return room::kConfLeaveNoHost;
    case MeetingModel::kExitFreeTimeout:
      return room::kConfLeaveFreeMeetingEnd;
    case MeetingModel::kExitHostStartedAnotherMeeting:
      return room::kConfLeaveAnotherMeeting;
    case MeetingModel::kExitNoAttendee:
      return room::kConfLeaveNoAttendee;
    default:
      return 0;
  }
}

// The meeting's exit reasons are the conference's end reasons.
static_assert(MeetingModel::kExitRemovedByHost == engine::sim::SimEngine::kConferenceRemovedByHost &&
              MeetingModel::kExitEndedByHost == engine::sim::SimEngine::kConferenceEndedByHost &&
              MeetingModel::kExitJoinBeforeHostTimeout == engine::sim::SimEngine::kConferenceJoinBeforeHostTimeout &&
              MeetingModel::kExitFreeTimeout == engine::sim::SimEngine::kConferenceFreeTimeout);

}  // namespace

MeetingWindow::MeetingWindow()
    : model_([this](const MeetingEvent& e) {
        noteLifeOfMeeting(e);
        report(e);
      }) {
  model_.setLeaveHook([this] { leaveThroughEngine(); });
  // The meeting service's own end reaches the room as the engine's end report, then the conference
  // closes; the meeting runs on until then.
  model_.setServiceEndHook([this](int32_t reason) { return engine_ && engine_->endMeetingForRoom(reason); });
  // A phone the room is still calling out to is about to join: the room is not alone for long.
  model_.setSomeoneComingHook([] {
    JMPPTDataProtocol* data = roomData();
    return data && data->hasPendingPSTNCall();
  });
}

MeetingWindow::~MeetingWindow() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (engine_) engine_->setConferenceFollower(nullptr);
  if (engine_) engine_->video().setCaptureCardFollower(nullptr);
  if (engine_) engine_->setHostNoticeFollower(nullptr);
  if (engine_) engine_->setCallOutFollower(nullptr);
  if (engine_) engine_->setWebinarRoleFollower(nullptr);
  if (engine_) engine_->conference().setMeeting(nullptr);
}

void MeetingWindow::registerWithBridge() {
  auto* bridge = JMUIInterfaceBridge::sharedInstance();
  bridge->setJmRCCommonAction(static_cast<JMRCCommonActionProtocol*>(this));
  bridge->setJmpMTData(static_cast<JMPMTDataProtocol*>(this));
  registered_ = true;
  // The in-meeting actions are the ready meeting's: a meeting still joining has none to take.
  if (model_.running()) offerMeetingActions(true);
}

void MeetingWindow::unregisterFromBridge() {
  auto* bridge = JMUIInterfaceBridge::sharedInstance();
  if (bridge->jmRCCommonAction() == static_cast<JMRCCommonActionProtocol*>(this)) bridge->setJmRCCommonAction(nullptr);
  offerMeetingActions(false);
  if (bridge->jmpMTData() == static_cast<JMPMTDataProtocol*>(this)) bridge->setJmpMTData(nullptr);
  registered_ = false;
}

void MeetingWindow::offerMeetingActions(bool offer) {
  auto* bridge = JMUIInterfaceBridge::sharedInstance();
  auto* mine = static_cast<JMPRCConfActionProtocol*>(this);
  if (offer && registered_) {
    bridge->setJmpRCConfAction(mine);
  } else if (!offer && bridge->jmpRCConfAction() == mine) {
    bridge->setJmpRCConfAction(nullptr);
  }
}

// --- Following the conference ---

void MeetingWindow::follow(engine::sim::SimEngine& engine) {
  engine_ = &engine;
  engine.setConferenceFollower([this](int64_t number) {
    if (number == 0) {
      if (std::exchange(conferenceWasReady_, false)) {
        conferenceLeft(engine_->conferenceEndReason());
      } else {
        joiningConferenceClosed();
      }
      return conferenceClosed();
    }
    conferenceWasReady_ = true;
    const auto& meetings = engine_->scenario().meetings;
    auto it = std::find_if(meetings.begin(), meetings.end(), [&](const auto& m) { return m.number == number; });
    dialIn_ = engine_->scenario().telephony.callInNumber;
    tollFree_ = engine_->scenario().telephony.tollFreeNumber;
    callInCountries_ = engine_->scenario().telephony.callInCountries;
    // The room is in the meeting under its short name, as the room gives it.
    std::optional<std::string> name;
    if (JMPPTDataProtocol* data = roomData()) name = data->abbreviatedRoomName();
    conferenceReady(it == meetings.end() ? nullptr : &*it, number,
                    name && !name->empty() ? *name : engine_->scenario().shortName());
  });
  engine.video().setCaptureCardFollower([this](bool ready, bool atStart) {
    if (atStart) {
      captureCardThereAtStart();
    } else {
      captureCardDataChanged(ready);
    }
    receiverOrCaptureCardChanged();
  });
  engine.setCallOutFollower([this](const std::string& number) { phoneJoined(number); });
  engine.setWebinarRoleFollower([this](int32_t result) { webinarRoleChanged(result); });
  // The conference's host-control commands act on this window's meeting.
  engine.conference().setMeeting(&model_);
  // The room asks the conference to leave at once (a kick-out, an instant meeting replacing this one).
  auto& center = platform::NotificationCenter::defaultCenter();
  // A controller switches the room's top banner on or off during the meeting: the main television's
  // tiles move below it, or back up to the margin.
  center.removeObserver(this, kNoti_Switch_Topbanner_in_meeting);
  center.addObserver(this, kNoti_Switch_Topbanner_in_meeting,
                     [this](const platform::Notification&) { videoViews_.followTopBanner(); });
  center.removeObserver(this, kNoti_PTForceToLeaveCurConf);
  center.addObserver(this, kNoti_PTForceToLeaveCurConf, [this](const platform::Notification&) {
    if (forcedLeaveSeconds_ > 0 && model_.running()) {
      // A meeting whose window says goodbye first: the room stays in it until the leave is done, and
      // a second request meanwhile finds the goodbye under way.
      if (forcedLeave_.active()) return;
      WINDOW_LOG << "asked to leave the conference: leaving in " << forcedLeaveSeconds_ << " s";
      forcedLeave_ = platform::mainQueue().scheduleAfter(std::chrono::seconds(forcedLeaveSeconds_), [this] {
        WINDOW_LOG << "leaving the conference as asked";
        onRemoteRequestLeaveMeeting(false);
      });
      return;
    }
    WINDOW_LOG << "asked to leave the conference at once";
    onRemoteRequestLeaveMeeting(false);
  });
  observeConferenceLife();
  engine.setHostNoticeFollower([this](const engine::sim::ScenarioEvent& e) {
    if (e.type == "shareReceiver") {
      if (shareReceiverEvent(e)) receiverOrCaptureCardChanged();
    } else if (e.type == "sharingCode") {
      takeNewDirectPresentationCode(e.newSharingCode);
    } else {
      postHostNotice(e);
    }
  });
}

// --- The screen-share receiver ---

// No client ever connects to the stand-in's receiver; its state is what the room asked for.
void MeetingWindow::enableDiraZar(bool enable) {
  WINDOW_LOG << "screen-share receiver " << (enable ? "on" : "off");
  if (!enable) dropReceiverClient();
  if (enable && !receiverEnabled_) {
    drawReceiverCode();
    // The receiver registers with the service under the room's sharing token, without which a device
    // sharing directly cannot find it (screen mirroring on the local network needs none), and takes
    // only encrypted shares while the room's direct-share encryption option is on. Neither is logged
    // beyond whether it is there.
    JMPPTDataProtocol* data = roomData();
    const std::optional<Kit::CSensitiveString> token = data ? data->getDirazarShareToken() : std::nullopt;
    receiverHasShareToken_ = !data || (token && !token->empty());
    receiverEncryptsShares_ = data && data->isDirectShareEncryptOptionEnabled();
    WINDOW_LOG << "screen-share receiver starts " << (receiverHasShareToken_ ? "with" : "without")
               << " a sharing token, " << (receiverEncryptsShares_ ? "encrypted shares only" : "any share");
  }
  receiverEnabled_ = enable;
}

// The receiver shows a fresh four-digit code for the next device to type; it is never logged.
void MeetingWindow::drawReceiverCode() {
  if (receiverCodeSeed_ == 0) receiverCodeSeed_ = std::random_device{}() | 1u;
  receiverCodeSeed_ = receiverCodeSeed_ * 1664525u + 1013904223u;
  receiverCode_ = std::to_string(1000 + (receiverCodeSeed_ >> 8) % 9000);
}

std::optional<std::string> MeetingWindow::getDiraZarName() {
  if (!receiverEnabled_) return std::nullopt;
  // The receiver announces itself under the room's short name.
  if (JMPPTDataProtocol* data = roomData()) {
    if (auto name = data->abbreviatedRoomName(); name && !name->empty()) return name;
  }
  if (engine_) return engine_->scenario().shortName();
  return std::nullopt;
}

std::optional<std::string> MeetingWindow::getDiraZarWifiName() {
  if (!receiverEnabled_ || !engine_ || engine_->scenario().wifiName.empty()) return std::nullopt;
  return engine_->scenario().wifiName;
}

std::optional<std::string> MeetingWindow::getDiraZarPassword() {
  if (!receiverEnabled_) return std::nullopt;
  return receiverCode_;
}

// A receiver turned off, or whose sharing the room stops, lets its device go: the room hears that its
// share ended and it left.
void MeetingWindow::dropReceiverClient() {
  if (!receiverClient_ || !receiverEnabled_) return;
  engine::sim::ScenarioEvent leave;
  leave.receiverAction = "disconnect";
  if (shareReceiverEvent(leave)) receiverOrCaptureCardChanged();
}

void MeetingWindow::shareRoomCamera(const std::string& deviceId) {
  if (engine_) {
    std::vector<MediaDevice> cameras;
    engine_->video().GetCameraList(cameras);
    const bool known =
        std::any_of(cameras.begin(), cameras.end(), [&](const auto& c) { return c.deviceId == deviceId; });
    if (!known) {
      WINDOW_LOG << "no camera " << platform::printableText(deviceId) << " to share: refused";
      return;
    }
  }
  model_.shareCamera(true, deviceId);
}

void MeetingWindow::publishAirPlay(bool publish) {
  WINDOW_LOG << "screen-share receiver " << (publish ? "published" : "not published");
  receiverPublished_ = publish;
}

// The room stops the receiver's screen sharing (a booked meeting starts by itself, another sign-in
// took the room): as a real receiver ends the session, the device's share ends and the device goes.
void MeetingWindow::stopAirPlay() {
  WINDOW_LOG << "screen sharing stopped";
  dropReceiverClient();
}

void MeetingWindow::onDovaLogoutFinished() {
  WINDOW_LOG << "signed out: screen-share receiver off";
  dropReceiverClient();
  receiverEnabled_ = false;
  receiverPublished_ = false;
}

void MeetingWindow::onDirectShareEncryptWebOptionChanged(bool encrypt) {
  WINDOW_LOG << "direct-share encryption " << (encrypt ? "on" : "off")
             << (receiverEnabled_ ? ": the receiver takes the new rule" : "");
  if (receiverEnabled_) receiverEncryptsShares_ = encrypt;
}

void MeetingWindow::updateCustomHdmi() {
  MeetingOverlay overlay = videoViews_.overlay();
  JMPPTDataProtocol* data = roomData();
  overlay.hdmiText = data ? data->getCustomHDMIText().value_or("") : std::string();
  WINDOW_LOG << "the text on the HDMI cable changed";
  videoViews_.setOverlay(std::move(overlay));
}

// The key secures the receiver's shares: kept, never written out.
void MeetingWindow::updateSecurityKey(const Kit::CSensitiveString& code, const Kit::CSensitiveString& chars) {
  securityKeyCode_ = code;
  securityKeyCharacters_ = chars;
  ++securityKeyUpdates_;
  WINDOW_LOG << "the share security key changed";
}

// A device at the receiver. While the room keeps the receiver off, nothing can reach it.
bool MeetingWindow::shareReceiverEvent(const engine::sim::ScenarioEvent& event) {
  const std::string& action = event.receiverAction;
  JMPPTDataProtocol* data = roomData();
  if (!receiverEnabled_ || !data) {
    WINDOW_LOG << "screen-share receiver is off: " << action << " refused";
    return false;
  }
  if (action == "connect") {
    if (receiverClient_) return false;
    if (event.deviceKind != "airplay" && !receiverHasShareToken_) {
      WINDOW_LOG << "the screen-share receiver has no sharing token: a direct share cannot reach it";
      return false;
    }
    if (event.deviceKind != "airplay" && receiverEncryptsShares_ && !event.encrypted) {
      WINDOW_LOG << "the screen-share receiver takes encrypted shares only: an unencrypted device is refused";
      return false;
    }
    receiverClient_ = true;
    receiverClientKind_ = event.deviceKind == "airplay" ? kReceiverMirroring : kReceiverDirect;
    WINDOW_LOG << "a device connected to the screen-share receiver, kind " << receiverClientKind_;
    data->onDirazarConnected();
    return true;
  }
  if (action == "present") {
    // A device presents with the room's sharing code: the room starts a meeting for it.
    WINDOW_LOG << "a device presents directly to the room";
    data->onDirectPresentationDataReady();
    return true;
  }
  if (!receiverClient_) {
    WINDOW_LOG << "no device at the screen-share receiver: " << action << " refused";
    return false;
  }
  if (action == "share") {
    if (receiverShareKind_ != 0) return false;
    receiverShareKind_ = event.deviceKind == "airplay" ? kShareKindMirroring : kShareKindDirect;
    WINDOW_LOG << "a device shares its screen to the room, kind " << receiverShareKind_;
    data->onSharingStart(receiverShareKind_);
    data->onLocalShareStart();
    data->notifyLocalShareStatus(true);
    // In a meeting the room shares the device's screen into it.
    if (model_.running() && !model_.amISharing()) model_.shareFromRoom(true);
    return true;
  }
  // "stopShare" and "disconnect": a share ends with either.
  if (receiverShareKind_ != 0) {
    WINDOW_LOG << "the device's share to the room ended";
    data->onSharingEnd(std::exchange(receiverShareKind_, 0));
    data->onLocalShareStop();
    data->notifyLocalShareStatus(false);
    if (model_.running() && model_.amISharing() && !model_.isSharingCamera() && !sharingCaptureCard_) {
      model_.shareFromRoom(false);
    }
  } else if (action == "stopShare") {
    return false;
  }
  if (action == "disconnect") {
    receiverClient_ = false;
    receiverClientKind_ = 0;
    // The next device gets a code of its own.
    drawReceiverCode();
    WINDOW_LOG << "the device left the screen-share receiver";
    data->onDirazarDisconnected();
  }
  return true;
}

void MeetingWindow::meetingStartedByDirectPresentation() {
  WINDOW_LOG << "the room starts its meeting for a device presenting directly";
  startedByDirectPresentation_ = true;
}

// --- What the room's usage log hears of the meeting ---

int32_t MeetingWindow::wallViewStyle() const {
  if (model_.isShowingShareContentOnly()) return kStyleShareOnly;
  if (model_.isInWallView()) return kStyleGallery;
  return model_.isFloatingStrip() ? kStyleThumbnail : kStyleSpeaker;
}

void MeetingWindow::reportSharingAndLayout(const MeetingEvent& e) {
  JMPPTDataProtocol* data = roomData();
  switch (e.change) {
    case MeetingChange::kConfReady:
      // The layout the meeting starts with is no change.
      wallViewStyleReported_ = wallViewStyle();
      return;
    case MeetingChange::kWallView: {
      const int32_t style = wallViewStyle();
      if (style == wallViewStyleReported_) return;
      wallViewStyleReported_ = style;
      if (data) data->onWallViewStyleUpdate(style);
      return;
    }
    case MeetingChange::kSharing:
    case MeetingChange::kShareCamera:
      // Another share took over from the room's (one share at a time), or the room's ended.
      if (sharingCaptureCard_ && (!model_.amISharing() || model_.isSharingCamera())) captureCardShareEnded();
      if (model_.isSharingCamera() == cameraShareReported_) return;
      cameraShareReported_ = model_.isSharingCamera();
      if (!data) return;
      return cameraShareReported_ ? data->onSharingStart(kShareKindCamera) : data->onSharingEnd(kShareKindCamera);
    default:
      return;
  }
}

// A meeting that ends ends the room's camera share with it.
void MeetingWindow::endReportedShares() {
  if (!std::exchange(cameraShareReported_, false)) return;
  if (JMPPTDataProtocol* data = roomData()) data->onSharingEnd(kShareKindCamera);
}

// --- The meeting's audio ---

void MeetingWindow::leaveAudioSession() {
  WINDOW_LOG << "meeting audio on hold";
  audioOnHold_ = true;
}

void MeetingWindow::joinAudioSession() {
  WINDOW_LOG << "meeting audio back";
  audioOnHold_ = false;
}

bool MeetingWindow::existsPureCallInUsers() {
  if (!model_.running()) return false;
  const auto& people = model_.participants();
  return std::any_of(people.begin(), people.end(), [](const MeetingParticipant& p) { return p.isPureCallInUser; });
}

// --- The HDMI capture card ---

void MeetingWindow::captureCardDataChanged(bool ready) {
  LOG_INFO_LINE << "[MeetingWindow captureCardDataChanged], ready = " << (ready ? 1 : 0)
                << ", watching = " << (watchingCaptureCard_ ? 1 : 0);
  if (!watchingCaptureCard_) return;
  captureCardDataReady_ = ready;
  // A share of the card's input ends with the input.
  if (!ready && sharingCaptureCard_) {
    if (model_.running() && model_.amISharing() && !model_.isSharingCamera()) model_.shareFromRoom(false);
    captureCardShareEnded();
  }
  if (ready) {
    shareLaptopIntoItsOwnMeeting();
  } else {
    endLaptopsOwnMeeting();
  }
  JMPPTDataProtocol* data = roomData();
  if (!data) return;
  // Asked before the report, which changes the state the answer compares with.
  const bool start = data->needsStartLocalPresentation4AutoHdmi(ready);
  data->onBlackMagicDataReady(ready);
  if (data->shouldStopMonitoringCaptureCard()) {
    LOG_INFO_LINE << "[MeetingWindow captureCardDataChanged], the input keeps flapping: no longer watched";
    watchingCaptureCard_ = false;
    return;
  }
  if (start && !model_.running()) data->startLocalPresentation4AutoHdmi();
}

// The card's input did not become ready, it was ready all along: the window knows it (the card is
// connected, its input can be shared), but there is no change for the room's capture monitor to hear,
// so the room starts no presentation for it; one starts when a laptop is next plugged in.
void MeetingWindow::captureCardThereAtStart() {
  LOG_INFO_LINE << "[MeetingWindow captureCardThereAtStart], watching = " << (watchingCaptureCard_ ? 1 : 0);
  if (watchingCaptureCard_) captureCardDataReady_ = true;
}

void MeetingWindow::conferenceReady(const engine::sim::ScenarioMeeting* meeting, int64_t number,
                                    const std::string& roomName) {
  meetingId_ = meeting && !meeting->meetingId.empty() ? meeting->meetingId : "sim-meeting-" + std::to_string(number);
  passwordAsked_ = false;
  shareInstruction_ = 0;
  joining_ = false;
  // The window is ready: the room's in-meeting requests reach it from now until the meeting is over.
  offerMeetingActions(true);
  // The room's choice to enter meetings muted or with its video off, kept by the engine, and the
  // meeting item's wish that its host start without video (a laptop share's).
  if (engine_) {
    IMXPTMeetingHelper* meetings = engine_->GetMeetingHelper();
    IMXMeetingItem* item = meetings ? meetings->GetMeetingItemByNO(number) : nullptr;
    model_.setJoinPreferences(engine_->audio().GetMuteConfInitialSelfAudio(0),
                              engine_->video().GetMuteConfInitialSelfVideo(0), item && item->IsHostVideoOff());
  }
  model_.begin(meeting, number, roomName);
  scriptedLeaveReason_ = meeting ? meeting->leaveReason : std::nullopt;
  forcedLeaveSeconds_ = meeting ? meeting->forcedLeaveSeconds : 0;
  applyRoomPreferences();
  comeToTheFront();
}

void MeetingWindow::comeToTheFront() {
  // The meeting takes the front as it starts, as its own application would: the room's application
  // stops being the active one for that moment, which hides its windows that hide on deactivation
  // (the About box must not stay over the meeting), and its televisions take the front again at once.
  appkit::Application& app = appkit::Application::shared();
  const bool wasActive = app.isActive();
  app.setActive(false);
  if (wasActive) app.activateIgnoringOtherApps();
}

void MeetingWindow::conferenceLeft(int32_t endReason) {
  forcedLeave_.cancel();
  endReportedShares();
  captureCardShareEnded();
  const bool wasRunning = model_.running();
  model_.end(endReason);
  if (wasRunning) releaseAudioDevices();
  if (wasRunning) meetingOverOnRoom();
  audioOnHold_ = false;
  meetingType_ = 0;
  // The instructions go with the meeting.
  shareInstruction_ = 0;
  reportShareInstructionChange();
  passwordAsked_ = false;
  offerMeetingActions(false);
}

void MeetingWindow::leaveThroughEngine() {
  if (engine_) engine_->leaveMeeting();
}

// --- The conference's life ---

void MeetingWindow::observeConferenceLife() {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.removeObserver(this, kNoti_PTAskConfToLeaveBeforeTerm);
  center.removeObserver(this, kNoti_StopPreLoadingConference);
  center.removeObserver(this, kNoti_PTNotifyConferenceProcessID);
  center.removeObserver(this, kNoti_PTReplyMBConfStatus);
  // The room's answer to the host's question whether it can join a meeting now (the host asks before
  // a join a person starts at its windows; a scenario's host notice plays the question).
  center.addObserver(this, kNoti_PTReplyMBConfStatus, [](const platform::Notification& n) {
    const bool canJoin = platform::valueFor(n.userInfo, kParam_PTReplyMBConfStatus).asBool();
    WINDOW_LOG << "the room answers that it " << (canJoin ? "can" : "cannot") << " join a meeting now";
  });
  // The room tells the conference its process once a meeting runs; the stand-in's conference lives in
  // the host's own process, so it only notes which process the room says it is.
  center.addObserver(this, kNoti_PTNotifyConferenceProcessID, [](const platform::Notification& n) {
    WINDOW_LOG << "the room's process is "
               << platform::valueFor(n.userInfo, kParam_PTNotifyConferenceProcessID).asInt();
  });
  center.addObserver(this, kNoti_PTAskConfToLeaveBeforeTerm, [this](const platform::Notification& n) {
    leaveBeforeHostQuits(platform::valueFor(n.userInfo, kParam_PTAskConfForLeaveNeedConfirm).asBool());
  });
  center.addObserver(this, kNoti_StopPreLoadingConference, [this](const platform::Notification&) {
    WINDOW_LOG << "no fresh conference after this one: the room quits";
    preloading_ = false;
    preload_.cancel();
  });
}

// Why the conference will have left, and what the touch screen shows while the room waits.
void MeetingWindow::noteLifeOfMeeting(const MeetingEvent& e) {
  auto& center = platform::NotificationCenter::defaultCenter();
  switch (e.change) {
    case MeetingChange::kExit:
      leaveReason_ = leaveReasonFor(e.value);
      return;
    case MeetingChange::kWaitingForHost:
      center.post(e.flag ? kNoti_Host_Not_Join : kNoti_Host_Join);
      return;
    case MeetingChange::kNeedPassword:
      if (e.flag) center.post(kNoti_Meeting_Request_Password);
      return;
    default:
      return;
  }
}

void MeetingWindow::conferenceClosed() {
  const int64_t reason = quitting_              ? room::kConfLeaveQuit
                         : scriptedLeaveReason_ ? int64_t{*scriptedLeaveReason_}
                         : leaveReason_         ? leaveReason_
                                                : room::kConfLeaveUpdateStatus;
  leaveReason_ = 0;
  scriptedLeaveReason_.reset();
  WINDOW_LOG << "the conference closed, leave reason " << reason;
  auto& center = platform::NotificationCenter::defaultCenter();
  center.post(kNoti_ConfLeavingReasonForPT, nullptr, {{room::kConfLeaveReasonKey, platform::Value(reason)}});
  // The room's work still pending on the conference's objects goes with them.
  if (JMPPTDataProtocol* data = roomData()) data->onConfObjectsWillDestroy();
  center.post(kNoti_ConferenceObjectWillDestroy);
  // The conference window goes with it (the stand-in's is drawn into the room's own windows, so the
  // fresh one has no window of its own either).
  center.post(kNoti_ConfWindowHandleChanged);
  preload_.cancel();
  if (!preloading_) return;
  // The host makes the next conference's object at once, so the room can join again right away, and
  // its window a moment later.
  center.post(kNoti_ConferenceObjectDidCreate);
  preload_ = platform::mainQueue().scheduleAfter(kPreloadDelay, [this] { preloadConference(); });
}

void MeetingWindow::joiningConferenceClosed() {
  WINDOW_LOG << "the conference closed before it was ready";
  joining_ = false;
  if (JMPRemoteControlMTNotifyProtocol* notify = JRMeetingWindowBridge::meetingNotify()) {
    notify->notifyExitMeeting(MeetingModel::kExitLeft);
  }
}

void MeetingWindow::preloadConference() {
  if (!preloading_) return;
  WINDOW_LOG << "a fresh conference is ready for the next meeting";
  platform::NotificationCenter::defaultCenter().post(kNoti_ConferenceUIDidCreate);
}

// Nobody sits at the stand-in's meeting window to confirm: the host quits because its operator
// asked it to, so the conference leaves at once.
void MeetingWindow::leaveBeforeHostQuits(bool needConfirm) {
  WINDOW_LOG << "asked to leave before the host quits, needConfirm = " << needConfirm;
  if (quitting_) return;
  quitting_ = true;
  if (model_.running()) {
    model_.leaveMeeting(false);
    if (!engine_) conferenceClosed();
  } else if (engine_ && engine_->record().callStatus != 0) {
    engine_->leaveMeeting();
  } else {
    // No meeting: the conference waiting for the next one goes with the host.
    conferenceClosed();
  }
}

void MeetingWindow::readScreenRenderOptions(JMPPTDataProtocol& data) {
  renderOptions_ = data.getWebScreenRenderOptions();
  WINDOW_LOG << "screen-render options: " << (renderOptions_ ? renderOptions_->renderOptionItems.size() : 0)
             << " rules, mirrored " << (renderOptions_ && (renderOptions_->bitOptions & 1) ? 1 : 0);
}

// The room applied another profile while the meeting runs: the meeting follows its screen-render
// options from now on, not only the next meeting.
void MeetingWindow::notifyUpdateScreenPolicy() {
  if (!model_.running()) return;
  if (JMPPTDataProtocol* data = roomData()) readScreenRenderOptions(*data);
}

// What the room's own screens show of a change: the you-are-muted alert while the room's audio is
// muted, and a tip for a new chat message (while the room shows chat notifications) or someone
// joining.
void MeetingWindow::showOnRoomScreens(const MeetingEvent& e) {
  reportSharingAndLayout(e);
  switch (e.change) {
    // The meeting's video is handed over before the room hears that the meeting is ready, so that
    // the room knows then that the main television has meeting content.
    case MeetingChange::kConfReady:
      if (JMPPTDataProtocol* data = roomData()) {
        // The room's choice of sharing for video, and its screen-render options (the portal may
        // set them for the room's profile).
        optimizeVideoSharing_ = data->isOptimized4VideoSharing();
        readScreenRenderOptions(*data);
      }
      placeOnMainVideoScreen();
      showMeetingControls();
      postVideoViews();
      coverRoomInfo(true);
      return;
    case MeetingChange::kExit:
      rejoiningInNewRole_ = false;
      viewsBehindDisplays_ = false;
      videoViews_.remove();
      coverRoomInfo(false);
      return;
    case MeetingChange::kMyAudio:
      if (const MeetingParticipant* me = model_.me()) {
        JMPPTDataProtocol* data = roomData();
        // Shown (again, for the audio's kind) while muted; taken away only when it shows.
        if (data && (me->isMuted || data->isShowingUserMutedAlert())) {
          data->showUserMutedAlert(me->isMuted, me->audioType == 0);
        }
      }
      return;
    case MeetingChange::kMyVideo: {
      // The host stopped the room's video: a controller that can tell the people so does; with one
      // that cannot, the room's television is the only place they learn why their video went.
      JMPPTDataProtocol* data = roomData();
      if (!e.flag || !data || data->doesJRCSupportMuteVideoByOther()) return;
      WINDOW_LOG << "the host stopped the room's video: told on the television";
      raiseTip("The host", "stopped the room's video", kTipHostRequest);
      return;
    }
    case MeetingChange::kChat: {
      if (!e.flag) return;
      // The room keeps chat off its television only while its controller shows the meeting's chat;
      // otherwise the television is the only place its people read it.
      JMPPTDataProtocol* data = roomData();
      const bool controllerShowsChat = !data || data->doesJRCSupportMeetingViewChat();
      if (!model_.showsChatNotification() && controllerShowsChat) return;
      for (const auto& m : model_.reportedChat()) {
        if (!m.isSelfSend) raiseTip(m.senderName, m.content.empty() ? m.fileName : m.content, kTipChatMessage);
      }
      return;
    }
    case MeetingChange::kUserChanged: {
      if (e.value != 0 || e.userId == MeetingModel::kRoomUserId || e.userName.empty()) return;
      // Someone who comes into the waiting room waits for the host (or a co-host) to let them in: a
      // room that can do so is told who waits, each on a panel of their own.
      const MeetingParticipant* p = model_.participant(e.userId);
      const MeetingParticipant* me = model_.me();
      if (p && p->isInSilentMode) {
        if (me && (me->isHost || me->isCoHost)) {
          raiseTallTip(e.userName, "is waiting in the waiting room", "Admit them from the room's controller");
        }
        return;
      }
      raiseTip(e.userName, "joined the meeting", kTipParticipantJoined);
      return;
    }
    case MeetingChange::kHostChanged:
      if (e.userId == MeetingModel::kRoomUserId) raiseTip("The room", "is now the meeting's host", kTipBecameHost);
      return;
    case MeetingChange::kHostAsksUnmuteAudio:
      raiseTip("The host", "asks the room to unmute", kTipHostRequest);
      return;
    case MeetingChange::kWindowTip: {
      // A tip the window gives as it is: a name may be missing or empty, the type any number, no number or none.
      const MeetingModel::WindowTip& tip = model_.windowTip();
      platform::Dictionary info;
      if (tip.name) info[kParam_ConfPoppingUpTipName] = platform::Value(*tip.name);
      info[kParam_ConfPoppingUpTipMessage] = platform::Value(tip.message);
      if (!tip.hint.empty()) info[kParam_ConfPoppingUpTipMessageTipMsg] = platform::Value(tip.hint);
      if (tip.type) info[kParam_ConfPoppingUpTipType] = platform::Value(static_cast<int64_t>(*tip.type));
      if (tip.typeText) info[kParam_ConfPoppingUpTipType] = platform::Value(*tip.typeText);
      WINDOW_LOG << "a tip of the window's own, type "
                 << (tip.type ? std::to_string(*tip.type) : tip.typeText ? "not a number" : "none");
      platform::NotificationCenter::defaultCenter().post(kNoti_ConfPoppingUpTipRequest, nullptr, std::move(info));
      return;
    }
    case MeetingChange::kNetworkWarning:
      raiseTip("Network", "The room's connection is poor: video and audio may stall", kTipNetworkWarning);
      return;
    case MeetingChange::kHighCpu:
      raiseTip("Computer", "The room's computer is overloaded: video may stall", kTipHighCpu);
      return;
    default:
      return;
  }
}

void MeetingWindow::postVideoViews() {
  videoViews_.setMaxViews(engine_ ? engine_->scenario().video.viewCount : std::nullopt);
  videoViews_.post();
}

// Ready (first, or again after a reconnect), then the meeting's audio joins and its room-system
// link comes up.
void MeetingWindow::reportConfReady(JMPRemoteControlMTNotifyProtocol& notify) {
  // The meeting's audio starts on hold while the room phone has a call, before it would come on.
  holdAudioForRoomPhone();
  notify.notifyOnConfReady();
  // The room shows its top banner as it hears that the meeting is ready: the tiles go below it.
  videoViews_.followTopBanner();
  if (JMPRemoteControlMTNotifyProtocol* again = JRMeetingWindowBridge::meetingNotify()) {
    again->notifyOnConfAudioReady();
    again->notifyConfH323DeviceReady();
  }
  askForVirtualAudioDevice();
}

// A shared screen's sound reaches the meeting through the computer's virtual audio device; while it
// is not installed, the window asks the room to have its daemon install it, once per meeting.
void MeetingWindow::askForVirtualAudioDevice() {
  if (!engine_ || engine_->scenario().audio.virtualDeviceInstalled) return;
  JMPRemoteControlMTNotifyProtocol* notify = JRMeetingWindowBridge::meetingNotify();
  if (!notify) return;
  const bool asked = notify->notifyInstallAudioDeviceByDaemon();
  WINDOW_LOG << "the virtual audio device is missing: the room " << (asked ? "has it installed" : "cannot install it");
}

// Every change of the meeting, as the room's in-meeting notifications.
void MeetingWindow::report(const MeetingEvent& e) {
  showOnRoomScreens(e);
  noteRoomState(e);
  JMPRemoteControlMTNotifyProtocol* notify = JRMeetingWindowBridge::meetingNotify();
  if (!notify) return;
  if (collectUserChange(e)) return;
  reportWindowNotices(e, *notify);
  notify = JRMeetingWindowBridge::meetingNotify();
  if (!notify) return;
  switch (e.change) {
    case MeetingChange::kConfReady:
      return reportConfReady(*notify);
    case MeetingChange::kExit:
      notify->notifyExitMeeting(e.value);
      // The meeting ended (or was left) while it rejoined by itself: no rejoin runs any more, and the
      // room must not wait for one that will never be ready.
      if (std::exchange(rejoiningAfterDrop_, false)) {
        if (JMPRemoteControlMTNotifyProtocol* again = JRMeetingWindowBridge::meetingNotify()) {
          WINDOW_LOG << "the meeting ended while it rejoined: no rejoin runs any more";
          again->notifyHasAutoReconnectingMeeting(false);
        }
      }
      return;
    case MeetingChange::kMyAudio:
      return notify->notifyUpdateMyAudio();
    case MeetingChange::kMyVideo:
      return notify->notifyUpdateMyVideo();
    case MeetingChange::kUserAudio:
      return notify->notifyMuteUserAudio(e.userId);
    case MeetingChange::kUserVideo:
      return notify->notifyMuteUserVideo(e.userId);
    case MeetingChange::kUserChanged:
      return notify->notifyUserChanged(e.userId, e.userName, e.value);
    case MeetingChange::kBatchUserChanged: {
      std::vector<JMPUserChange> changes;
      for (const auto& c : model_.reportedBatch()) changes.push_back(JMPUserChange{c.userId, c.action});
      return notify->notifyBatchUserChanged(changes);
    }
    case MeetingChange::kHostChanged:
      return notify->notifyHostChanged(e.userId);
    case MeetingChange::kLock:
      return notify->notifyLockMeeting(e.flag);
    case MeetingChange::kAllowRecording:
      if (const MeetingParticipant* p = model_.participant(e.userId)) {
        notify->notifyAllowRecordingStatus(e.userId, p->canRecord, p->isRecording, !p->localRecordingEnabled);
      }
      return;
    case MeetingChange::kNeedPassword:
      return notify->notifyNeedConfPassword(e.flag, e.flag2);
    case MeetingChange::kWaitingForHost:
      if (JMPPTDataProtocol* data = roomData()) data->showWaitingPrompt(kPromptWaitingForHost, e.flag);
      return notify->notifyJBHWaitingHost(e.flag);
    case MeetingChange::kInWaitingRoom:
      if (JMPPTDataProtocol* data = roomData()) data->showWaitingPrompt(kPromptWaitingRoom, e.flag);
      return notify->notifyInSilentMode(e.flag);
    case MeetingChange::kPageVideos:
      return e.flag ? notify->notifyPageUserVideos(model_.isFirstStripPage(), model_.isLastStripPage(), true)
                    : notify->notifyPageUserVideos(model_.isFirstGalleryPage(), model_.isLastGalleryPage(), false);
    case MeetingChange::kWallView:
      return notify->notifyWallViewStatusIfNeeded();
    case MeetingChange::kSharing: {
      const bool sending = model_.amISharing();
      const bool receiving = model_.isReceivingShare();
      return notify->notifySharingStatus(sending || receiving, sending, receiving, model_.isSharePaused());
    }
    case MeetingChange::kShareSources:
      return notify->notifyMeetingAllShareSources();
    case MeetingChange::kShareSetting:
      return notify->notifyMeetingShareSettingStatus();
    case MeetingChange::kScreenPin:
      return notify->notifyMeetingScreenStatusForPin();
    case MeetingChange::kShareCamera:
      return notify->notifyShareCameraStatusUpdate();
    case MeetingChange::kRecording: {
      const MeetingParticipant* me = model_.me();
      return notify->notifyConfRecordingStatus(model_.isRecording(), model_.amIRecording(), model_.isCloudRecording(),
                                               model_.isCloudRecordingConnecting(),
                                               me && (me->canRecord || me->isHost));
    }
    case MeetingChange::kRecordingConsent:
      // A controller's answer closes the prompt, and the room tells the controllers so as it answers.
      if (!e.flag && roomState_.consentAnsweredByController) return;
      return notify->notifyConfRecordingConsent(e.flag);
    case MeetingChange::kClosedCaption:
      return notify->notifyClosedCaptionUpdate();
    case MeetingChange::kSpotlight:
      return notify->notifySpotlightStatusIsLeadMode(e.flag, e.userId);
    case MeetingChange::kMuteOnEntry:
      return notify->notifyMuteOnEntryUpdate(e.flag);
    case MeetingChange::kWaitOnEntry:
      return notify->notifyEnableWaitingRoomOnEntryChanged(e.flag);
    case MeetingChange::kSelfUnmute:
      return notify->notifyMeetingCanAllowAttendeesUnmuteThemselvs(e.flag);
    case MeetingChange::kVerifyHostKey:
      return notify->notifyVerifyConfHostkey(static_cast<uint32_t>(e.value));
    case MeetingChange::kChat: {
      std::vector<JMPChatMessage> messages;
      for (const auto& m : model_.reportedChat()) messages.push_back(toBridgeMessage(m));
      return notify->notifyConfChatMessages(messages);
    }
    case MeetingChange::kChatDisplay:
      // Only the room changes the chat display, and the room tells its controllers itself.
      return;
    case MeetingChange::kAudioTroubleshooting:
      // The room tells the start and stop it asked for; the window tells the end it came to by itself.
      if (!e.flag) return;
      return notify->notifyConfAudioTroubleshooting(isAudioTroubleshootingRunning(), getAudioTroubleshootingDuration(),
                                                    getAudioTroubleshootingLeftTime());
    case MeetingChange::kHostAsksUnmuteAudio:
      return notify->notifyHostRequestUnmuteAudio(e.userId);
    case MeetingChange::kHostAsksStartVideo:
      return notify->notifyHostRequestUnmuteVideo(e.userId);
    case MeetingChange::kShowAudioParticipants:
      return notify->notifyShowAudioParticipants(e.flag);
    case MeetingChange::kFloatingVideo:
      return;  // the request's answer carries the new position and size
    case MeetingChange::kWindowTip:
      return;  // shown on the room's screens only
    case MeetingChange::kCameraControl:
      return notify->notifyUpdateRemoteCameraControlStatus(e.userId);
    case MeetingChange::kFarEndCamera:
      // A declined request leaves the room free to ask that far end again.
      if (e.value == 5) notify->notifyUpdateRemoteCameraControlStatus(e.userId);
      return;
    case MeetingChange::kNetworkWarning:
      return notify->notifyInternetConnectionWarning(e.value);
    case MeetingChange::kHighCpu:
      return notify->notifyHighCPUUsage();
    case MeetingChange::kReconnecting:
      rejoiningAfterDrop_ = e.flag;
      if (!e.flag) {
        // Back: the meeting's tiles return to the televisions as at the first ready.
        postVideoViews();
        coverRoomInfo(true);
        return reportConfReady(*notify);
      }
      // The conference is about to reconnect, drops, and rejoins by itself; its tiles leave the
      // televisions meanwhile, where the room shows that it joins again.
      videoViews_.remove();
      coverRoomInfo(false);
      notify->notifyOnConfPreReconnecting();
      if (JMPRemoteControlMTNotifyProtocol* again = JRMeetingWindowBridge::meetingNotify()) {
        again->notifyExitMeeting(MeetingModel::kExitLeft);
      }
      if (JMPRemoteControlMTNotifyProtocol* again = JRMeetingWindowBridge::meetingNotify()) {
        again->notifyHasAutoReconnectingMeeting(true);
      }
      return;
    case MeetingChange::kRecordingError:
      return notify->notifyConfRecordingError(e.value);
    case MeetingChange::kAllowRaiseHand:
      return notify->notifyAllowRaiseHandForAttendee(e.flag);
    case MeetingChange::kExtended:
      return;  // told with the window's own notices, with the time the room has left
    case MeetingChange::kFreeTimeLeft:
      if (JMPRemoteControlPTNotifyProtocol* room = JRMeetingWindowBridge::roomNotify()) {
        room->notifyFreeMeetingRemainTime(e.value);
      }
      return;
  }
}

// --- Common actions ---

void MeetingWindow::onControllerConnected() {
  controllerConnected_ = true;
  WINDOW_LOG << "a controller connected";
}

void MeetingWindow::onControllerDisconnected() {
  controllerConnected_ = false;
  WINDOW_LOG << "the controller went";
}

std::optional<std::string> MeetingWindow::getFormattedDirectPresentationCode() {
  // Shown in two groups of three digits.
  if (directPresentationCode_.size() != 6) return directPresentationCode_;
  return directPresentationCode_.substr(0, 3) + " " + directPresentationCode_.substr(3);
}

// The service hands a sharing code only to a room signed in with it, which the room knows, unless it
// holds the code good without a sign-in as well.
bool MeetingWindow::isCurrentDirectPresentationCodeValid() {
  // A code the service withdrew (a "sharingCode" event with no code) is good for nobody.
  if (directPresentationCode_.empty()) return false;
  if (engine_ && engine_->scenario().sharingCodeWithoutSignIn) return true;
  if (JMPPTDataProtocol* data = roomData()) return data->isRoomLoggedOn();
  return !engine_ || engine_->record().signedIn;
}

// The stand-in's code stays the same; the room hears that it was refreshed and shows it again.
void MeetingWindow::updateDirectPresentationCode() {
  WINDOW_LOG << "direct-presentation code refreshed";
  if (JMPPTDataProtocol* data = roomData()) data->onDirectPresentationPasscodeUpdated();
}

// The service renewed the room's sharing code: the room hears it and shows the new one. The code
// is the room's to show, not the log's.
// An empty code is the service holding no valid code for the room: the room hears it and hides its
// code view until the service hands a new one.
void MeetingWindow::takeNewDirectPresentationCode(const std::string& code) {
  if (code == directPresentationCode_) {
    WINDOW_LOG << "the sharing code the service handed is the one the room has";
    return;
  }
  directPresentationCode_ = code;
  WINDOW_LOG << (code.empty() ? "the service holds no valid direct-presentation code"
                              : "the service renewed the direct-presentation code");
  if (JMPPTDataProtocol* data = roomData()) data->onDirectPresentationPasscodeUpdated();
  // The controllers show the code people type: a change of it is a change of the direct presentation.
  if (JMPRemoteControlMTNotifyProtocol* notify = JRMeetingWindowBridge::meetingNotify()) {
    notify->notifyAirPlayBlackMagicInfoUpdated();
  }
}

void MeetingWindow::exitMeetingBeforeMeetingReady() {
  WINDOW_LOG << "ending the meeting that is still starting";
  if (!model_.running()) leaveThroughEngine();
}

bool MeetingWindow::onRemoteRequestShowShareDesc(bool show, bool isLaptopInstruction) {
  if (!model_.running() || model_.isViewOnly()) return false;
  shareInstruction_ = !show ? 0 : isLaptopInstruction ? 1 : 2;
  showShareInstructionsOnScreens();
  return true;
}

void MeetingWindow::pinVideoUserID(int32_t userId, bool toControlCamera) {
  if (toControlCamera) {
    model_.pinUser(userId, 0, true);
  } else if (!model_.screens().empty() && model_.screens()[0].pinnedUserId == userId) {
    model_.pinUser(userId, 0, false);
  }
}

void MeetingWindow::setMeetingType(int32_t meetingType) {
  meetingType_ = meetingType == kLaptopShareMeeting || meetingType == kPSTNMeeting ? meetingType : 0;
}

// --- In-meeting actions ---

void MeetingWindow::onResetJRCMeetingPassword() {
  passwordAsked_ = false;
  WINDOW_LOG << "forget the meeting password asked of a controller";
}

void MeetingWindow::onRequestJRCMeetingPassword(bool open) {
  passwordAsked_ = open;
  WINDOW_LOG << "a controller " << (open ? "is asked for" : "no longer needs to give") << " the meeting password";
}

bool MeetingWindow::onRemoteRequestInputConfPassword(const Kit::CSensitiveString& password, const std::string&,
                                                     bool isCancel) {
  return model_.inputPassword(password.view(), isCancel);
}

bool MeetingWindow::onRemoteRequestUpdateMyAudio(int32_t type, int32_t status, int32_t) {
  return model_.updateMyAudio(type, status);
}

bool MeetingWindow::onRemoteRequestLeaveMeeting(bool endForAll) {
  if (!model_.running()) {
    // Still joining: stop.
    if (engine_ && engine_->record().callStatus != 0) {
      leaveThroughEngine();
      return true;
    }
    return false;
  }
  // Only the host can end a meeting for everyone; anyone else asked to end it leaves it, so a room
  // that ends a booked meeting it does not host still goes.
  if (endForAll && !model_.amIHost()) {
    LOG_INFO_LINE << "[MeetingWindow onRemoteRequestLeaveMeeting], not the host: leaving";
    return model_.leaveMeeting(false);
  }
  return model_.leaveMeeting(endForAll);
}

int32_t MeetingWindow::roomDisplayCount() const {
  // The room's displays as the room counts them (none once every display is gone); without the room's
  // data, every screen of the meeting.
  JMPPTDataProtocol* data = roomData();
  return data ? std::clamp(data->getLegalScreenCount(), 0, MeetingModel::kScreenCount) : MeetingModel::kScreenCount;
}

bool MeetingWindow::onRemoteRequestPinUserActionWithUserID(int32_t userId, int32_t screenId, bool isPinned) {
  const int32_t displays = roomDisplayCount();
  if (screenId == kAllScreens) {
    bool any = false;
    for (int32_t s = 0; s < displays; ++s) any = model_.pinUser(userId, s, isPinned) || any;
    return any;
  }
  // A display the room does not have shows nothing: the pin is refused.
  if (screenId < 1 || screenId > displays) return false;
  return model_.pinUser(userId, screenId - 1, isPinned);
}

bool MeetingWindow::onRemoteRequestShowPinInstruction(bool show) {
  if (!model_.running()) return false;
  pinInstruction_ = show;
  return true;
}

bool MeetingWindow::onRemoteRequestPinShareSourceActionWithSourceID(int32_t sourceId, int32_t screenId, bool isPinned,
                                                                    bool) {
  if (screenId < 1 || screenId > roomDisplayCount()) return false;
  return model_.pinShareSource(sourceId, screenId - 1, isPinned);
}

bool MeetingWindow::onRemoteRequestHideConfSelfVideo(bool hide) {
  hideSelfVideo_ = hide;
  return true;
}

bool MeetingWindow::onRemoteRequestEnableOptimizeVideoSharing(bool enable) {
  optimizeVideoSharing_ = enable;
  WINDOW_LOG << "enableOptimizeVideoSharing: video sharing " << (enable ? "optimised" : "as usual");
  // The room keeps the choice the window now shares with, so that its controllers read it back.
  if (JMPPTDataProtocol* data = roomData()) data->enableOptimizeVideoSharing(enable);
  return true;
}

bool MeetingWindow::onRequestControlCamera(int32_t controlCode, int32_t, int32_t userId, const std::string&) {
  return model_.controlCamera(controlCode, userId);
}

bool MeetingWindow::onRequestSetCameraMovingSpeed(int32_t speedPercentage, const std::string& deviceId) {
  if (!model_.running() || speedPercentage < 1 || speedPercentage > 100) return false;
  cameraSpeed_ = speedPercentage;
  cameraSpeeds_[deviceId.empty() ? currentCamera_ : deviceId] = speedPercentage;
  return true;
}

int32_t MeetingWindow::getStoredCamMovingSpeedPercentage(const std::optional<std::string>& deviceId) {
  const std::string id = deviceId.value_or(currentCamera_);
  if (auto set = cameraSpeeds_.find(id); set != cameraSpeeds_.end()) return set->second;
  // A camera nobody set a speed for reads what the window holds for it, which may be none (0).
  if (engine_) {
    for (const auto& camera : engine_->scenario().video.cameras) {
      if (camera.id == id && camera.storedSpeed) return *camera.storedSpeed;
    }
  }
  return cameraSpeed_;
}

bool MeetingWindow::onRemoteRequestSwitchCameraForVideoWithDeviceID(const std::string& deviceId,
                                                                    const std::string& deviceName, const std::string&) {
  if (!model_.running() || deviceId.empty()) return false;
  // A camera that works as the room's HDMI capture card carries a laptop's picture, not the room:
  // the meeting's video never comes from it.
  if (JMPPTDataProtocol* data = roomData()) {
    const std::optional<std::string> captureCard = data->getExclusiveCameraName4Video();
    if (captureCard && !captureCard->empty() && *captureCard == deviceName) {
      WINDOW_LOG << "video stays on its camera: " << platform::printableText(deviceName)
                 << " works as the capture card";
      return false;
    }
  }
  currentCamera_ = deviceId;
  WINDOW_LOG << "video from camera " << platform::printableText(deviceName);
  // The room reports its cameras anew, with the one the meeting's video now comes from.
  if (JMPRemoteControlMTNotifyProtocol* notify = JRMeetingWindowBridge::meetingNotify()) {
    notify->notifyCameraStatusUpdate();
  }
  return true;
}

bool MeetingWindow::onRemoteRequestSwitchUserCamera(int32_t userId) {
  const MeetingParticipant* p = model_.running() ? model_.participant(userId) : nullptr;
  return p && userId != MeetingModel::kRoomUserId && p->isSending;
}

bool MeetingWindow::onRemoteRequestConfRecording(bool isCloud, bool isStart) {
  WINDOW_LOG << (isStart ? "start " : "stop ") << (isCloud ? "cloud" : "local") << " recording";
  return model_.setRecording(isStart, isCloud);
}

bool MeetingWindow::onRemoteRequestShareBlackMagic(bool start) {
  if (!start) {
    if (!sharingCaptureCard_) return false;
    WINDOW_LOG << "the capture card's share stops";
    if (model_.amISharing() && !model_.isSharingCamera()) model_.shareFromRoom(false);
    captureCardShareEnded();
    return true;
  }
  // Only a card with input can be shared, and only into a meeting the room may share in.
  if (sharingCaptureCard_ || !captureCardDataReady_ || !model_.running()) {
    WINDOW_LOG << "the capture card's share is refused";
    return false;
  }
  if (model_.isSharingCamera()) model_.shareCamera(false, {});
  if (!model_.amISharing() && !model_.shareFromRoom(true)) return false;
  WINDOW_LOG << "the capture card's input is shared into the meeting";
  sharingCaptureCard_ = true;
  if (JMPPTDataProtocol* data = roomData()) data->onSharingStart(kShareKindCaptureCard);
  // The controllers show whether the card is shared from the capture device's status.
  receiverOrCaptureCardChanged();
  return true;
}

void MeetingWindow::captureCardShareEnded() {
  if (!std::exchange(sharingCaptureCard_, false)) return;
  if (JMPPTDataProtocol* data = roomData()) data->onSharingEnd(kShareKindCaptureCard);
  receiverOrCaptureCardChanged();
}

bool MeetingWindow::onRemoteRequestUpgradeShareMeetingToNormal() {
  if (!model_.running() || meetingType_ != kLaptopShareMeeting) return false;
  meetingType_ = 0;
  return true;
}

bool MeetingWindow::onRemoteRequestUpgradePSTNMeetingToNormal() {
  if (!model_.running() || meetingType_ != kPSTNMeeting) return false;
  meetingType_ = 0;
  return true;
}

// --- Meeting data ---

int32_t MeetingWindow::participantCount() {
  if (!model_.running()) return 0;
  return static_cast<int32_t>(std::count_if(model_.participants().begin(), model_.participants().end(),
                                            [](const auto& p) { return !p.isInSilentMode; }));
}

void MeetingWindow::removeScheduleForLaptopShare() {
  if (meetingType_ == kLaptopShareMeeting) meetingType_ = 0;
  keepLaptopsMeetingAsNormal();
}

void MeetingWindow::removeScheduleForPSTNCalloutMeeting() {
  if (meetingType_ == kPSTNMeeting) meetingType_ = 0;
}

std::optional<JMPMeetingUser> MeetingWindow::getUserInfoForID(int32_t userId) {
  const MeetingParticipant* p = model_.running() ? model_.participant(userId) : nullptr;
  if (!p) return std::nullopt;
  return toBridgeUser(*p);
}

std::vector<JMPMeetingUser> MeetingWindow::getParticipantsArray() {
  if (!model_.running()) return {};
  return toBridgeUsers(model_.participants());
}

std::vector<JMPMeetingUser> MeetingWindow::getCachedParticipantsArray() {
  if (!model_.running()) return {};
  return toBridgeUsers(model_.snapshot());
}

std::optional<std::string> MeetingWindow::getMeetingNumber() {
  if (!model_.running()) return std::nullopt;
  return std::to_string(model_.number());
}

std::optional<std::string> MeetingWindow::getMeetingID() {
  // While the meeting's end is being told, the room still asks which meeting it was (its usage record
  // of the conference's end pairs with the one of its start by this id).
  if (!model_.running() && !model_.closing()) return std::nullopt;
  return meetingId_;
}

std::optional<std::string> MeetingWindow::getDialInNumber() {
  if (!model_.running() || dialIn_.empty()) return std::nullopt;
  return dialIn_;
}

namespace {

// The service writes a number without its "+", a toll-free one marked in lower case; the number
// as people read it goes beside it.
JMPCountryInfo callInCountry(const std::string& number, bool tollFree) {
  JMPCountryInfo country;
  const std::string digits = number.substr(std::min(number.find_first_not_of("+ "), number.size()));
  country.countryNumber = tollFree ? digits + " (toll-free)" : digits;
  country.countryDisplayNumber = number;
  return country;
}

}  // namespace

std::vector<JMPCountryInfo> MeetingWindow::getCallInCountryList() {
  std::vector<JMPCountryInfo> out;
  if (!model_.running()) return out;
  for (const auto& c : callInCountries_) {
    JMPCountryInfo country = callInCountry(c.number, c.tollFree);
    country.countryCode = c.code;
    country.countryId = c.id;
    country.countryName = c.name;
    out.push_back(std::move(country));
  }
  if (!callInCountries_.empty()) return out;
  for (const std::string* number : {&dialIn_, &tollFree_}) {
    if (number->empty()) continue;
    JMPCountryInfo country = callInCountry(*number, number == &tollFree_);
    country.countryCode = 1;
    country.countryId = "US";
    country.countryName = "United States";
    out.push_back(country);
  }
  return out;
}

std::optional<std::string> MeetingWindow::getInternationalNumberURL() {
  if (!model_.running() || dialIn_.empty() || !engine_) return std::nullopt;
  return engine_->scenario().domain + "/teleconference/international?meeting=" + std::to_string(model_.number());
}

std::optional<std::string> MeetingWindow::getShareURL() {
  if (!model_.running() || !engine_) return std::nullopt;
  return engine_->scenario().domain + "/share/" + std::to_string(model_.number());
}

namespace {

JMPCountryInfo country(int64_t code, const char* id, const char* name) {
  JMPCountryInfo c;
  c.countryCode = code;
  c.countryId = id;
  c.countryName = name;
  return c;
}

}  // namespace

std::vector<JMPCountryInfo> MeetingWindow::getCallOutCountryArray() {
  if (!model_.running()) return {};
  return {country(1, "US", "United States"), country(1, "CA", "Canada"),  country(44, "GB", "United Kingdom"),
          country(49, "DE", "Germany"),      country(33, "FR", "France"), country(81, "JP", "Japan"),
          country(61, "AU", "Australia")};
}

std::vector<JMPCountryInfo> MeetingWindow::getTollFreeCallInNumberList() {
  std::vector<JMPCountryInfo> out;
  for (JMPCountryInfo& c : getCallInCountryList()) {
    const bool tollFree = callInCountries_.empty() ? c.countryDisplayNumber == tollFree_
                                                   : c.countryNumber && c.countryNumber->ends_with("(toll-free)");
    if (tollFree) out.push_back(std::move(c));
  }
  return out;
}

std::optional<std::string> MeetingWindow::getDefaultCallInCountry() {
  if (!model_.running() || dialIn_.empty()) return std::nullopt;
  return std::string("US");
}

JMPTspInfo MeetingWindow::getCallInTspInfoDic() {
  if (!isThirdPartyAudioOn()) return {};
  return {{"Dial-in", model_.thirdPartyAudio()}};
}

std::optional<std::string> MeetingWindow::getThirdPartyAudioInfo() {
  if (!isThirdPartyAudioOn()) return std::nullopt;
  return model_.thirdPartyAudio();
}

std::optional<Kit::CSensitiveString> MeetingWindow::getRawMeetingPassword() {
  if (!model_.running() || model_.rawPassword().empty()) return std::nullopt;
  return Kit::CSensitiveString(model_.rawPassword());
}

int32_t MeetingWindow::getSharingStatus() {
  if (model_.amISharing()) return 2;
  if (model_.isReceivingShare()) return 3;
  return model_.isShareConnecting() ? 1 : 0;
}

std::vector<JMPScreenPinStatus> MeetingWindow::getMeetingScreenStatusForPin() {
  std::vector<JMPScreenPinStatus> out;
  if (!model_.running()) return out;
  // Only the displays the room has.
  const size_t displays = std::min(model_.screens().size(), static_cast<size_t>(roomDisplayCount()));
  for (size_t i = 0; i < displays; ++i) {
    const MeetingScreen& screen = model_.screens()[i];
    JMPScreenPinStatus s;
    s.screenIndex = static_cast<int32_t>(i) + 1;
    s.canPinVideo = screen.pinRefusedReason == 0;
    s.pinnedUserId = screen.pinnedUserId;
    s.screenLayout = screen.layoutCode                 ? *screen.layoutCode
                     : screen.pinnedShareSourceId != 0 ? kLayoutShare
                                                       : kLayoutVideo;
    s.pinnedShareSourceId = screen.pinnedShareSourceId;
    if (screen.pinnedShareSourceId != 0) {
      const bool own = screen.pinnedShareSourceId == MeetingModel::kRoomUserId;
      s.shareSourceType = own && model_.isSharingCamera()  ? kShareSourceCamera
                          : own && sharingCaptureCard_     ? kShareSourceCaptureCard
                          : own && receiverShareKind_ != 0 ? kShareSourceReceiver
                                                           : kShareSourceViewer;
    }
    s.canPinShare = screen.pinRefusedReason == 0 && !model_.shareSources().empty();
    s.whyCanNotPinShare = screen.pinRefusedReason;
    out.push_back(s);
  }
  return out;
}

std::optional<std::string> MeetingWindow::getSharingCameraID() {
  if (!model_.isSharingCamera()) return std::nullopt;
  return model_.sharedCameraId();
}

bool MeetingWindow::canRequestRemoteCameraControl(int32_t userId) {
  const MeetingParticipant* p = model_.running() ? model_.participant(userId) : nullptr;
  return p && userId != MeetingModel::kRoomUserId && p->isSending && model_.controlledCameraUserId() != userId &&
         model_.cameraAskedOfUserId() != userId;
}

bool MeetingWindow::getRecordingInfo(JMPRecordingInfo& info) {
  const MeetingParticipant* me = model_.running() ? model_.me() : nullptr;
  if (!me) return false;
  info.isMeetingRecording = model_.isRecording();
  info.myStatus = model_.amIRecording();
  info.cmrStatus = model_.isCloudRecording();
  info.cmrConnecting = model_.isCloudRecordingConnecting();
  info.privilege = me->canRecord || me->isHost;
  return true;
}

bool MeetingWindow::getClosedCaptionInfo(JMPClosedCaptionInfo& info) {
  if (!model_.running() || !model_.captionsAvailable()) return false;
  info.isAvailable = true;
  info.isVisible = model_.captionsVisible();
  info.fontStyle = model_.captionFontSize();
  return true;
}

}  // namespace host
