/*
 * Keeps the state of one simulated meeting as the room sees it and turns changes, from room
 * commands, timers or scripted steps, into events for a single listener. begin() fills the state
 * from a scenario meeting, reports that the conference is ready, schedules the script and then
 * goes through the password, host and waiting-room waits; closeMeeting() stops the timers and
 * reports the exit. Commands check that the meeting runs and that the room holds the role they
 * need, change the state, emit an event and return whether they were accepted. Participants sit in
 * one vector that find() searches, so a pointer it returns lasts only until someone is added or
 * removed.
 */
#include "host/meeting_model.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/commonkit/logging.h"
#include "platform/foundation/clock.h"

namespace host {

namespace {

// The action codes travel in the value field of a kUserChanged event and tell the listener what
// happened to the participant named there.
constexpr int32_t kActionJoined = 0;
// The answer to a host key that does not match.
constexpr int32_t kWrongHostKey = 3036;
constexpr int32_t kActionLeft = 1;
constexpr int32_t kActionUpdated = 2;
constexpr int32_t kActionHostChanged = 3;
// Participants the meeting makes up get ids from here on, one apart.
constexpr int32_t kFirstMadeUpUserId = 16800000;
// Chat keeps this many messages; a longest message has this many bytes.
constexpr size_t kMaxChatMessages = 10000;
// chatFromScript() holds a file's address, a file's name and both jids to the same limit as the
// text.
constexpr size_t kMaxChatText = 4096;
// Floating video positions and sizes the window knows.
constexpr int32_t kFloatingPositions[] = {0, 1, 2, 3, 4, 6, 8, 9, 12};
// Sizes run from 0 to this value, both included.
constexpr int32_t kMaxFloatingSize = 4;
// Far-end camera control codes: request control, give it up, the last code (stop); the room's
// answer to a far end that asks for the room's camera: declined, accepted.
constexpr int32_t kCameraRequestControl = 11;
constexpr int32_t kCameraRemoteDeclined = 12;
constexpr int32_t kCameraRemoteAccepted = 13;
constexpr int32_t kCameraGiveUp = 14;
constexpr int32_t kFirstCameraCode = 11;
// controlCamera() refuses codes outside 11 to 17 before it looks at anything else.
constexpr int32_t kLastCameraCode = 17;
// What a far end's camera-control event says: it asks for the room's camera, lets it go, answers.
constexpr int32_t kFarEndAsks = 3;
constexpr int32_t kFarEndGivesUp = 4;
constexpr int32_t kFarEndAnswers = 5;

// The conference names the room's node by the room's user id.
static_assert(MeetingModel::kRoomUserId == static_cast<int32_t>(engine::sim::SimConference::kRoomUserId));

// Whole seconds of the wall clock, used to stamp chat messages and raised hands. Waits and
// countdowns use the monotonic clock instead, so that setting the wall clock does not lengthen or
// shorten them.
int64_t wallSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(platform::clock().wallNow().time_since_epoch()).count();
}

}  // namespace

// The listener may be empty: each place that calls it tests it first, so a model without one still
// keeps its state.
MeetingModel::MeetingModel(Listener listener) : listener_(std::move(listener)) {}

MeetingModel::~MeetingModel() = default;

// The listener runs inside this call, so it sees the state exactly as the caller has left it. A
// method has to change its fields before it emits, or the listener reads old values.
void MeetingModel::emit(MeetingChange change, int32_t userId, int32_t value, bool flag, bool flag2, int32_t value2) {
  // The event's fields run in another order than the parameters: value2 stands before the two
  // flags, and the name stays empty.
  MeetingEvent event{change, userId, value, value2, flag, flag2, {}};
  if (listener_) listener_(event);
}

// Takes the participant itself rather than an id, so that removeParticipant() can still report the
// name of someone who is no longer in the list.
void MeetingModel::userChanged(const MeetingParticipant& p, int32_t action) {
  MeetingEvent event{MeetingChange::kUserChanged, p.userId, action, 0, false, false, p.userName};
  if (listener_) listener_(event);
}

// Call this after the host flags have changed, because the new host is read from the list. When
// the room hands the role to user 42, the listener gets kHostChanged with 42, then a kUserChanged
// for the room and one for 42. A formerHostId of 0 means that there is no former host to report.
void MeetingModel::hostMoved(int32_t formerHostId) {
  const int32_t newHostId = hostUserId();
  emit(MeetingChange::kHostChanged, newHostId);
  // The meeting also reports each participant whose host role changed, the one who lost it first (a
  // host who left the meeting is gone and has nothing left to change).
  for (const int32_t id : {formerHostId, newHostId}) {
    if (const MeetingParticipant* p = id != 0 ? find(id) : nullptr) userChanged(*p, kActionHostChanged);
  }
}

// Returns null for an unknown id. The pointer leads into participants_, so look the participant up
// again after anything that adds or removes one.
MeetingParticipant* MeetingModel::find(int32_t userId) {
  auto it = std::find_if(participants_.begin(), participants_.end(), [&](const auto& p) { return p.userId == userId; });
  return it == participants_.end() ? nullptr : &*it;
}

const MeetingParticipant* MeetingModel::participant(int32_t userId) const {
  // Casting the const away only lets both lookups share one search: find() changes nothing, and
  // the result is const again for the caller.
  return const_cast<MeetingModel*>(this)->find(userId);
}

// An empty result means that no answer exists, because no meeting runs or nobody has this id,
// which differs from false, a participant who did not join by phone.
std::optional<bool> MeetingModel::participantByPhone(uint32_t userId) const {
  // The range test has to come before the cast: an id above INT32_MAX would turn into a negative
  // number and be looked up as a different id.
  if (!running_ || userId > static_cast<uint32_t>(INT32_MAX)) return std::nullopt;
  const MeetingParticipant* p = participant(static_cast<int32_t>(userId));
  if (!p) return std::nullopt;
  return p->isPureCallInUser;
}

bool MeetingModel::amIHost() const {
  const MeetingParticipant* room = me();
  return room && room->isHost;
}

bool MeetingModel::amICohost() const {
  const MeetingParticipant* room = me();
  return room && room->isCoHost;
}

// 0 stands for a meeting without a host, which happens when a view-only room is in a meeting where
// nobody else hosts.
int32_t MeetingModel::hostUserId() const {
  for (const auto& p : participants_) {
    if (p.isHost) return p.userId;
  }
  return 0;
}

// --- Life of the meeting ---

