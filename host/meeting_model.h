#pragma once

// The meeting behind the host stand-in's meeting window: a simulated meeting that runs on the
// process clock. It holds the participants (the room itself among them), the room's own audio and
// video, sharing (several shares at once), recording, captions, chat, the waiting room, host and
// co-host roles, the meeting password prompt and the wait for the host, and plays the scenario
// meeting's script. Every change it makes, whoever asked for it, is handed to the change listener
// as one MeetingEvent, in the order the changes happen; the meeting window turns those into the
// room's in-meeting notifications.
//
//   MeetingModel model([&](const MeetingEvent& e) { ... });
//   model.begin(scenarioMeeting, number, "Room 1");   // the conference is ready
//   model.muteUserAudio(id, true);                    // a request: true when it was carried out
//   model.end(0);                                     // the conference was left
//
// Requests answer false, and change nothing, when the meeting is not running, when the user or a
// position does not exist or is out of range, or when the room lacks the role the request needs.
// The meeting password and the host key are compared, never logged.
//
// It is also the meeting behind the simulated engine's conference (engine::sim::SimConferenceMeeting):
// the host-control commands the room gives the conference API (claiming the host role, the waiting
// room on entry, whether attendees may unmute themselves, declining the host's request to start
// video) act on it, and their changes are reported like every other.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_conference.h"
#include "platform/foundation/main_queue.h"

