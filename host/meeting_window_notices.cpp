// The meeting window's own notices to the room besides the meeting's changes themselves: how long
// the room stays free for the meeting, the far end answering the room's request to steer its
// camera, the meeting's time limit, several people admitted at once, the host spotlighting the
// room while it is muted, the layout after the conference came back, the screen-share receiver and
// capture card (and the room's screen saver while a device is there), the camera the meeting's
// video comes from, and the room's speaker once the meeting is over; and the room's own choices
// the window follows as a meeting begins.

#include <algorithm>
#include <chrono>
#include <climits>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

#include "engine/sim/sim_calendar.h"
#include "engine/sim/sim_engine.h"
#include "host/meeting_window.h"
#include "platform/commonkit/logging.h"
#include "platform/jcommonui/ui_bridge.h"
#include "room/core/conf_data/pt_data_protocol.h"

namespace host {

namespace {

#define WINDOW_LOG LOG_INFO_LINE << "[ViroDizazare meeting window] "

// The kind of a far-end camera notice: the far end answered the room's request to steer its camera.
constexpr int32_t kCameraControlRequestToRemote = 5;
// The participant actions of a batch of changes.
constexpr int32_t kUserUpdated = 2;
// The reason the room shows for a meeting that ends by itself when its time is up.
constexpr const char* kTimeLimitReason = "This meeting has a time limit";

}  // namespace

void MeetingWindow::silentModeAdmitAll() {
  admittedBatch_.emplace();
  model_.admitAll();
  std::vector<MeetingEvent> admitted = std::move(*admittedBatch_);
  admittedBatch_.reset();
  JMPRemoteControlMTNotifyProtocol* notify = JRMeetingWindowBridge::meetingNotify();
  if (admitted.empty() || !notify) return;
  // One person admitted is an ordinary change.
  if (admitted.size() == 1) {
    const MeetingEvent& e = admitted.front();
    return notify->notifyUserChanged(e.userId, e.userName, e.value);
  }
  WINDOW_LOG << admitted.size() << " admitted from the waiting room at once";
  std::vector<JMPUserChange> changes;
  for (const MeetingEvent& e : admitted) changes.push_back(JMPUserChange{e.userId, e.value});
  notify->notifyBatchUserChanged(changes);
  // The list of people changed as a whole: the window lists them again.
  if (JMPRemoteControlMTNotifyProtocol* notify = JRMeetingWindowBridge::meetingNotify()) {
    notify->notifyListMeetingParticipants();
  }
}

bool MeetingWindow::collectUserChange(const MeetingEvent& e) {
  if (!admittedBatch_ || e.change != MeetingChange::kUserChanged || e.value != kUserUpdated) return false;
  admittedBatch_->push_back(e);
  return true;
}

void MeetingWindow::reportWindowNotices(const MeetingEvent& e, JMPRemoteControlMTNotifyProtocol& notify) {
  switch (e.change) {
    case MeetingChange::kConfReady:
      expirationReported_ = false;
      spotlightUnmutePrompt_ = false;
      return reportAvailableRoomTime();
    case MeetingChange::kCameraControl:
      // The far end agreed to the room steering its camera.
      if (e.userId != 0 && model_.controlledCameraUserId() == e.userId) {
        const MeetingParticipant* p = model_.participant(e.userId);
        notify.notifyRemoteCameraControl(e.userId, p ? std::optional<std::string>(p->userName) : std::nullopt,
                                         kCameraControlRequestToRemote, true);
      }
      return;
    case MeetingChange::kFarEndCamera: {
      // A far end asks for the room's camera, lets it go, or declines the room's request.
      const MeetingParticipant* p = model_.participant(e.userId);
      WINDOW_LOG << "far-end camera control " << e.value << " of " << e.userId << (e.flag ? ", agreed" : "");
      return notify.notifyRemoteCameraControl(e.userId, p ? std::optional<std::string>(p->userName) : std::nullopt,
                                              e.value, e.flag);
    }
    case MeetingChange::kExtended:
      return reportExtension(e, notify);
    case MeetingChange::kFreeTimeLeft:
      // Once per meeting, when it begins: how long it may run, which cannot be extended (a meeting
      // without a limit has nothing to tell).
      if (e.value != MeetingModel::kNoTimeLimit && !std::exchange(expirationReported_, true)) {
        const int32_t minutes = (e.value + 59) / 60;
        WINDOW_LOG << "the meeting ends by itself in " << minutes << " minutes";
        notify.notifyExpirationReason(std::string(kTimeLimitReason), minutes, false, 0, std::nullopt);
      }
      return;
    case MeetingChange::kReconnecting:
      // Back after a drop, the window lays the meeting out anew and tells its layout as it is.
      if (!e.flag) notify.notifyWallViewStatus();
      return;
    case MeetingChange::kSpotlight:
    case MeetingChange::kMyAudio: {
      // The host spotlights the room while it is muted: the window asks it to unmute until it does or
      // the spotlight moves on.
      const MeetingParticipant* me = model_.me();
      const bool prompt = model_.running() && me && me->isMuted && !me->isHost &&
                          model_.spotlightUserId() == MeetingModel::kRoomUserId;
      if (prompt == spotlightUnmutePrompt_) return;
      spotlightUnmutePrompt_ = prompt;
      WINDOW_LOG << (prompt ? "spotlit while muted: asks the room to unmute" : "spotlight unmute prompt gone");
      return notify.notifyHostSpotlightUnmuteAudio(prompt);
    }
    default:
      return;
  }
}

// The room's next booking after now, from its calendar: the controllers hear how many minutes the
// room stays free for this meeting. Without a booking ahead nothing limits it, and nothing is told.
std::optional<int64_t> MeetingWindow::nextBookingStart(int64_t now) const {
  if (!engine_) return std::nullopt;
  std::optional<int64_t> next;
  for (const auto& event : engine_->calendar().events()) {
    if (event.start > now && (!next || event.start < *next)) next = event.start;
  }
  return next;
}

void MeetingWindow::reportExtension(const MeetingEvent& e, JMPRemoteControlMTNotifyProtocol& notify) {
  // The window tells the result with the time the room has left before its next booking (0 and no
  // time when nothing follows), as it does when the meeting begins.
  const int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(platform::clock().wallNow().time_since_epoch()).count();
  const std::optional<int64_t> next = nextBookingStart(now);
  int32_t available = 0;
  std::optional<std::string> nextTime;
  if (next) {
    available = static_cast<int32_t>(std::min<int64_t>((*next - now) / 60, INT32_MAX));
    const std::time_t at = static_cast<std::time_t>(*next);
    std::tm parts{};
    char text[32] = {};
    if (::gmtime_r(&at, &parts) && std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts) > 0) {
      nextTime = text;
    }
  }
  WINDOW_LOG << (e.flag ? "the service extended the meeting to " : "the service did not extend the meeting of ")
             << e.value << " minutes";
  notify.notifyExtendConfResult(e.flag, e.value, available, nextTime);
}