void MeetingModel::begin(const engine::sim::ScenarioMeeting* meeting, int64_t number, const std::string& roomName) {
  // A meeting still running is closed first, while number_ and the participants are still its own,
  // so the listener gets its kExit before anything of the new meeting. The leave hook is not
  // called for this.
  if (running_) closeMeeting(0, false);
  running_ = true;
  number_ = number;
  // Without a topic the number serves as one: meeting 5 becomes "Meeting 5".
  topic_ = meeting && !meeting->topic.empty() ? meeting->topic : "Meeting " + std::to_string(number);
  password_ = meeting ? meeting->password : std::string();
  hostKey_ = meeting ? meeting->hostKey : std::string();
  claimHostVerdict_ = meeting ? meeting->claimHostVerdict : 0;
  viewOnly_ = meeting && meeting->viewOnly;
  noFloatingVideo_ = meeting && meeting->noFloatingVideo;
  webinar_ = meeting && meeting->webinar;
  scheduleOptions_[0] = meeting ? meeting->scheduleOptions : 0;
  scheduleOptions_[1] = meeting ? meeting->scheduleOptions2 : 0;
  scheduleOptions_[2] = meeting ? meeting->scheduleOptions3 : 0;
  identifyGuests_ = meeting && meeting->identifyGuests;
  thirdPartyAudio_ = meeting ? meeting->thirdPartyAudio : std::string();
  hostUserType_ = meeting ? meeting->hostUserType : std::nullopt;
  calloutType_ = meeting ? meeting->calloutType : 2;
  locked_ = meeting && meeting->locked;
  muteOnEntry_ = meeting && meeting->muteOnEntry;
  waitingRoomOnEntry_ = false;
  attendeesMayUnmute_ = true;
  startVideoAsked_ = false;
  captions_ = meeting && meeting->captions;
  multiShare_ = false;
  spotlightUserId_ = 0;
  // The scenario's count is unsigned, so it is capped at INT32_MAX before the cast; a larger value
  // would otherwise come out negative.
  durationMinutes_ = meeting ? static_cast<int32_t>(std::min<uint32_t>(meeting->durationMinutes, INT32_MAX)) : 0;
  nextUserId_ = kFirstMadeUpUserId;
  participants_.clear();
  snapshot_.clear();
  // Replacing every screen drops the pins, layouts and pin refusals of the meeting before.
  screens_.assign(kScreenCount, MeetingScreen{});
  if (meeting) {
    for (const auto& refusal : meeting->pinRefusals) {
      // The scenario counts screens from 1 and screens_ from 0, so a refusal for screen 1 lands in
      // slot 0. A refusal for a screen outside the range is ignored.
      if (refusal.screen >= 1 && refusal.screen <= kScreenCount) {
        screens_[static_cast<size_t>(refusal.screen - 1)].pinRefusedReason = refusal.reason;
      }
    }
  }
  shareSources_.clear();
  sharedCamera_.clear();
  chat_.clear();
  reportedChat_.clear();
  wallView_ = floatingStrip_ = shareOnly_ = floatingShare_ = false;
  galleryPage_ = stripPage_ = 0;
  floatingPosition_ = floatingSize_ = 0;
  showAudioParticipants_ = true;
  captionsVisible_ = false;
  captionFont_ = 2;
  showChatList_ = showChatNotification_ = true;
  controlledCamera_ = cameraAskedOf_ = roomCameraAskedBy_ = roomCameraControlledBy_ = 0;
  recordingByMe_ = false;
  cloudConnecting_ = cloudRecording_ = false;
  consentShown_ = false;

  MeetingParticipant room;
  room.userId = kRoomUserId;
  room.userName = roomName;
  // The join preferences used here are read but not reset, so they hold for later meetings as
  // well.
  room.isMuted = muteOnEntry_ || joinAudioMuted_;
  room.isSending = !viewOnly_ && !joinVideoOff_;
  room.hasVideoSource = !viewOnly_;
  // The room goes in before anyone else. addParticipant() then finds its id taken, and
  // find(kRoomUserId) has a result from here on, which many methods rely on without a null check.
  participants_.push_back(room);
  bool someoneElseHosts = false;
  if (meeting) {
    for (const auto& p : meeting->participants) {
      // Without announcing, no join event goes out, and mute on entry and the waiting room on
      // entry do not apply: these people were in the meeting before the room came.
      addParticipant(p, false);
      someoneElseHosts = someoneElseHosts || p.host;
    }
    for (int32_t i = 0; i < meeting->generatedParticipants; ++i) {
      // Made-up participants differ by position so that a list shows a mix: index 0 is
      // "Participant 1" with video and muted, index 1 has no video and is not muted, index 3 has
      // no video and is muted.
      engine::sim::ScenarioParticipant made;
      made.name = "Participant " + std::to_string(i + 1);
      made.video = i % 2 == 0;
      made.muted = i % 3 == 0;
      addParticipant(made, false);
    }
  }
  // The room is looked up again because adding the others may have moved the vector's elements.
  MeetingParticipant* self = find(kRoomUserId);
  // Whether the room hosts can be decided only after the whole list was read. A view-only room
  // does not host even when nobody else does.
  self->isHost = !someoneElseHosts && !viewOnly_;
  // This preference depends on the role, so it cannot be applied where the room's entry is first
  // filled in.
  if (hostVideoOff_ && self->isHost) self->isSending = false;
  self->canRecord = self->isHost;
  originalHost_ = self->isHost;
  recording_ = meeting && meeting->recording;
  hostWaitSeconds_ = meeting ? meeting->waitForHostSeconds : std::nullopt;
  roomWaitSeconds_ = meeting ? meeting->waitingRoomSeconds : std::nullopt;
  // Both timed waits and the free-time countdown measure from this moment, so it has to be set
  // before startScript() and finishWaits() run.
  readyAt_ = platform::clock().monotonic();
  LOG_INFO_LINE << "[ViroDizazare meeting] meeting " << number << " ready, " << participants_.size()
                << " participants, room is host " << self->isHost;
  // Goes out before the free-time, consent, password and waiting events, so that the listener
  // knows of the meeting before it hears of its details.
  emit(MeetingChange::kConfReady);

  // The steps are copied because they run long after this call, when the caller's scenario meeting
  // may no longer be there.
  script_ = meeting ? meeting->script : std::vector<engine::sim::ScenarioMeetingStep>{};
  startScript();
  // startScript() has just set freeTimeoutAt_, so this test has to follow it. A meeting whose
  // script holds a free-time limit reports the time left instead of no limit.
  if (meeting && meeting->reportsNoLimit && !freeTimeoutAt_) {
    emit(MeetingChange::kFreeTimeLeft, kRoomUserId, kNoTimeLimit);
  }
  if (recording_) {
    // Set before the event, so that consentRecording() called straight from the listener finds the
    // prompt open.
    consentShown_ = true;
    emit(MeetingChange::kRecordingConsent, 0, 0, true);
  }
  // While the password is awaited the other waits do not start; inputPassword() calls
  // finishWaits() once it has the right one. A meeting that asks for a password but has none skips
  // this wait.
  if (meeting && meeting->askPassword && !password_.empty()) {
    waitingForPassword_ = true;
    emit(MeetingChange::kNeedPassword, 0, 0, true, false);
    return;
  }
  finishWaits();
}

// After the password (when one was asked for): the wait for the host, then the waiting room, as
// the scenario meeting says; both count from when the conference became ready.
void MeetingModel::finishWaits() {
  // The waits overlap instead of adding up. With 30 seconds for the host and 50 for the waiting
  // room, the room waits for the host until second 30 and then 20 seconds more in the waiting
  // room. If the password took 40 seconds, the host wait is skipped and 10 seconds of the waiting
  // room remain.
  const platform::Duration sinceReady = platform::clock().monotonic() - readyAt_;
  if (hostWaitSeconds_ && sinceReady < std::chrono::seconds(*hostWaitSeconds_)) {
    waitingForHost_ = true;
    emit(MeetingChange::kWaitingForHost, 0, 0, true);
    // Only the rest of the wait is scheduled. The handle is kept so that closeMeeting() and
    // cancelWaitingForHost() can cancel it.
    hostArrives_ = platform::mainQueue().scheduleAfter(std::chrono::seconds(*hostWaitSeconds_) - sinceReady, [this] {
      waitingForHost_ = false;
      emit(MeetingChange::kWaitingForHost, 0, 0, false);
      // By now the host's time is over, so this second pass falls through to the waiting room.
      finishWaits();
    });
    return;
  }
  if (roomWaitSeconds_ && sinceReady < std::chrono::seconds(*roomWaitSeconds_)) {
    // This flag and the room's own isInSilentMode change together here, in the script's steps and
    // in closeMeeting(). Change one without the other and the commands and the participant list
    // disagree on where the room is.
    inWaitingRoom_ = true;
    find(kRoomUserId)->isInSilentMode = true;
    emit(MeetingChange::kInWaitingRoom, 0, 0, true);
    admitted_ = platform::mainQueue().scheduleAfter(std::chrono::seconds(*roomWaitSeconds_) - sinceReady, [this] {
      inWaitingRoom_ = false;
      find(kRoomUserId)->isInSilentMode = false;
      emit(MeetingChange::kInWaitingRoom, 0, 0, false);
    });
  }
}

// Step times count from this call, not from the end of the waits, so steps also run while the room
// still waits for a password, for the host or in the waiting room.
void MeetingModel::startScript() {
  steps_.clear();
  freeTimeoutAt_.reset();
  for (size_t i = 0; i < script_.size(); ++i) {
    // The step is captured by its index, so script_ must not be changed while steps are still due.
    steps_.push_back(platform::mainQueue().scheduleAfter(std::chrono::seconds(script_[i].atSeconds),
                                                         [this, i] { runStep(script_[i]); }));
    if (script_[i].action == "freeTimeout") {
      // With several limits the earliest counts: steps at 600 and 300 seconds give 300.
      freeTimeoutAt_ = std::min(freeTimeoutAt_.value_or(script_[i].atSeconds), script_[i].atSeconds);
    }
  }
  if (freeTimeoutAt_) reportFreeTimeLeft();
}

// Reports the time left and schedules itself again until the limit is reached.
void MeetingModel::reportFreeTimeLeft() {
  const auto since = std::chrono::duration_cast<std::chrono::seconds>(platform::clock().monotonic() - readyAt_);
  // At the limit itself the script's end speaks.
  const int64_t left = *freeTimeoutAt_ - since.count();
  // Elapsed time is cut to whole seconds, so the time left is rounded up, and it reaches 0 only
  // when the full limit has passed.
  if (left <= 0) return;
  emit(MeetingChange::kFreeTimeLeft, kRoomUserId, static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX)));
  // The next report comes after the usual interval or at the limit, whichever is sooner. The call
  // at the limit finds nothing left and ends the chain.
  freeTimeReport_ = platform::mainQueue().scheduleAfter(
      std::chrono::seconds(std::min(left, kFreeTimeReportSeconds)), [this] { reportFreeTimeLeft(); });
}

// Ends the meeting without calling the leave hook; does nothing when no meeting runs.
void MeetingModel::end(int32_t reason) {
  if (running_) closeMeeting(reason, false);
}