namespace host {

struct MeetingParticipant {
  int32_t userId = 0;
  std::string userName;
  std::string avatarURL;
  bool isHost = false;
  bool isCoHost = false;
  bool isH323User = false;
  bool isPureCallInUser = false;
  bool isGuest = false;
  bool canRecord = false;
  bool isRecording = false;
  // Audio: type 0 computer, 1 telephone, 2 none.
  int32_t audioType = 0;
  bool isMuted = false;
  // Video.
  bool hasVideoSource = true;
  bool isSending = false;
  bool isReceiving = true;
  // The host stopped this participant's video and it may not start it again by itself.
  bool videoStoppedByHost = false;
  bool isRaiseHand = false;
  uint64_t raiseHandTimeStamp = 0;
  bool canEditClosedCaption = false;
  bool isInSilentMode = false;  // waits in the waiting room
  bool isSharing = false;
  bool sharePaused = false;  // the participant's share is paused (its picture stands still)
  bool shareConnecting = false;  // the participant's share is being set up and shows nothing yet
  // The meeting tells no video state for the participant.
  bool noVideoState = false;
  // The time the meeting gives for a raised hand (else the wall clock's seconds).
  std::optional<uint64_t> raisedHandAt;
  // Answers the room's request to steer its camera when the script says (else agrees at once).
  bool answersCameraControl = false;
  // Passed to the room as the meeting reports them.
  bool isTrueUser = true;
  bool localRecordingEnabled = true;
  bool clientSupportsSilentMode = true;
};

struct MeetingChatMessage {
  uint32_t index = 0;
  std::string messageId;  // empty: the window's record carries none
  std::string content;
  int32_t senderId = 0;
  std::string senderName;
  int32_t receiverId = 0;  // 0: to everybody
  std::string receiverName;
  // 0 to everybody, 1 to the panelists, 2 to one person with the panelists in copy, 3 to one person.
  int32_t chatType = 0;
  bool isSelfSend = false;
  int64_t timeStamp = 0;  // seconds since 1970
  bool isFile = false;
  std::string fileUrl;
  std::string fileName;
  int32_t fileSize = 0;
  bool isEncrypted = false;
  int32_t contentType = 0;
  std::string senderJid;
  std::string receiverJid;
};

// One screen of the room for pinning: who or which share is pinned on it.
struct MeetingScreen {
  int32_t pinnedUserId = 0;
  int32_t pinnedShareSourceId = 0;
  // Not 0: the screen takes no pin, for the window's reason of that code.
  int32_t pinRefusedReason = 0;
  // Set: the layout code the window reports for the screen, whatever it shows (the meeting script's
  // screenLayout); unset: shared content when a share is pinned on it, else video.
  std::optional<int32_t> layoutCode;
};

enum class MeetingChange {
  kConfReady,         // the room is in the meeting
  kExit,              // the room has left; value: the reason (0 left, 1 removed, 2 ended by the host, 3 the time
                      // to join before the host ran out, 4 the free meeting time ran out)
  kMyAudio,           // the room's own audio
  kMyVideo,           // the room's own video (flag: the host stopped it)
  kUserAudio,         // userId's audio
  kUserVideo,         // userId's video
  kUserChanged,       // userId; value: 0 joined, 1 left, 2 details changed, 3 host changed
  kBatchUserChanged,  // the meeting's batch of participant changes (reportedBatch())
  kHostChanged,       // userId: the new host
  kLock,              // flag: locked
  kAllowRecording,    // userId
  kNeedPassword,      // flag: open, flag2: a wrong password was given
  kWaitingForHost,    // flag: the room waits for the host
  kInWaitingRoom,     // flag: the room waits in the waiting room
  kPageVideos,        // the gallery page or floating strip moved
  kWallView,          // layout
  kSharing,           // who shares changed, or a share was paused or resumed
  kShareSources,      // the list of share sources changed
  kShareSetting,      // flag: several shares at once
  kScreenPin,         // what is pinned on the screens
  kShareCamera,       // the room's camera share
  kRecording,         // recording state
  kRecordingConsent,  // flag: the consent prompt is shown
  kClosedCaption,     // captions
  kSpotlight,         // flag: lead mode, userId: the spotlit user
  kMuteOnEntry,       // flag
  kWaitOnEntry,       // flag: people who join wait in the waiting room
  kSelfUnmute,        // flag: attendees may unmute themselves
  kVerifyHostKey,     // value: 0 accepted, 3036 a wrong key
  kChat,              // value: index of the first message, value2: how many; flag: newly sent
  kChatDisplay,       // chat display settings
  // flag: it ended by itself when its time was up
  kAudioTroubleshooting,
  kHostAsksUnmuteAudio,  // the host asks the room to unmute
  kHostAsksStartVideo,   // the host asks the room to start its video
  kShowAudioParticipants,
  kFloatingVideo,
  kCameraControl,  // userId: whose camera is steered, value: the control code
  // A far end's camera-control event: userId, value: what happened (3 asks for the room's camera,
  // 4 lets it go, 5 answers the room's request), flag: the answer.
  kFarEndCamera,
  kNetworkWarning,  // the room's connection is poor; value: the level
  kHighCpu,         // the computer is overloaded
  kFreeTimeLeft,    // value: the seconds a time-limited meeting has left
  kReconnecting,    // flag: the conference dropped and reconnects by itself; false: it is back
  kWindowTip,       // the window pops up a tip of its own (windowTip())
  kRecordingError,  // value: the conference's error code
  kAllowRaiseHand,  // flag: attendees may raise their hands
  kExtended,        // the service extended the meeting; flag: it did, value: the meeting's minutes now
};

struct MeetingEvent {
  MeetingChange change;
  int32_t userId = 0;
  int32_t value = 0;
  int32_t value2 = 0;
  bool flag = false;
  bool flag2 = false;
  std::string userName;  // kUserChanged: the participant's name (also of one who left)
};

class MeetingModel final : public engine::sim::SimConferenceMeeting {
 public:
  // A tip of the window's own, as the meeting's script gives it: each part may be missing.
  struct WindowTip {
    std::optional<std::string> name;
    std::string message;
    std::string hint;
    std::optional<int32_t> type;          // a number
    std::optional<std::string> typeText;  // a type that is no number
  };
  const WindowTip& windowTip() const { return windowTip_; }
  // The last batch of participant changes the meeting reported, as it gave it.
  const std::vector<engine::sim::ScenarioMeetingStep::UserChange>& reportedBatch() const { return reportedBatch_; }
  using Listener = std::function<void(const MeetingEvent&)>;
  // The room's own participant id in every meeting.
  static constexpr int32_t kRoomUserId = 16778240;
  static constexpr int32_t kScreenCount = 3;
  static constexpr int32_t kVideosPerPage = 9;
  static constexpr int64_t kTroubleshootingSeconds = 60;
  // A time-limited meeting (its script ends it with "freeTimeout") reports how long it has left
  // when it starts and this often until then, as the meeting service's time limit does.
  static constexpr int64_t kFreeTimeReportSeconds = 10;
  // The free-time report of a meeting without a time limit.
  static constexpr int32_t kNoTimeLimit = 65535;
  // How long the conference takes to come back after it dropped (the script's "reconnect").
  static constexpr int64_t kReconnectSeconds = 15;
  // Why the room left (kExit's value); from 1 on, the conference's end reasons when the meeting
  // service ends the meeting for the room.
  static constexpr int32_t kExitLeft = 0;
  static constexpr int32_t kExitRemovedByHost = 1;
  static constexpr int32_t kExitEndedByHost = 2;
  static constexpr int32_t kExitJoinBeforeHostTimeout = 3;
  static constexpr int32_t kExitFreeTimeout = 4;
  // The meeting's host started another meeting, which ends this one; the room was left alone in
  // the meeting until the service ended it (the script's "startedAnotherMeeting" and
  // "noAttendeeTimeout").
  static constexpr int32_t kExitHostStartedAnotherMeeting = 6;
  static constexpr int32_t kExitNoAttendee = 7;
  // A cloud recording connects to the service's recorder this long before it records.
  static constexpr int64_t kCloudRecordingConnectSeconds = 3;