void MeetingWindow::reportAvailableRoomTime() {
  if (!engine_) return;
  const int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(platform::clock().wallNow().time_since_epoch()).count();
  const std::optional<int64_t> next = nextBookingStart(now);
  JMPRemoteControlPTNotifyProtocol* room = JRMeetingWindowBridge::roomNotify();
  if (!next || !room) return;
  const auto minutes = static_cast<int32_t>(std::min<int64_t>((*next - now) / 60, INT32_MAX));
  WINDOW_LOG << "the room is free for " << minutes << " minutes until its next booking";
  room->notifyAvailableRoomTime(minutes);
}

void MeetingWindow::applyRoomPreferences() {
  JMPPTDataProtocol* data = static_cast<JMPPTDataProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmPTData());
  if (!data || !model_.running()) return;
  const bool showAudio = data->shouldShowAudioParticipants();
  if (showAudio != model_.showsAudioParticipants()) {
    WINDOW_LOG << "people without video " << (showAudio ? "shown" : "hidden") << ", as the room chose";
    model_.showAudioParticipants(showAudio);
  }
  // Captions are turned on from the room's controller; when it cannot show or switch them, the
  // meeting's captions are on the television from the start.
  if (model_.captionsAvailable() && !model_.captionsVisible() && !data->doesJRCSupportClosedCaption()) {
    WINDOW_LOG << "captions shown on the television: the room's controller cannot switch them";
    model_.updateClosedCaption(true, model_.captionFontSize());
  }
  // Several people may share at once from the start when the room chose so and its controller can
  // show several shares (the room answers no otherwise).
  if (data->shouldMeetingStartWithMultiShareSwitchedOn() && !model_.isMultiShare()) {
    const bool switched = model_.setMultiShare(true);
    WINDOW_LOG << "the meeting starts with several shares at once, as the room chose"
               << (switched ? "" : ": the room may not change the meeting's share setting");
  }
}

void MeetingWindow::receiverOrCaptureCardChanged() {
  if (JMPRemoteControlMTNotifyProtocol* notify = JRMeetingWindowBridge::meetingNotify()) {
    notify->notifyAirPlayBlackMagicInfoUpdated();
  }
  JMPPTDataProtocol* data = static_cast<JMPPTDataProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmPTData());
  if (!data) return;
  // A device coming to the receiver wakes the room's displays, and while it is there (to share, or
  // sharing) the screen saver stays off.
  if (receiverClient_ && !std::exchange(receiverClientSeen_, true)) {
    WINDOW_LOG << "a device at the receiver wakes the room's displays";
    data->dismissScreenSaver();
    wakePreview("a device came to the screen-share receiver");
  }
  if (!receiverClient_) receiverClientSeen_ = false;
  const bool deviceThere = receiverClient_;
  if (deviceThere == screenSaverHeldOff_) return;
  screenSaverHeldOff_ = deviceThere;
  WINDOW_LOG << "the screen saver " << (deviceThere ? "stays off while the device is there" : "may start again");
  if (deviceThere) {
    data->disableScreenSaver();
  } else {
    data->enableScreenSaver();
  }
}

void MeetingWindow::releaseAudioDevices() {
  WINDOW_LOG << "the meeting's audio lets go of the room's speaker";
  if (JMPRemoteControlMTNotifyProtocol* notify = JRMeetingWindowBridge::meetingNotify()) {
    notify->notifyStoppingAudioDeviceAfterUsing();
  }
}

}  // namespace host