// The one way out for each kind of ending. running_ goes false before anything else, so that
// commands the listener sends during the events below are refused and a step that still fires
// returns at once.
void MeetingModel::closeMeeting(int32_t reason, bool viaEngine) {
  running_ = false;
  // script_ is left as it is, because this may be called from within runStep(), whose step is a
  // reference into it.
  steps_.clear();
  freeTimeReport_.cancel();
  reconnected_.cancel();
  hostArrives_.cancel();
  admitted_.cancel();
  troubleshootingEnds_.cancel();
  troubleshootingStarted_.reset();
  // A wait the meeting ends in ends with it: the room takes its waiting prompt down.
  const bool wasWaitingForHost = waitingForHost_;
  const bool wasInWaitingRoom = inWaitingRoom_;
  // The flags are cleared before the events, so that a listener who asks during them is told that
  // no wait is left.
  waitingForPassword_ = waitingForHost_ = inWaitingRoom_ = false;
  if (wasWaitingForHost) emit(MeetingChange::kWaitingForHost, 0, 0, false);
  if (wasInWaitingRoom) {
    // The participants stay in the list after the end, until the next begin() clears them, so the
    // room's entry is put right as well.
    if (MeetingParticipant* self = find(kRoomUserId)) self->isInSilentMode = false;
    emit(MeetingChange::kInWaitingRoom, 0, 0, false);
  }
  recording_ = recordingByMe_ = consentShown_ = false;
  cloudConnected_.cancel();
  cloudConnecting_ = cloudRecording_ = false;
  snapshot_.clear();
  LOG_INFO_LINE << "[ViroDizazare meeting] meeting " << number_ << " closed, reason " << reason;
  // True exactly while the exit event and the leave hook run, which lets code called from them see
  // that the meeting is on its way out.
  closing_ = true;
  emit(MeetingChange::kExit, 0, reason);
  // The listener hears of the exit before the hook runs. end() and a restart through begin() pass
  // false and skip the hook.
  if (viaEngine && leaveHook_) leaveHook_();
  closing_ = false;
}

// The scripted endings come through here.
void MeetingModel::endByService(int32_t reason) {
  LOG_INFO_LINE << "[ViroDizazare meeting] the meeting service ends meeting " << number_ << ", reason " << reason;
  // A hook that returns true has taken the ending over, and then nothing is closed or reported
  // here.
  if (serviceEndHook_ && serviceEndHook_(reason)) return;
  closeMeeting(reason, true);
}

// Ending for everyone takes the host role. Apart from that check both kinds of leaving do the same
// and exit with reason 0.
bool MeetingModel::leaveMeeting(bool forEveryone) {
  if (!running_) return false;
  if (forEveryone && !amIHost()) return false;
  closeMeeting(0, true);
  return true;
}

// --- The room's own audio and video ---

bool MeetingModel::updateMyAudio(int32_t type, int32_t state) {
  // State 1 mutes and 2 unmutes. The types match those addParticipant() gives: 1 for a phone and 2
  // for no audio.
  if (!running_ || viewOnly_ || inWaitingRoom_ || type < 0 || type > 2 || (state != 1 && state != 2)) return false;
  MeetingParticipant* self = find(kRoomUserId);
  self->audioType = type;
  self->isMuted = state == 1;
  emit(MeetingChange::kMyAudio);
  return true;
}

// Also true when there is no entry for the room yet, as nothing holds the video back then.
bool MeetingModel::canUnmuteMyVideo() const {
  const MeetingParticipant* self = me();
  return !self || !self->videoStoppedByHost;
}

bool MeetingModel::updateMyVideo(int32_t state) {
  if (!running_ || viewOnly_ || inWaitingRoom_ || (state != 1 && state != 2)) return false;
  MeetingParticipant* self = find(kRoomUserId);
  // Once the host has stopped the room's video, the room cannot start it again until the script's
  // "startVideo" step clears the mark.
  if (state == 2 && self->videoStoppedByHost) return false;
  self->isSending = state == 2;
  // Starting the video answers the host's request to start it.
  if (self->isSending) startVideoAsked_ = false;
  emit(MeetingChange::kMyVideo);
  return true;
}

// --- Participants and host control ---

bool MeetingModel::muteUserAudio(int32_t userId, bool mute) {
  // The room may mute itself without being host or co-host, so this goes round the role check
  // below. Its audio type is passed back unchanged.
  if (userId == kRoomUserId) return updateMyAudio(me() ? me()->audioType : 0, mute ? 1 : 2);
  // A stopped meeting, a missing role and an unknown id all end as a null pointer, so the single
  // test below covers them. The other host commands use the same form.
  MeetingParticipant* p = running_ && canModerate() ? find(userId) : nullptr;
  // Someone in the waiting room or without audio has nothing that can be muted.
  if (!p || p->isInSilentMode || p->audioType == 2) return false;
  // Unmuting someone else asks them to; the simulated participant always agrees.
  p->isMuted = mute;
  emit(MeetingChange::kUserAudio, userId);
  return true;
}

// Leaves out the room, the host, those in the waiting room and those already in the wanted state,
// and sends one event per participant changed. It returns true even if nobody needed changing.
bool MeetingModel::muteAllAudio(bool mute) {
  if (!running_ || !canModerate()) return false;
  for (auto& p : participants_) {
    if (p.userId == kRoomUserId || p.isHost || p.isInSilentMode || p.isMuted == mute) continue;
    p.isMuted = mute;
    // The listener runs while the loop still walks participants_, so it must not add or remove
    // participants in answer to this event. The same holds for admitAll().
    emit(MeetingChange::kUserAudio, p.userId);
  }
  return true;
}

bool MeetingModel::muteUserVideo(int32_t userId, bool mute) {
  if (userId == kRoomUserId) return updateMyVideo(mute ? 1 : 2);
  MeetingParticipant* p = running_ && canModerate() ? find(userId) : nullptr;
  // Phone callers and others without a video source are refused, so isSending cannot become true
  // for them here.
  if (!p || p->isInSilentMode || !p->hasVideoSource || p->isPureCallInUser) return false;
  p->isSending = !mute;
  p->videoStoppedByHost = mute;
  emit(MeetingChange::kUserVideo, userId);
  return true;
}

// Hands the room's own host role to someone else. The room's flags are cleared before the new
// host's are set, and hostMoved() comes last because it reads the finished list.
bool MeetingModel::makeUserHost(int32_t userId) {
  MeetingParticipant* p = running_ && amIHost() && userId != kRoomUserId ? find(userId) : nullptr;
  if (!p || p->isPureCallInUser || p->isInSilentMode) return false;
  MeetingParticipant* self = find(kRoomUserId);
  self->isHost = false;
  self->canRecord = false;
  p->isHost = true;
  p->isCoHost = false;
  p->canRecord = true;
  hostMoved(kRoomUserId);
  return true;
}

bool MeetingModel::assignCohost(int32_t userId, bool assign) {
  MeetingParticipant* p = running_ && amIHost() && userId != kRoomUserId ? find(userId) : nullptr;
  // Asking for the role a participant already has is refused and sends no event, so the result
  // also tells whether something changed.
  if (!p || p->isHost || p->isPureCallInUser || p->isInSilentMode || p->isCoHost == assign) return false;
  p->isCoHost = assign;
  userChanged(*p, kActionUpdated);
  return true;
}

bool MeetingModel::assignClosedCaption(int32_t userId, bool assign) {
  // Needs captions to be on in the meeting. Unlike the other host commands here, it accepts the
  // room itself as the one who may edit.
  MeetingParticipant* p = running_ && amIHost() && captions_ ? find(userId) : nullptr;
  if (!p || p->isPureCallInUser || p->isInSilentMode) return false;
  p->canEditClosedCaption = assign;
  userChanged(*p, kActionUpdated);
  emit(MeetingChange::kClosedCaption);
  return true;
}

bool MeetingModel::allowRecording(int32_t userId, bool allow) {
  MeetingParticipant* p = running_ && amIHost() && userId != kRoomUserId ? find(userId) : nullptr;
  if (!p || p->isPureCallInUser || p->isInSilentMode) return false;
  p->canRecord = allow;
  // Taking the right away also ends a recording that participant was making; giving it does not
  // start one.
  if (!allow) p->isRecording = false;
  emit(MeetingChange::kAllowRecording, userId);
  return true;
}

bool MeetingModel::expelUser(int32_t userId) {
  MeetingParticipant* p = running_ && canModerate() && userId != kRoomUserId ? find(userId) : nullptr;
  // A co-host passes the role check above, so the host has to be protected here.
  if (!p || p->isHost) return false;
  removeParticipant(userId);
  return true;
}

bool MeetingModel::raiseHand(int32_t userId, bool raise) {
  MeetingParticipant* p = running_ ? find(userId) : nullptr;
  // The room raises or lowers its own hand; of the others' hands a host or co-host may only lower.
  if (!p || p->isInSilentMode || (userId != kRoomUserId && (raise || !canModerate()))) return false;
  p->isRaiseHand = raise;
  // A time given by the scenario comes before the current one, which keeps the order of raised
  // hands the same from run to run. A lowered hand has the time 0.
  p->raiseHandTimeStamp = raise ? p->raisedHandAt.value_or(static_cast<uint64_t>(wallSeconds())) : 0;
  userChanged(*p, kActionUpdated);
  return true;
}