  explicit MeetingModel(Listener listener);
  ~MeetingModel() override;
  MeetingModel(const MeetingModel&) = delete;
  MeetingModel& operator=(const MeetingModel&) = delete;

  // --- Life of the meeting ---
  // The conference is ready: the meeting starts with the scenario's participants (meeting may be
  // null: the room alone, as host). Its script counts from now.
  void begin(const engine::sim::ScenarioMeeting* meeting, int64_t number, const std::string& roomName);
  // How the room enters the meetings that begin from now: with its audio muted, with its video off
  // (the engine's join preferences the room sets), and whether the meeting's own item asks its host
  // to start without video (the room's video stays off when it hosts).
  void setJoinPreferences(bool audioMuted, bool videoOff, bool hostVideoOff = false) {
    joinAudioMuted_ = audioMuted;
    joinVideoOff_ = videoOff;
    hostVideoOff_ = hostVideoOff;
  }
  // A phone the room called out to joined: a telephone-only participant named by the number, with
  // its joining reported. Its user id; 0 (nothing changes) when no meeting runs.
  int32_t joinByPhone(const std::string& number);
  // The conference was left (reason as kExit).
  void end(int32_t reason);
  bool running() const { return running_; }
  // True while the meeting's end is being told (its listeners still hear which meeting ended).
  bool closing() const { return closing_; }
  // The room asks to leave; with forEveryone the host ends the meeting. The leave hook runs.
  bool leaveMeeting(bool forEveryone);
  // Called when the meeting ends from inside (the host ended it, the room was removed, a wrong
  // password was cancelled): the host asks the engine to leave.
  void setLeaveHook(std::function<void()> hook) { leaveHook_ = std::move(hook); }
  // Called when the meeting service ends the meeting for the room (the script's "end", "leave" of the
  // room, "joinBeforeHostTimeout", "freeTimeout") with the reason (as kExit's). When it answers true
  // the service has taken the end over: the meeting runs on until the conference closes (end(reason)).
  // Without a hook, or when it answers false, the meeting closes at once and the leave hook runs.
  void setServiceEndHook(std::function<bool(int32_t reason)> hook) { serviceEndHook_ = std::move(hook); }
  // Whether someone is on the way into the meeting (a phone the room is calling): a meeting only the
  // room is in is then not ended for want of attendees.
  void setSomeoneComingHook(std::function<bool()> hook) { someoneComingHook_ = std::move(hook); }

  // --- The room's own audio and video ---
  bool updateMyAudio(int32_t type, int32_t state);  // state 1 muted, 2 unmuted
  bool updateMyVideo(int32_t state);                // 1 stop sending, 2 send
  // False while the host keeps the room's video stopped; the engine's conference asks it too.
  bool canUnmuteMyVideo() const override;

  // --- Participants and host control ---
  bool muteUserAudio(int32_t userId, bool mute);
  bool muteAllAudio(bool mute);
  bool muteUserVideo(int32_t userId, bool mute);
  bool makeUserHost(int32_t userId);
  bool assignCohost(int32_t userId, bool assign);
  bool assignClosedCaption(int32_t userId, bool assign);
  bool allowRecording(int32_t userId, bool allow);
  bool expelUser(int32_t userId);
  bool raiseHand(int32_t userId, bool raise);
  bool setSpotlight(int32_t userId, bool on);
  bool lockMeeting(bool lock);
  bool setMuteOnEntry(bool on);
  // Compares the key and reports the verdict (kVerifyHostKey); a right key makes the room host.
  bool claimHost(std::string_view hostKey);
  // Whether people who join wait in the waiting room, and whether attendees may unmute themselves
  // (both meeting-wide settings of a host or co-host).
  bool setWaitingRoomOnEntry(bool on) override;
  bool setAttendeesMayUnmute(bool allowed) override;
  // The room answers the host's request to start its video (kHostAsksStartVideo): it will later.
  // False unless the node is the room's and the host's request is open.
  bool startVideoLater(uint32_t nodeId) override;