bool MeetingModel::setSpotlight(int32_t userId, bool on) {
  MeetingParticipant* p = running_ && canModerate() ? find(userId) : nullptr;
  // Turning the spotlight off has to name the user who has it, so a late request for someone else
  // cannot clear it. Turning it on simply takes it from whoever had it before.
  if (!p || p->isInSilentMode || (!on && spotlightUserId_ != userId)) return false;
  spotlightUserId_ = on ? userId : 0;
  emit(MeetingChange::kSpotlight, spotlightUserId_, 0, on);
  return true;
}

// A meeting-wide setting that a host or co-host changes, reported with its new value.
bool MeetingModel::setModeratorSetting(bool& setting, bool value, MeetingChange change) {
  // The event goes out even when the value stays the same, so a controller gets an answer to each
  // accepted request.
  if (!running_ || !canModerate()) return false;
  setting = value;
  emit(change, 0, 0, value);
  return true;
}

bool MeetingModel::lockMeeting(bool lock) { return setModeratorSetting(locked_, lock, MeetingChange::kLock); }

bool MeetingModel::setMuteOnEntry(bool on) {
  return setModeratorSetting(muteOnEntry_, on, MeetingChange::kMuteOnEntry);
}

bool MeetingModel::setWaitingRoomOnEntry(bool on) {
  return setModeratorSetting(waitingRoomOnEntry_, on, MeetingChange::kWaitOnEntry);
}

bool MeetingModel::setAttendeesMayUnmute(bool allowed) {
  return setModeratorSetting(attendeesMayUnmute_, allowed, MeetingChange::kSelfUnmute);
}

bool MeetingModel::startVideoLater(uint32_t nodeId) {
  // Valid only while a request of the host to start the video is open, which makes a second answer
  // fail. The video itself is not touched and no event goes out.
  if (!running_ || nodeId != static_cast<uint32_t>(kRoomUserId) || !startVideoAsked_) return false;
  LOG_INFO_LINE << "[ViroDizazare meeting] the room starts its video later";
  startVideoAsked_ = false;
  return true;
}

bool MeetingModel::claimHost(std::string_view hostKey) {
  if (!running_ || viewOnly_) return false;
  if (claimHostVerdict_ != 0) {
    // The service fails the claim by itself, with its own code, before it looks at the key.
    LOG_INFO_LINE << "[ViroDizazare meeting] the service answers the host claim with " << claimHostVerdict_;
    emit(MeetingChange::kVerifyHostKey, 0, claimHostVerdict_);
    return false;
  }
  // A meeting without a host key accepts no claim, not even one with an empty key.
  const bool accepted = !hostKey_.empty() && hostKey == hostKey_;
  LOG_INFO_LINE << "[ViroDizazare meeting] host key " << (accepted ? "accepted" : "refused");
  // The verdict is reported before the role moves, so the listener gets kVerifyHostKey first and
  // kHostChanged after it.
  emit(MeetingChange::kVerifyHostKey, 0, accepted ? 0 : kWrongHostKey);
  if (!accepted) return false;
  // A correct key from a room that already hosts is accepted and moves nothing.
  if (!amIHost()) {
    // The former host has to be read before the loop clears the flags, or hostMoved() would have
    // nobody to report.
    const int32_t formerHostId = hostUserId();
    for (auto& p : participants_) p.isHost = false;
    MeetingParticipant* self = find(kRoomUserId);
    self->isHost = true;
    self->isCoHost = false;
    self->canRecord = true;
    hostMoved(formerHostId);
  }
  return true;
}

// --- Waiting ---

bool MeetingModel::inputPassword(std::string_view password, bool cancel) {
  if (!running_ || !waitingForPassword_) return false;
  // Cancelling counts as leaving: the prompt is taken down first and then the meeting closes with
  // the leave hook.
  if (cancel) {
    waitingForPassword_ = false;
    emit(MeetingChange::kNeedPassword, 0, 0, false, false);
    closeMeeting(0, true);
    return true;
  }
  // The wait stays open after a wrong password, so the room can try again; the second flag tells
  // the listener that this prompt is a repeat.
  if (password != password_) {
    LOG_INFO_LINE << "[ViroDizazare meeting] wrong meeting password";
    emit(MeetingChange::kNeedPassword, 0, 0, true, true);
    return false;
  }
  // Cleared before the event so that the prompt is gone for good before finishWaits() may raise
  // the next one. The time spent on typing counts towards those waits.
  waitingForPassword_ = false;
  emit(MeetingChange::kNeedPassword, 0, 0, false, false);
  finishWaits();
  return true;
}

bool MeetingModel::cancelWaitingForHost() {
  if (!running_ || !waitingForHost_) return false;
  // Cleared here, so that closeMeeting() finds no wait to end and the listener hears of its end
  // once.
  waitingForHost_ = false;
  hostArrives_.cancel();
  emit(MeetingChange::kWaitingForHost, 0, 0, false);
  closeMeeting(0, true);
  return true;
}

// True when at least one participant moved. Unknown ids, the room, the host and those already on
// the wanted side are skipped without failing the rest.
bool MeetingModel::waitingRoomAction(bool putIn, const std::vector<int32_t>& userIds) {
  if (!running_ || !canModerate()) return false;
  bool changed = false;
  for (int32_t id : userIds) {
    MeetingParticipant* p = id == kRoomUserId ? nullptr : find(id);
    if (!p || p->isHost || p->isInSilentMode == putIn) continue;
    p->isInSilentMode = putIn;
    userChanged(*p, kActionUpdated);
    changed = true;
  }
  return changed;
}

// Succeeds even if nobody was waiting. The room's own stay in the waiting room is not ended by
// this.
bool MeetingModel::admitAll() {
  if (!running_ || !canModerate()) return false;
  for (auto& p : participants_) {
    if (!p.isInSilentMode || p.userId == kRoomUserId) continue;
    p.isInSilentMode = false;
    userChanged(p, kActionUpdated);
  }
  return true;
}

// --- Layout ---

int32_t MeetingModel::galleryPageCount() const {
  const auto withVideo = std::count_if(participants_.begin(), participants_.end(),
                                       [](const auto& p) { return !p.isInSilentMode && !p.isPureCallInUser; });
  // Rounds up and gives at least one page. If a page held 25 videos, 26 participants would make
  // (26 + 24) / 25 = 2 pages. Because of the minimum, the highest page index, count minus one,
  // cannot fall below 0.
  return std::max<int32_t>(1, static_cast<int32_t>((withVideo + kVideosPerPage - 1) / kVideosPerPage));
}

int32_t MeetingModel::videosOnStripPage() const {
  const auto withVideo = std::count_if(participants_.begin(), participants_.end(),
                                       [](const auto& p) { return !p.isInSilentMode && !p.isPureCallInUser; });
  // What remains after the pages before this one, cut to one page. With 25 per page and 30
  // participants, page 0 shows 25 and page 1 shows 5; a page past the end shows 0.
  return std::clamp<int32_t>(static_cast<int32_t>(withVideo) - stripPage_ * kVideosPerPage, 0, kVideosPerPage);
}

bool MeetingModel::updateWallView(std::optional<bool> wallView, std::optional<bool> floatingStrip,
                                  std::optional<bool> shareOnly) {
  // An empty option leaves its setting alone, but at least one has to be given. The checks all
  // come before the first change, so a refused call changes nothing.
  if (!running_ || (!wallView && !floatingStrip && !shareOnly)) return false;
  // Showing the share alone needs a share from someone else; switching it off is accepted at any
  // time in the meeting.
  if (shareOnly && *shareOnly && !isReceivingShare()) return false;
  if (floatingStrip && *floatingStrip && noFloatingVideo_) return false;
  if (wallView) wallView_ = *wallView;
  if (floatingStrip) floatingStrip_ = *floatingStrip;
  if (shareOnly) shareOnly_ = *shareOnly;
  // People may have gone since the gallery was last paged, so the page is pulled back to the last
  // one that exists.
  galleryPage_ = std::min(galleryPage_, galleryPageCount() - 1);
  emit(MeetingChange::kWallView);
  return true;
}

bool MeetingModel::pageVideos(bool forward, bool floating) {
  if (!running_ || (!floating && !wallView_)) return false;
  // The strip and the gallery each remember their own page but share one page count, as they show
  // the same people.
  int32_t& page = floating ? stripPage_ : galleryPage_;
  const int32_t next = page + (forward ? 1 : -1);
  // Paging stops at the first and the last page and does not wrap round.
  if (next < 0 || next >= galleryPageCount()) return false;
  page = next;
  emit(MeetingChange::kPageVideos, 0, 0, floating);
  return true;
}

bool MeetingModel::adjustFloatingVideo(int32_t position, int32_t size) {
  // Positions are checked against the table because they have gaps: 4 and 6 are accepted, 5 is
  // not.
  if (!running_ || noFloatingVideo_ || size < 0 || size > kMaxFloatingSize ||
      std::find(std::begin(kFloatingPositions), std::end(kFloatingPositions), position) ==
          std::end(kFloatingPositions)) {
    return false;
  }
  floatingPosition_ = position;
  floatingSize_ = size;
  emit(MeetingChange::kFloatingVideo);
  return true;
}

bool MeetingModel::switchFloatingShare(bool showing) {
  // The floating share swaps places with a received share, so it can be switched only while there
  // is one. setUserSharing() turns it off when the last received share ends.
  if (!running_ || noFloatingVideo_ || !isReceivingShare()) return false;
  floatingShare_ = showing;
  emit(MeetingChange::kWallView);
  return true;
}

bool MeetingModel::pinUser(int32_t userId, int32_t screen, bool pinned) {
  // Commands count screens from 0, while the script's steps count them from 1.
  if (!running_ || screen < 0 || screen >= kScreenCount) return false;
  MeetingScreen& target = screens_[static_cast<size_t>(screen)];
  if (pinned) {
    const MeetingParticipant* p = find(userId);
    // A screen that refuses pins still lets go of the one it has, because unpinning does not test
    // the reason.
    if (!p || p->isInSilentMode || target.pinRefusedReason != 0) return false;
    target.pinnedUserId = userId;
    // A screen holds one pin, either a person or a share, so setting one clears the other.
    target.pinnedShareSourceId = 0;
  } else {
    // The caller has to name the user who is pinned there, so an outdated request cannot remove
    // somebody else's pin.
    if (target.pinnedUserId != userId) return false;
    target.pinnedUserId = 0;
  }
  emit(MeetingChange::kScreenPin);
  return true;
}

bool MeetingModel::pinShareSource(int32_t sourceId, int32_t screen, bool pinned) {
  if (!running_ || screen < 0 || screen >= kScreenCount) return false;
  MeetingScreen& target = screens_[static_cast<size_t>(screen)];
  if (pinned) {
    // A share source is known by the user id of whoever shares, and it can be pinned only while
    // that share runs.
    if (std::find(shareSources_.begin(), shareSources_.end(), sourceId) == shareSources_.end() ||
        target.pinRefusedReason != 0) {
      return false;
    }
    target.pinnedShareSourceId = sourceId;
    target.pinnedUserId = 0;
  } else {
    if (target.pinnedShareSourceId != sourceId) return false;
    target.pinnedShareSourceId = 0;
  }
  emit(MeetingChange::kScreenPin);
  return true;
}

bool MeetingModel::showAudioParticipants(bool show) {
  if (!running_) return false;
  showAudioParticipants_ = show;
  emit(MeetingChange::kShowAudioParticipants, 0, 0, show);
  return true;
}

// --- Sharing ---

bool MeetingModel::amISharing() const {
  return std::find(shareSources_.begin(), shareSources_.end(), kRoomUserId) != shareSources_.end();
}

bool MeetingModel::isSharePaused() const {
  return std::any_of(participants_.begin(), participants_.end(),
                     [](const auto& p) { return p.isSharing && p.sharePaused; });
}

bool MeetingModel::selfSharePinnedOverReceivedShare() const {
  return running_ && isReceivingShare() && std::any_of(screens_.begin(), screens_.end(), [](const auto& s) {
           return s.pinnedShareSourceId == kRoomUserId;
         });
}

bool MeetingModel::isShareConnecting() const {
  // Once any share runs, a second one being set up no longer counts as connecting.
  return shareSources_.empty() &&
         std::any_of(participants_.begin(), participants_.end(), [](const auto& p) { return p.shareConnecting; });
}

bool MeetingModel::isReceivingShare() const {
  return std::any_of(shareSources_.begin(), shareSources_.end(), [](int32_t id) { return id != kRoomUserId; });
}

// Keeps a participant's isSharing and the list shareSources_ in step, so starts and stops of
// shares have to go through here. An unknown user is ignored.
void MeetingModel::setUserSharing(int32_t userId, bool sharing) {
  MeetingParticipant* p = find(userId);
  if (!p) return;
  const bool was = p->isSharing;
  // A share being set up either runs now or is given up.
  p->shareConnecting = false;
  // The loop walks a copy, because each inner call erases from shareSources_. The inner calls pass
  // false, so they skip this branch and the recursion goes one level deep.
  if (sharing && !was && !multiShare_) {
    // One share at a time: a new share takes over from the others.
    for (int32_t other : std::vector<int32_t>(shareSources_)) setUserSharing(other, false);
  }
  // Tested after shareConnecting was cleared, so stopping a share that was still being set up
  // drops that mark without an event.
  if (sharing == was) return;
  p->isSharing = sharing;
  p->sharePaused = false;
  bool unpinned = false;
  if (sharing) {
    // New shares go to the end, and setMultiShare() relies on that order to find the latest one.
    shareSources_.push_back(userId);
  } else {
    shareSources_.erase(std::remove(shareSources_.begin(), shareSources_.end(), userId), shareSources_.end());
    for (auto& screen : screens_) {
      if (screen.pinnedShareSourceId == userId) {
        screen.pinnedShareSourceId = 0;
        unpinned = true;
      }
    }
    // The shared camera belongs to the room's share and ends with it.
    if (userId == kRoomUserId) sharedCamera_.clear();
    // Both views need a received share, so they are turned off with the last one; the room's own
    // share does not keep them.
    if (!isReceivingShare()) floatingShare_ = shareOnly_ = false;
  }
  emit(MeetingChange::kSharing);
  emit(MeetingChange::kShareSources);
  // What the displays show and can show follows the shares: a display that showed the ended share
  // pinned shows it no more, and whether the shared content can be, and is, shown alone changed with
  // it (the window tells the view state only when its flags did change).
  if (unpinned) emit(MeetingChange::kScreenPin);
  emit(MeetingChange::kWallView);
}

bool MeetingModel::setMultiShare(bool on) {
  if (!running_ || !canModerate()) return false;
  multiShare_ = on;
  emit(MeetingChange::kShareSetting, 0, 0, on);
  // With shares of users 5, 9 and 7, started in that order, 7 stays and the other two are stopped
  // one by one, each with its own events.
  if (!on && shareSources_.size() > 1) {
    // Back to one share: the latest stays.
    const int32_t latest = shareSources_.back();
    for (int32_t other : std::vector<int32_t>(shareSources_)) {
      if (other != latest) setUserSharing(other, false);
    }
  }
  return true;
}

bool MeetingModel::shareFromRoom(bool sending) {
  // Asking for the state the room is already in is refused.
  if (!running_ || viewOnly_ || inWaitingRoom_ || sending == amISharing()) return false;
  setUserSharing(kRoomUserId, sending);
  return true;
}

bool MeetingModel::shareCamera(bool start, const std::string& deviceId) {
  if (!running_ || viewOnly_ || inWaitingRoom_) return false;
  if (!start) {
    if (sharedCamera_.empty()) return false;
    sharedCamera_.clear();
    setUserSharing(kRoomUserId, false);
  } else {
    if (deviceId.empty()) return false;
    // A room that already shares switches to the camera without stopping, so only kShareCamera
    // goes out then.
    if (!amISharing()) setUserSharing(kRoomUserId, true);
    // Set after setUserSharing(), so the listener gets the sharing events before the camera is
    // known and kShareCamera once it is.
    sharedCamera_ = deviceId;
  }
  emit(MeetingChange::kShareCamera);
  return true;
}

// --- Recording and captions ---

bool MeetingModel::setRecording(bool start, bool cloud) {
  MeetingParticipant* self = running_ ? find(kRoomUserId) : nullptr;
  // Only starting needs the right to record. A room that lost the right during a recording can
  // still stop it.
  if (!self || start == recordingByMe_ || (start && !self->canRecord && !self->isHost)) return false;
  recordingByMe_ = start;
  self->isRecording = start;
  // The meeting counts as recorded while anyone records, so stopping the room's recording may
  // leave this true.
  recording_ =
      start || std::any_of(participants_.begin(), participants_.end(), [](const auto& p) { return p.isRecording; });
  // Drops a connection still pending, so that a recording stopped early cannot report itself as
  // running in the cloud later.
  cloudConnected_.cancel();
  cloudConnecting_ = start && cloud;
  cloudRecording_ = false;
  if (cloudConnecting_) {
    // The service's recorder joins the meeting first; the recording is in the cloud once it has.
    cloudConnected_ = platform::mainQueue().scheduleAfter(std::chrono::seconds(kCloudRecordingConnectSeconds), [this] {
      cloudConnecting_ = false;
      cloudRecording_ = true;
      LOG_INFO_LINE << "[ViroDizazare meeting] the cloud recording of meeting " << number_ << " runs";
      // A cloud recording is reported twice: once when it starts connecting, and here when it
      // runs.
      emit(MeetingChange::kRecording);
    });
  }
  emit(MeetingChange::kRecording);
  return true;
}