  // --- engine::sim::SimConferenceMeeting: the conference's claim of the host role ---
  bool takesHostClaim() const override { return running_ && !viewOnly_; }
  void verifyHostKey(std::string_view hostKey) override { claimHost(hostKey); }
  // The conference's silent mode and waiting meeting follow the meeting's own waits.
  bool roomWaitsForHost() const override { return running_ && waitingForHost_; }
  bool roomInWaitingRoom() const override { return running_ && inWaitingRoom_; }
  // The conference knows the meeting's people as the room's controllers list them (touch tones go to
  // a telephone participant by its id).
  std::optional<bool> participantByPhone(uint32_t userId) const override;

  // --- Waiting: password, host, waiting room ---
  bool inputPassword(std::string_view password, bool cancel);
  bool cancelWaitingForHost();
  bool waitingForPassword() const { return waitingForPassword_; }
  bool waitingForHost() const { return waitingForHost_; }
  bool inWaitingRoom() const { return inWaitingRoom_; }
  // Puts participants into the waiting room or admits them.
  bool waitingRoomAction(bool putIn, const std::vector<int32_t>& userIds);
  bool admitAll();

  // --- Layout ---
  bool updateWallView(std::optional<bool> wallView, std::optional<bool> floatingStrip, std::optional<bool> shareOnly);
  bool pageVideos(bool forward, bool floating);
  bool adjustFloatingVideo(int32_t position, int32_t size);
  bool switchFloatingShare(bool showing);
  bool pinUser(int32_t userId, int32_t screen, bool pinned);
  bool pinShareSource(int32_t sourceId, int32_t screen, bool pinned);
  bool showAudioParticipants(bool show);

  // --- Sharing ---
  bool setMultiShare(bool on);
  bool shareFromRoom(bool sending);
  bool shareCamera(bool start, const std::string& deviceId);

  // --- Recording and captions ---
  // A cloud recording first connects (isCloudRecordingConnecting), then records in the cloud.
  bool setRecording(bool start, bool cloud = false);
  void consentRecording(bool agreed);
  bool updateClosedCaption(bool visible, int32_t fontSize);

  // --- Chat ---
  bool chatFrom(int32_t senderId, const std::string& text);
  // A script's chat step: to whom, with a file, encrypted, of a content kind, with messaging ids, or
  // without a message id. A private message between two others never reaches the room: refused.
  bool chatFromScript(const engine::sim::ScenarioMeetingStep& step, int32_t senderId);
  // Reports the messages from start on (at most count) as a kChat change; false when none.
  bool reportChatMessages(int32_t start, int32_t count);
  bool setShowChatList(bool show);
  bool setShowChatNotification(bool show);

  // --- Camera control and troubleshooting ---
  bool controlCamera(int32_t code, int32_t userId);
  bool setTroubleshooting(bool start);

  // --- What the meeting is ---
  int64_t number() const { return number_; }
  const std::string& topic() const { return topic_; }
  const std::string& rawPassword() const { return password_; }
  bool isViewOnly() const { return viewOnly_; }
  // Whether the window offers the floating video over the speaker view in this meeting.
  bool offersFloatingVideo() const { return !noFloatingVideo_; }
  bool isWebinar() const { return webinar_; }
  // How the meeting was scheduled (the scenario meeting's keys of the same names).
  int64_t scheduleOptions() const { return scheduleOptions_[0]; }
  int64_t scheduleOptions2() const { return scheduleOptions_[1]; }
  int64_t scheduleOptions3() const { return scheduleOptions_[2]; }
  bool identifiesGuests() const { return identifyGuests_; }
  const std::string& thirdPartyAudio() const { return thirdPartyAudio_; }
  std::optional<int32_t> hostUserType() const { return hostUserType_; }
  int32_t calloutType() const { return calloutType_; }
  // Someone's share is being set up and nobody's runs yet.
  bool isShareConnecting() const;
  bool isLocked() const { return locked_; }
  bool isMuteOnEntry() const { return muteOnEntry_; }
  bool isWaitingRoomOnEntry() const { return waitingRoomOnEntry_; }
  bool attendeesMayUnmute() const { return attendeesMayUnmute_; }
  // The host asked the room to start its video and the room has not answered.
  bool hostAskedToStartVideo() const { return startVideoAsked_; }
  bool isMultiShare() const { return multiShare_; }
  bool isLeadMode() const { return spotlightUserId_ != 0; }
  int32_t spotlightUserId() const { return spotlightUserId_; }
  // The meeting's length in minutes, as booked and as the service extended it since.
  int32_t durationMinutes() const { return durationMinutes_; }
  bool amIHost() const;
  // The room was the host when it came in.
  bool wasOriginalHost() const { return originalHost_; }
  bool amICohost() const;
  int32_t hostUserId() const;