// Either answer takes the prompt down in the same way. With no prompt open the call does nothing,
// so a second answer has no effect.
void MeetingModel::consentRecording(bool agreed) {
  if (!consentShown_) return;
  consentShown_ = false;
  LOG_INFO_LINE << "[ViroDizazare meeting] recording consent " << (agreed ? "given" : "refused");
  emit(MeetingChange::kRecordingConsent, 0, 0, false);
}

bool MeetingModel::updateClosedCaption(bool visible, int32_t fontSize) {
  // A controller that only hides the captions names no size (0): the font stays as it was.
  const bool keepsFont = !visible && fontSize == 0;
  // Hiding with size 0 is accepted and keeps the font, showing with size 0 is refused, and hiding
  // with size 2 is accepted and also sets the font.
  if (!running_ || !captions_ || (!keepsFont && (fontSize < 1 || fontSize > 3))) return false;
  captionsVisible_ = visible;
  if (!keepsFont) captionFont_ = fontSize;
  emit(MeetingChange::kClosedCaption);
  return true;
}

// --- Chat ---

bool MeetingModel::chatFrom(int32_t senderId, const std::string& text) {
  // Plain text is wrapped in a step that is otherwise at its defaults, so that typed and scripted
  // messages pass the same checks and are stored the same way.
  engine::sim::ScenarioMeetingStep step;
  step.text = text;
  return chatFromScript(step, senderId);
}

// Checks a message, stores it and reports it as new. It returns false, and stores nothing, for an
// unknown sender, an empty message without a file, an oversized field, a full chat or a private
// message between others.
bool MeetingModel::chatFromScript(const engine::sim::ScenarioMeetingStep& step, int32_t senderId) {
  const MeetingParticipant* sender = running_ ? find(senderId) : nullptr;
  const std::string& text = step.text;
  const bool oversized = text.size() > kMaxChatText || step.fileUrl.size() > kMaxChatText ||
                         step.fileName.size() > kMaxChatText || step.senderJid.size() > kMaxChatText ||
                         step.receiverJid.size() > kMaxChatText;
  // A full chat refuses new messages instead of dropping old ones, which keeps each message's
  // index equal to its place in chat_.
  if (!sender || (text.empty() && !step.isFile) || oversized || chat_.size() >= kMaxChatMessages) return false;
  MeetingChatMessage message;
  const auto kind = std::find_if(std::begin(engine::sim::kChatRecipients), std::end(engine::sim::kChatRecipients),
                                 [&](const char* to) { return step.chatTo == to; });
  // The type is the position of the recipient's name in kChatRecipients; a name not in that table
  // counts as type 0.
  message.chatType = kind == std::end(engine::sim::kChatRecipients)
                         ? 0
                         : static_cast<int32_t>(kind - std::begin(engine::sim::kChatRecipients));
  if (message.chatType >= 2) {
    // A message to one person: the room sees it only as its sender or its receiver.
    const int32_t receiverId = step.receiverId == 0 ? kRoomUserId : step.receiverId;
    const MeetingParticipant* receiver = find(receiverId);
    if (!receiver || receiverId == senderId || (senderId != kRoomUserId && receiverId != kRoomUserId)) {
      LOG_INFO_LINE << "[ViroDizazare meeting] a private chat message the room is not party to: the room sees none";
      return false;
    }
    // These two fields are filled for private messages only. A step without a receiver means the
    // room, so a private message from the room has to name one.
    message.receiverId = receiverId;
    message.receiverName = receiver->userName;
  }
  // Taken before the message is added, so the first one gets index 0. reportChatMessages() finds
  // messages by this number.
  message.index = static_cast<uint32_t>(chat_.size());
  if (!step.withoutMessageId)
    message.messageId = "msg-" + std::to_string(number_) + "-" + std::to_string(message.index);
  message.content = text;
  message.senderId = senderId;
  message.senderName = sender->userName;
  message.isSelfSend = senderId == kRoomUserId;
  message.timeStamp = wallSeconds();
  message.isFile = step.isFile;
  message.fileUrl = step.fileUrl;
  message.fileName = step.fileName;
  message.fileSize = step.fileSize;
  message.isEncrypted = step.encrypted;
  message.contentType = step.contentType;
  message.senderJid = step.senderJid;
  message.receiverJid = step.receiverJid;
  chat_.push_back(message);
  // Holds the messages that belong to the next kChat event, so it has to be set before that event
  // goes out.
  reportedChat_ = {message};
  // Flagged as new: the window raises a tip for it on the room's screens.
  emit(MeetingChange::kChat, 0, static_cast<int32_t>(message.index), true, false, 1);
  return true;
}

bool MeetingModel::reportChatMessages(int32_t start, int32_t count) {
  // A start past the last message is an error, while a count that runs past it is merely cut
  // below.
  if (!running_ || start < 0 || count < 1 || static_cast<size_t>(start) >= chat_.size()) return false;
  const size_t from = static_cast<size_t>(start);
  // With 10 messages, a start of 8 and a count of 5, the range ends at 10 and two messages are
  // reported. Adding as size_t keeps a large start and count from overflowing int32_t.
  const size_t to = std::min(chat_.size(), from + static_cast<size_t>(count));
  reportedChat_.assign(chat_.begin() + static_cast<std::ptrdiff_t>(from),
                       chat_.begin() + static_cast<std::ptrdiff_t>(to));
  // The first flag is false here, which marks these as messages sent again and not as new ones.
  emit(MeetingChange::kChat, 0, start, false, false, static_cast<int32_t>(to - from));
  return true;
}

bool MeetingModel::setShowChatList(bool show) {
  if (!running_) return false;
  showChatList_ = show;
  emit(MeetingChange::kChatDisplay);
  return true;
}

bool MeetingModel::setShowChatNotification(bool show) {
  if (!running_) return false;
  showChatNotification_ = show;
  emit(MeetingChange::kChatDisplay);
  return true;
}

// --- Camera control and troubleshooting ---

bool MeetingModel::controlCamera(int32_t code, int32_t userId) {
  if (!running_ || viewOnly_ || code < kFirstCameraCode || code > kLastCameraCode) return false;
  // Accept and decline are answers only while a far end's request is open; a userId of 0 stands
  // for whoever asked. Without a request these codes go on to the checks below.
  if ((code == kCameraRemoteAccepted || code == kCameraRemoteDeclined) && roomCameraAskedBy_ != 0 &&
      (userId == 0 || userId == roomCameraAskedBy_)) {
    // The room answers the far end that asked to steer its camera.
    const int32_t asker = std::exchange(roomCameraAskedBy_, 0);
    // Accepting replaces whoever steered the room's camera before. Neither answer sends an event.
    if (code == kCameraRemoteAccepted) roomCameraControlledBy_ = asker;
    LOG_INFO_LINE << "[ViroDizazare meeting] the room " << (code == kCameraRemoteAccepted ? "lets " : "does not let ")
                  << asker << " steer its camera";
    return true;
  }
  if (userId == 0) return true;  // the room's own camera: nothing in the meeting changes
  const MeetingParticipant* p = find(userId);
  // A far camera can be steered only while it sends video, and giving control up falls under the
  // same check.
  if (!p || userId == kRoomUserId || !p->isSending) return false;
  if (code == kCameraRequestControl) {
    // Repeating a request that is open or already granted succeeds without a second event.
    if (controlledCamera_ == userId || cameraAskedOf_ == userId) return true;
    // Someone set to answer gets an open request, settled later by runCameraControlStep(); with
    // everyone else the room has control at once. Both cases send the same event, so
    // cameraAskedOf_ and controlledCamera_ tell them apart.
    if (p->answersCameraControl) {
      cameraAskedOf_ = userId;  // the far end answers when the script says
    } else {
      controlledCamera_ = userId;
    }
  } else if (code == kCameraGiveUp && (controlledCamera_ == userId || cameraAskedOf_ == userId)) {
    if (controlledCamera_ == userId) controlledCamera_ = 0;
    if (cameraAskedOf_ == userId) cameraAskedOf_ = 0;
  } else {
    // The remaining codes succeed only for the camera the room controls now, and they send no
    // event because nothing in the model changes.
    return controlledCamera_ == userId;
  }
  emit(MeetingChange::kCameraControl, userId, code);
  return true;
}

// A far end's side of camera control, by the script: it asks to steer the room's camera, lets it go
// (or withdraws its request), or answers the room's request to steer its own. A step that does not
// fit what is going on changes nothing and is logged.
void MeetingModel::runCameraControlStep(const engine::sim::ScenarioMeetingStep& step, int32_t userId) {
  const std::string& a = step.action;
  const MeetingParticipant* p = find(userId);
  // Asking and steering are two separate states, and giving control up ends whichever applies, so
  // it also withdraws a request the room has not answered.
  const bool askedByThem = roomCameraAskedBy_ == userId;
  const bool steeredByThem = roomCameraControlledBy_ == userId;
  if (!p || userId == kRoomUserId || p->isInSilentMode || viewOnly_) {
    LOG_INFO_LINE << "[ViroDizazare meeting] no far end " << userId << " for camera control";
  } else if (a == "requestCameraControl" && !askedByThem && !steeredByThem) {
    roomCameraAskedBy_ = userId;
    return emit(MeetingChange::kFarEndCamera, userId, kFarEndAsks, false);
  } else if (a == "giveUpCameraControl" && (askedByThem || steeredByThem)) {
    if (askedByThem) roomCameraAskedBy_ = 0;
    if (steeredByThem) roomCameraControlledBy_ = 0;
    return emit(MeetingChange::kFarEndCamera, userId, kFarEndGivesUp, false);
  } else if (a == "answerCameraControl" && cameraAskedOf_ == userId) {
    // Closes the request before the answer is reported, so one request takes one answer.
    cameraAskedOf_ = 0;
    if (!step.accept) return emit(MeetingChange::kFarEndCamera, userId, kFarEndAnswers, false);
    controlledCamera_ = userId;
    // An accepted request is reported with the event and code that controlCamera() uses, so the
    // listener needs no second way to learn of control.
    return emit(MeetingChange::kCameraControl, userId, kCameraRequestControl);
  } else {
    LOG_INFO_LINE << "[ViroDizazare meeting] " << a << " of " << userId << " does not fit: nothing changes";
  }
}

bool MeetingModel::troubleshootingRunning() const { return troubleshootingStarted_.has_value(); }

int32_t MeetingModel::troubleshootingLeftSeconds() const {
  if (!troubleshootingStarted_) return 0;
  const auto elapsed = platform::clock().monotonic() - *troubleshootingStarted_;
  const auto left =
      std::chrono::seconds(kTroubleshootingSeconds) - std::chrono::duration_cast<std::chrono::seconds>(elapsed);
  // Elapsed time is cut to whole seconds, so after 10.9 seconds 10 are taken off. The floor of 0
  // covers the moment between the end of the time and the timer that clears the start.
  return static_cast<int32_t>(std::max<int64_t>(0, left.count()));
}

bool MeetingModel::setTroubleshooting(bool start) {
  // Starting while it runs or stopping while it does not is refused, so a running countdown is not
  // restarted.
  if (!running_ || start == troubleshootingRunning()) return false;
  if (start) {
    troubleshootingStarted_ = platform::clock().monotonic();
    troubleshootingEnds_ = platform::mainQueue().scheduleAfter(std::chrono::seconds(kTroubleshootingSeconds), [this] {
      troubleshootingStarted_.reset();
      // The flag is true when the time ran out by itself and false when a command started or
      // stopped it.
      emit(MeetingChange::kAudioTroubleshooting, 0, 0, true);
    });
  } else {
    troubleshootingStarted_.reset();
    troubleshootingEnds_.cancel();
  }
  emit(MeetingChange::kAudioTroubleshooting);
  return true;
}

// --- Participants coming and going, and the script ---

int32_t MeetingModel::joinByPhone(const std::string& number) {
  // Returns the new participant's id, or 0 when no meeting runs.
  if (!running_) return 0;
  engine::sim::ScenarioParticipant phone;
  phone.name = number.empty() ? "Phone" : number;
  phone.callIn = true;
  phone.video = false;
  addParticipant(phone, true);
  // addParticipant() appends, so the caller who was just added is the last in the list.
  return participants_.back().userId;
}

// Builds a participant from the scenario's description, gives it a free id and adds it at the end.
// With announce it counts as someone joining now: the entry settings apply and a join event goes
// out.
void MeetingModel::addParticipant(const engine::sim::ScenarioParticipant& s, bool announce) {
  MeetingParticipant p;
  p.userId = s.userId > 0 ? s.userId : nextUserId_;
  // An id that is taken is replaced by a made-up one. If the scenario names user 7 twice, the
  // second becomes 16800000 when no made-up id was given out yet, and the next one starts looking
  // at 16800001.
  if (p.userId == kRoomUserId || find(p.userId)) p.userId = nextUserId_;
  while (find(p.userId)) ++p.userId;
  // The maximum keeps made-up ids ahead of a large id from the scenario, while a small one such as
  // 7 leaves the counter alone.
  nextUserId_ = std::max(nextUserId_, p.userId + 1);
  // The count includes the room, so the first person without a name becomes "Participant 1". A
  // scenario can ask for an empty name by marking the person as nameless.
  p.userName = s.name.empty() && !s.nameless ? "Participant " + std::to_string(participants_.size()) : s.name;
  p.avatarURL = s.avatarURL;
  // A meeting has one host: someone marked as host joins without the role when it is already held,
  // and then can still be a co-host.
  p.isHost = s.host && hostUserId() == 0;
  p.isCoHost = s.coHost && !p.isHost;
  p.isPureCallInUser = s.callIn;
  p.isH323User = s.h323;
  p.isGuest = s.guest;
  p.audioType = s.noAudio ? 2 : s.callIn ? 1 : 0;
  // Mute on entry reaches only those who join during the meeting.
  p.isMuted = s.muted || (announce && muteOnEntry_);
  p.hasVideoSource = !s.callIn;
  p.isSending = s.video && !s.callIn;
  p.isReceiving = s.videoReceived;
  p.isTrueUser = s.trueUser;
  p.localRecordingEnabled = s.localRecording;
  p.clientSupportsSilentMode = s.supportsWaitingRoom;
  // With the waiting room on entry, everyone who joins but the host and co-hosts waits there first.
  p.isInSilentMode = s.waitingRoom || (announce && waitingRoomOnEntry_ && !p.isHost && !p.isCoHost);
  p.isRaiseHand = s.raisedHand;
  p.raisedHandAt = s.raisedHandAt;
  if (p.isRaiseHand) p.raiseHandTimeStamp = s.raisedHandAt.value_or(static_cast<uint64_t>(wallSeconds()));
  p.noVideoState = s.noVideoState;
  p.answersCameraControl = s.answersCameraControl;
  p.canRecord = p.isHost;
  participants_.push_back(p);
  if (announce) userChanged(p, kActionJoined);
}

// The order matters: the share is ended while the participant is still listed, then the entry
// goes, then whatever refers to the id is cleared, and only then is the departure reported. The
// room itself cannot be removed this way.
void MeetingModel::removeParticipant(int32_t userId) {
  MeetingParticipant* p = find(userId);
  if (!p || userId == kRoomUserId) return;
  if (p->isSharing) setUserSharing(userId, false);
  // A copy is needed for the event below, because after the erase the pointer leads to the next
  // participant or past the end.
  const MeetingParticipant gone = *p;
  // Subtracting the vector's start turns the pointer into an index.
  participants_.erase(participants_.begin() + (p - participants_.data()));
  for (auto& screen : screens_) {
    if (screen.pinnedUserId == userId) screen.pinnedUserId = 0;
  }
  // Control is cleared in both directions, the room steering the far camera and the far end
  // steering the room's, so that no id of someone gone is left behind.
  if (controlledCamera_ == userId) controlledCamera_ = 0;
  if (cameraAskedOf_ == userId) cameraAskedOf_ = 0;
  if (roomCameraAskedBy_ == userId) roomCameraAskedBy_ = 0;
  if (roomCameraControlledBy_ == userId) roomCameraControlledBy_ = 0;
  userChanged(gone, kActionLeft);
  if (spotlightUserId_ == userId) {
    spotlightUserId_ = 0;
    emit(MeetingChange::kSpotlight, 0, 0, false);
  }
  if (gone.isHost && hostUserId() == 0) {
    // The host went: the meeting hands the role to the room.
    MeetingParticipant* self = find(kRoomUserId);
    self->isHost = true;
    self->canRecord = true;
    // The former host is passed as 0, because that person's departure was reported above and there
    // is no entry left to report.
    hostMoved(0);
  }
  // One person less may mean one page less, so both remembered pages are pulled back to the last
  // that exists.
  galleryPage_ = std::min(galleryPage_, galleryPageCount() - 1);
  stripPage_ = std::min(stripPage_, galleryPageCount() - 1);
}