  // Participants in meeting order (the room first); the waiting room's participants are listed
  // too, marked isInSilentMode.
  const std::vector<MeetingParticipant>& participants() const { return participants_; }
  const MeetingParticipant* participant(int32_t userId) const;
  const MeetingParticipant* me() const { return participant(kRoomUserId); }
  // A copy of the list kept for paging through it; creating replaces it.
  void createSnapshot() { snapshot_ = participants_; }
  const std::vector<MeetingParticipant>& snapshot() const { return snapshot_; }
  void deleteSnapshot() { snapshot_.clear(); }

  // Layout.
  bool isInWallView() const { return wallView_; }
  bool isFloatingStrip() const { return floatingStrip_; }
  bool isShowingShareContentOnly() const { return shareOnly_; }
  bool isShowingFloatingShare() const { return floatingShare_; }
  bool isFirstGalleryPage() const { return galleryPage_ == 0; }
  bool isLastGalleryPage() const { return galleryPage_ + 1 >= galleryPageCount(); }
  bool isFirstStripPage() const { return stripPage_ == 0; }
  bool isLastStripPage() const { return stripPage_ + 1 >= galleryPageCount(); }
  int32_t videosOnStripPage() const;
  int32_t floatingPosition() const { return floatingPosition_; }
  int32_t floatingSize() const { return floatingSize_; }
  bool showsAudioParticipants() const { return showAudioParticipants_; }
  const std::vector<MeetingScreen>& screens() const { return screens_; }

  // Sharing: the ids of the participants sharing, in the order they started.
  const std::vector<int32_t>& shareSources() const { return shareSources_; }
  bool amISharing() const;
  bool isReceivingShare() const;
  bool isSharingCamera() const { return !sharedCamera_.empty(); }
  // A share in the meeting is paused by its sharer.
  bool isSharePaused() const;
  // The room's own share is pinned to one of its screens while it receives someone else's share,
  // which that screen then no longer shows.
  bool selfSharePinnedOverReceivedShare() const;
  const std::string& sharedCameraId() const { return sharedCamera_; }

  // Recording and captions.
  bool isRecording() const { return recording_; }
  bool amIRecording() const { return recordingByMe_; }
  bool isCloudRecording() const { return cloudRecording_; }
  bool isCloudRecordingConnecting() const { return cloudConnecting_; }
  bool recordingConsentShown() const { return consentShown_; }
  bool captionsAvailable() const { return captions_; }
  bool captionsVisible() const { return captionsVisible_; }
  int32_t captionFontSize() const { return captionFont_; }

  // Chat.
  const std::vector<MeetingChatMessage>& chat() const { return chat_; }
  const std::vector<MeetingChatMessage>& reportedChat() const { return reportedChat_; }
  bool showsChatList() const { return showChatList_; }
  bool showsChatNotification() const { return showChatNotification_; }

  // Far-end camera control: whose camera the room steers (0: none), whom the room asked and still
  // waits for, who asks to steer the room's camera and who steers it.
  int32_t controlledCameraUserId() const { return controlledCamera_; }
  int32_t cameraAskedOfUserId() const { return cameraAskedOf_; }
  int32_t roomCameraAskedByUserId() const { return roomCameraAskedBy_; }
  int32_t roomCameraControlledByUserId() const { return roomCameraControlledBy_; }

  // Troubleshooting.
  bool troubleshootingRunning() const;
  int32_t troubleshootingLeftSeconds() const;

 private:
  MeetingParticipant* find(int32_t userId);
  bool canModerate() const { return amIHost() || amICohost(); }
  bool setModeratorSetting(bool& setting, bool value, MeetingChange change);
  int32_t galleryPageCount() const;
  void emit(MeetingChange change, int32_t userId = 0, int32_t value = 0, bool flag = false, bool flag2 = false,
            int32_t value2 = 0);
  void userChanged(const MeetingParticipant& p, int32_t action);
  // The host role moved from formerHostId (0: nobody there) to the meeting's host now: reported as the
  // new host, then as a participant change of each participant whose role changed.
  void hostMoved(int32_t formerHostId);
  void addParticipant(const engine::sim::ScenarioParticipant& p, bool announce);
  void removeParticipant(int32_t userId);
  void setUserSharing(int32_t userId, bool sharing);
  void runStep(const engine::sim::ScenarioMeetingStep& step);
  void runCameraControlStep(const engine::sim::ScenarioMeetingStep& step, int32_t userId);
  void startScript();
  void finishWaits();
  void closeMeeting(int32_t reason, bool viaEngine);
  void endByService(int32_t reason);

  Listener listener_;
  std::function<void()> leaveHook_;
  std::function<bool(int32_t)> serviceEndHook_;
  std::function<bool()> someoneComingHook_;
  bool running_ = false;
  bool closing_ = false;
  int64_t number_ = 0;
  std::string topic_;
  std::string password_;
  std::string hostKey_;
  int32_t claimHostVerdict_ = 0;
  WindowTip windowTip_;
  bool viewOnly_ = false;
  bool noFloatingVideo_ = false;
  bool webinar_ = false;
  int64_t scheduleOptions_[3] = {0, 0, 0};
  bool identifyGuests_ = false;
  std::string thirdPartyAudio_;
  std::optional<int32_t> hostUserType_;
  int32_t calloutType_ = 2;
  std::vector<engine::sim::ScenarioMeetingStep::UserChange> reportedBatch_;
  bool locked_ = false;
  bool muteOnEntry_ = false;
  bool joinAudioMuted_ = false;
  bool joinVideoOff_ = false;
  bool hostVideoOff_ = false;
  bool waitingRoomOnEntry_ = false;
  bool attendeesMayUnmute_ = true;
  bool startVideoAsked_ = false;
  bool multiShare_ = false;
  bool originalHost_ = false;
  int32_t spotlightUserId_ = 0;
  int32_t durationMinutes_ = 0;
  std::vector<MeetingParticipant> participants_;
  std::vector<MeetingParticipant> snapshot_;
  int32_t nextUserId_ = 0;
  // Waiting.
  bool waitingForPassword_ = false;
  bool waitingForHost_ = false;
  bool inWaitingRoom_ = false;
  std::optional<int64_t> hostWaitSeconds_;
  std::optional<int64_t> roomWaitSeconds_;
  platform::Duration readyAt_{};
  platform::TimerHandle hostArrives_;
  platform::TimerHandle admitted_;
  // Layout.
  bool wallView_ = false;
  bool floatingStrip_ = false;
  bool shareOnly_ = false;
  bool floatingShare_ = false;
  int32_t galleryPage_ = 0;
  int32_t stripPage_ = 0;
  int32_t floatingPosition_ = 0;
  int32_t floatingSize_ = 0;
  bool showAudioParticipants_ = true;
  std::vector<MeetingScreen> screens_;
  // Sharing.
  std::vector<int32_t> shareSources_;
  std::string sharedCamera_;
  // Recording and captions.
  bool recording_ = false;
  bool recordingByMe_ = false;
  bool cloudConnecting_ = false;
  bool cloudRecording_ = false;
  platform::TimerHandle cloudConnected_;
  bool consentShown_ = false;
  bool captions_ = false;
  bool captionsVisible_ = false;
  int32_t captionFont_ = 2;
  // Chat.
  std::vector<MeetingChatMessage> chat_;
  std::vector<MeetingChatMessage> reportedChat_;
  bool showChatList_ = true;
  bool showChatNotification_ = true;
  int32_t controlledCamera_ = 0;
  int32_t cameraAskedOf_ = 0;
  int32_t roomCameraAskedBy_ = 0;
  int32_t roomCameraControlledBy_ = 0;
  // Troubleshooting.
  std::optional<platform::Duration> troubleshootingStarted_;
  platform::TimerHandle troubleshootingEnds_;
  // Script.
  std::vector<engine::sim::ScenarioMeetingStep> script_;
  std::vector<platform::TimerHandle> steps_;
  std::optional<int64_t> freeTimeoutAt_;  // seconds after ready
  platform::TimerHandle freeTimeReport_;
  platform::TimerHandle reconnected_;
  void reportFreeTimeLeft();
};

}  // namespace host