// Runs one scripted step by its action name. Actions that need no listed participant come first;
// those below the lookup act on one and do nothing when the id is unknown. An unknown action
// changes nothing.
void MeetingModel::runStep(const engine::sim::ScenarioMeetingStep& step) {
  if (!running_) return;
  const std::string& a = step.action;
  // A step without a user means the room.
  const int32_t id = step.userId == 0 ? kRoomUserId : step.userId;
  LOG_INFO_LINE << "[ViroDizazare meeting] script: " << a << " " << id;
  if (a == "join") return addParticipant(step.participant, true);
  if (a == "userChanges") {
    // The meeting's own batch, as it gives it: it may name nobody, or actions the room does not know.
    reportedBatch_ = step.userChanges;
    return emit(MeetingChange::kBatchUserChanged);
  }
  if (a == "userChange") {
    // One change as the meeting gives it, whatever its action; a participant the meeting no longer
    // lists is named by id alone.
    const MeetingParticipant* who = find(id);
    // Built here instead of through userChanged(), because there may be no participant to pass.
    MeetingEvent event{MeetingChange::kUserChanged, id, step.userAction, 0, false, false, who ? who->userName : ""};
    if (listener_) listener_(event);
    return;
  }
  if (a == "end") return endByService(kExitEndedByHost);
  if (a == "joinBeforeHostTimeout") return endByService(kExitJoinBeforeHostTimeout);
  if (a == "freeTimeout") return endByService(kExitFreeTimeout);
  if (a == "startedAnotherMeeting") return endByService(kExitHostStartedAnotherMeeting);
  if (a == "noAttendeeTimeout") {
    // The service ends a meeting only the room is left in; anyone else in it keeps it going.
    const bool alone = std::none_of(participants_.begin(), participants_.end(),
                                    [](const auto& q) { return q.userId != kRoomUserId && !q.isInSilentMode; });
    if (!alone) {
      LOG_INFO_LINE << "[ViroDizazare meeting] others are in meeting " << number_ << ": it goes on";
      return;
    }
    // The hook is asked only once nobody else is in the meeting; its true also keeps the meeting
    // going.
    if (someoneComingHook_ && someoneComingHook_()) {
      LOG_INFO_LINE << "[ViroDizazare meeting] someone is on the way into meeting " << number_ << ": it goes on";
      return;
    }
    return endByService(kExitNoAttendee);
  }
  if (a == "chat") {
    chatFromScript(step, id);
    return;
  }
  if (a == "askToUnmute") return emit(MeetingChange::kHostAsksUnmuteAudio, kRoomUserId);
  if (a == "networkWarning") return emit(MeetingChange::kNetworkWarning, kRoomUserId, step.level);
  if (a == "highCpu") return emit(MeetingChange::kHighCpu, kRoomUserId);
  if (a == "recordingError") return emit(MeetingChange::kRecordingError, kRoomUserId, step.level);
  if (a == "extend") {
    // The service extends the meeting (its host did, on another device); a step without a positive
    // number of minutes (up to a day) is an extension the service refused.
    const bool extended = step.minutes > 0 && step.minutes <= 24 * 60;
    // A 40-minute meeting extended by 30 becomes 70. The sum is made in 64 bits and capped, so it
    // cannot overflow.
    if (extended) durationMinutes_ = static_cast<int32_t>(std::min<int64_t>(int64_t{durationMinutes_} + step.minutes, INT32_MAX));
    // A refused extension is reported as well, with the flag false and the length unchanged.
    return emit(MeetingChange::kExtended, kRoomUserId, durationMinutes_, extended);
  }
  if (a == "tip") {
    // The window's own tip, as it gives it: any name, message and type, or none.
    windowTip_ = WindowTip{step.tipName, step.text, step.tipHint, step.tipType, step.tipTypeText};
    return emit(MeetingChange::kWindowTip);
  }
  if (a == "screenLayout") {
    // The window's own layout on one of its displays, or its own choice again.
    if (step.screen < 1 || step.screen > kScreenCount) return;
    screens_[static_cast<size_t>(step.screen - 1)].layoutCode = step.layout;
    return emit(MeetingChange::kScreenPin);
  }
  if (a == "refusePins") {
    // The window stops (or, with reason 0, starts again) taking pins on one of its displays; what the
    // display shows pinned stays there.
    if (step.screen < 1 || step.screen > kScreenCount) return;
    screens_[static_cast<size_t>(step.screen - 1)].pinRefusedReason = step.reason;
    return emit(MeetingChange::kScreenPin);
  }
  if (a == "allowRaiseHand" || a == "forbidRaiseHand") {
    return emit(MeetingChange::kAllowRaiseHand, kRoomUserId, 0, a == "allowRaiseHand");
  }
  if (a == "reconnect") {
    // One drop at a time: a second while reconnecting changes nothing.
    if (reconnected_.active()) return;
    emit(MeetingChange::kReconnecting, kRoomUserId, 0, true);
    // The handle stays active until the connection is back, and the test above uses that to ignore
    // a second drop. closeMeeting() cancels it.
    reconnected_ = platform::mainQueue().scheduleAfter(std::chrono::seconds(kReconnectSeconds), [this] {
      emit(MeetingChange::kReconnecting, kRoomUserId, 0, false);
    });
    return;
  }
  // Handled before the lookup because runCameraControlStep() checks the participant itself and
  // logs when there is none.
  if (a == "requestCameraControl" || a == "giveUpCameraControl" || a == "answerCameraControl") {
    return runCameraControlStep(step, id);
  }
  MeetingParticipant* p = find(id);
  if (!p) return;
  if (a == "leave") {
    // The room leaving by script means that the host removed it, which ends the meeting for the
    // room.
    if (id == kRoomUserId) return endByService(kExitRemovedByHost);
    return removeParticipant(id);
  }
  if (a == "raiseHand" || a == "lowerHand") {
    // Changed directly and not through raiseHand(), which would not let the room raise someone
    // else's hand.
    p->isRaiseHand = a == "raiseHand";
    p->raiseHandTimeStamp = p->isRaiseHand ? p->raisedHandAt.value_or(static_cast<uint64_t>(wallSeconds())) : 0;
    return userChanged(*p, kActionUpdated);
  }
  if (a == "spotlight") {
    // The host spotlights someone (the room, without a user) for everyone.
    if (p->isInSilentMode) return;
    spotlightUserId_ = id;
    return emit(MeetingChange::kSpotlight, id, 0, true);
  }
  if (a == "mute" || a == "unmute") {
    p->isMuted = a == "mute";
    return emit(id == kRoomUserId ? MeetingChange::kMyAudio : MeetingChange::kUserAudio, id);
  }
  if (a == "startVideo" || a == "stopVideo") {
    if (id == kRoomUserId && a == "startVideo") {
      // The host asks the room to start its video; a controller answers.
      p->videoStoppedByHost = false;
      startVideoAsked_ = true;
      return emit(MeetingChange::kHostAsksStartVideo, id);
    }
    // For the room only "stopVideo" gets this far, since "startVideo" returned above as a request.
    // That is why the next line can mark the video as stopped by the host without testing the
    // action.
    p->isSending = a == "startVideo";
    if (id == kRoomUserId) p->videoStoppedByHost = true;
    // The room's own video stopped by the host is told as such (flag).
    return emit(id == kRoomUserId ? MeetingChange::kMyVideo : MeetingChange::kUserVideo, id, 0, id == kRoomUserId);
  }
  if (a == "startShare" || a == "stopShare") return setUserSharing(id, a == "startShare");
  if (a == "connectShare") {
    // The share is being set up: nothing shows yet, and only the room's snapshot tells it.
    if (!p->isSharing) p->shareConnecting = true;
    return;
  }
  if (a == "pauseShare" || a == "resumeShare") {
    // Only a running share pauses or resumes.
    if (!p->isSharing || p->sharePaused == (a == "pauseShare")) return;
    p->sharePaused = a == "pauseShare";
    return emit(MeetingChange::kSharing);
  }
  if (a == "startRecording" || a == "stopRecording") {
    p->isRecording = a == "startRecording";
    // One person stopping does not end the recording while another still records.
    recording_ = std::any_of(participants_.begin(), participants_.end(), [](const auto& q) { return q.isRecording; });
    emit(MeetingChange::kRecording);
    // Consent is asked for when someone else records, not for the room's own recording, and not
    // again while the prompt is still open.
    if (p->isRecording && id != kRoomUserId && !consentShown_) {
      consentShown_ = true;
      emit(MeetingChange::kRecordingConsent, 0, 0, true);
    }
    return;
  }
  if (a == "admit") {
    p->isInSilentMode = false;
    if (id == kRoomUserId) {
      inWaitingRoom_ = false;
      // The timed admission is dropped, so that it does not report the end of the waiting room a
      // second time.
      admitted_.cancel();
      return emit(MeetingChange::kInWaitingRoom, 0, 0, false);
    }
    return userChanged(*p, kActionUpdated);
  }
  if (a == "enterWaitingRoom") {
    // No timer is started here, so the stay lasts until someone is admitted.
    p->isInSilentMode = true;
    if (id == kRoomUserId) {
      inWaitingRoom_ = true;
      return emit(MeetingChange::kInWaitingRoom, 0, 0, true);
    }
    return userChanged(*p, kActionUpdated);
  }
  if (a == "makeHost" && !p->isHost) {
    // Read before the loop clears the flags. The loop clears everybody, so the meeting has one
    // host afterwards.
    const int32_t formerHostId = hostUserId();
    for (auto& q : participants_) q.isHost = false;
    p->isHost = true;
    p->isCoHost = false;
    p->canRecord = true;
    hostMoved(formerHostId);
  }
}

}  // namespace host
