#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ScreenRenderOptions_s;

namespace MX_webservice {
struct CloudPBX;
struct ProfileAmendment_s;
struct RemoteControlRequest_s;
struct RoomProfileTemplate;
struct SipPhoneIntegration_s;
}  // namespace MX_webservice

namespace engine::sim {

// A participant of a meeting as the host's meeting window plays it (besides the room itself).
struct ScenarioParticipant {
  int32_t userId = 0;  // 0: one is made up
  std::string name;
  bool nameless = false;  // "name" given as "": the service knows no name for them (none is made up)
  bool host = false;
  bool coHost = false;
  bool callIn = false;  // joined by telephone only
  bool h323 = false;
  bool guest = false;
  bool muted = false;
  bool video = true;         // sending video
  bool waitingRoom = false;  // waits in the meeting's waiting room
  bool raisedHand = false;
  std::string avatarURL;  // where the service keeps the participant's picture (empty: none)
  // Answers the room's request to steer this participant's camera by the script's
  // "answerCameraControl" (false: agrees at once).
  bool answersCameraControl = false;
  // What the meeting reports of the participant besides: whether they may record locally, whether
  // the service counts them as a true user, whether the room receives their video, whether their
  // client has the waiting room, and no audio connected at all.
  bool localRecording = true;
  bool trueUser = true;
  bool videoReceived = true;
  bool supportsWaitingRoom = true;
  bool noAudio = false;
  // The meeting reports no video state for the participant at all (a client that tells none).
  bool noVideoState = false;
  // The time the meeting gives for the participant's raised hand whenever it is raised, passed on
  // as the service gives it (any unsigned 64-bit number); absent: the wall clock's seconds then.
  std::optional<uint64_t> raisedHandAt{};
};

// One step of a meeting's script, at a time counted from when the conference is ready. Actions:
// "join" (the participant), "leave", "chat" (text from userId, to whom chatTo says), "raiseHand",
// "lowerHand", "mute", "unmute", "startVideo", "stopVideo", "startShare", "stopShare",
// "connectShare" (a share the meeting still sets up), "userChange" and "userChanges" (participant
// changes as the meeting gives them, one or a batch), "startRecording", "stopRecording", "enterWaitingRoom", "admit"
// (from the waiting room), "makeHost", "askToUnmute" (the host asks the room to unmute), "end" (the host ends the
// meeting). userId 0 (or absent) means the room itself. The meeting service ends the meeting for the room, reporting
// why, on "end", on "leave" of the room (the host removed it), on "joinBeforeHostTimeout" (the time to join before the
// host ran out) and on "freeTimeout" (the free meeting time ran out). The conference window's own warnings:
// "networkWarning" (the room's connection is poor; level as the conference rates it) and "highCpu" (the computer is
// overloaded); "reconnect": the room's conference drops and reconnects by itself, back a few seconds later;
// "recordingError" (the meeting's recording failed, level: the conference's error code); "allowRaiseHand" and
// "forbidRaiseHand" (the host lets attendees raise their hands, or no longer). Far-end camera
// control, by the participant userId: "requestCameraControl" (asks to steer the room's camera),
// "giveUpCameraControl" (lets the room's camera go, or withdraws the request) and
// "answerCameraControl" (answers the room's request to steer their camera; accept).
struct ScenarioMeetingStep {
  int64_t atSeconds = 0;
  std::string action;
  int32_t userId = 0;
  std::string text;
  ScenarioParticipant participant;  // for "join"
  int32_t level = 0;                // for "networkWarning" and "recordingError"
  int32_t minutes = 0;              // for "extend": how many minutes the service adds
  bool accept = false;              // for "answerCameraControl": the participant agrees
  // For "refusePins": the window's display (1 to 3) that from now on takes no pin, for the window's
  // reason code; reason 0 lets it take pins again. What it shows pinned stays.
  int32_t screen = 0;
  int32_t reason = 0;
  // For "screenLayout": the window's own layout code for its display `screen` (any whole number, also
  // one the room does not list); absent, the window's own choice again (shared content or video).
  std::optional<int32_t> layout{};
  // For "tip": the window's own tip: its name, hint line and type, each absent when not given (text is
  // its message); a type given as text is no number.
  std::optional<std::string> tipName{};
  std::string tipHint{};
  std::optional<int32_t> tipType{};
  std::optional<std::string> tipTypeText{};
  // For "chat": whom the message goes to (one of kChatRecipients; for the two kinds to one person,
  // receiverId names that person, 0 the room), the file it carries (isFile, with its address, name
  // and size), whether it is encrypted, its content kind as the meeting window numbers it, the
  // messaging ids of its sender and receiver, and whether the window's record lacks a message id.
  std::string chatTo = "everyone";
  int32_t receiverId = 0;
  bool isFile = false;
  std::string fileUrl{};
  std::string fileName{};
  int32_t fileSize = 0;
  bool encrypted = false;
  int32_t contentType = 0;
  std::string senderJid{};
  std::string receiverJid{};
  bool withoutMessageId = false;
  // For "userChanges": the participant changes the meeting reports as one batch, in its order, each
  // with its action number as the meeting gives it (also one the room does not know); an empty list
  // is a batch without changes. For "userChange": the action number of one single change of userId.
  struct UserChange {
    int32_t userId = 0;
    int32_t action = 0;
  };
  std::vector<UserChange> userChanges{};
  int32_t userAction = 0;
};

// Whom a meeting script's "chat" goes to, in the meeting window's numbering of message kinds (0 to
// 3): everybody, the panelists, one person with the panelists in copy, one person.
inline constexpr const char* kChatRecipients[] = {"everyone", "panelists", "personCcPanelists", "person"};

// One meeting of the account's meeting list.
struct ScenarioMeeting {
  int64_t number = 0;
  std::string topic;
  std::string meetingId;
  std::string hostName;
  std::string password;
  std::string personalLink;
  // Start: whole seconds since 1970 ("start") or minutes from when the scenario is loaded
  // ("startsInMinutes").
  std::optional<int64_t> startTime;
  std::optional<int64_t> startsInMinutes;
  uint32_t durationMinutes = 30;
  // While the room is in this meeting: how long it waits for the host once the conference is ready
  // (absent: the host is there), whether the host is held up in another meeting meanwhile, and how
  // long the room waits in the meeting's waiting room (absent: it is let in at once).
  std::optional<int64_t> waitForHostSeconds{};
  bool hostInAnotherMeeting = false;
  std::optional<int64_t> waitingRoomSeconds{};
  // The meeting's details do not reach the room while it waits: the conference context hands out no
  // waiting meeting item during either wait.
  bool noWaitingItem = false;
  // The service knows no topic for the meeting (its items carry an empty one), and the meeting is a
  // recurring one with no fixed time (schedule type 1: its items carry no time span the room shows).
  bool untitled = false;
  bool noFixedTime = false;
  // The meeting behind the host's meeting window: who is there when the room comes in (and that
  // many more made up, for long lists), what happens later, and how the meeting is set up. The room
  // is the host unless another participant is. With askPassword the window asks for the meeting
  // password before it lets the room in; hostKey is what claiming the host role takes.
  std::vector<ScenarioParticipant> participants{};
  int32_t generatedParticipants = 0;
  std::vector<ScenarioMeetingStep> script{};
  bool viewOnly = false;
  // The meeting has no time limit, and the window says so as it becomes ready (a free-time report of
  // 65535), as a service that reports every meeting's limit does.
  bool reportsNoLimit = false;
  bool webinar = false;
  bool askPassword = false;
  std::string hostKey{};
  // The service's own verdict on every claim of the host role, whatever the key (0: it compares the key).
  int32_t claimHostVerdict = 0;
  bool locked = false;
  bool muteOnEntry = false;
  bool recording = false;
  bool captions = false;
  // The meeting window offers no floating video over the speaker view (its view state then says
  // whether the displays can show the shared content alone instead).
  bool noFloatingVideo = false;
  // Displays of the room that take no pin, in the meeting window's numbering (1 to 3), each with the
  // window's reason code (1 or more) that the room passes on.
  struct PinRefusal {
    int32_t screen = 0;
    int32_t reason = 0;
  };
  std::vector<PinRefusal> pinRefusals{};
  // Every join into this meeting fails: the conference reports the failure code, the error number
  // and the meeting's maximum participant count where it would have become ready.
  struct JoinFailure {
    int32_t code = 0;
    int32_t errorNumber = 0;
    int32_t maxParticipantCount = 0;
  };
  std::optional<JoinFailure> joinFailure{};
  // The meeting service ends the meeting while the room is still joining it: where the conference
  // would have become ready it reports the end with this reason (1 the host removed the room, 2 the
  // host ended it, 3 the time to join before the host ran out, 4 the free time ran out).
  std::optional<int32_t> endWhileJoining{};
  // The bits the host's conference window tells the room's shell as its reason for leaving this
  // meeting, whatever ended it, in place of those it gives for the end by itself (absent).
  std::optional<uint32_t> leaveReason{};
  // How long the host's meeting window takes to leave this meeting when the room makes it leave for
  // another meeting (it says goodbye first); the room is still in the meeting meanwhile. 0: at once.
  int32_t forcedLeaveSeconds = 0;
  // What the meeting service tells the meeting window of how the meeting was scheduled: its
  // schedule option words, whether guests are marked in the participant list, and the dial-in
  // text of a third-party audio service (empty: the service's own audio).
  int64_t scheduleOptions = 0;
  int64_t scheduleOptions2 = 0;
  int64_t scheduleOptions3 = 0;
  bool identifyGuests = false;
  std::string thirdPartyAudio{};
  // The kind of account of the meeting's host as the meeting window reports it (absent: 1, a basic
  // one, while the room is the host, else none).
  std::optional<int32_t> hostUserType{};
  // Which telephone call-outs the meeting allows, as the meeting window reports it: 0 none, 1 United
  // States numbers only, 2 international (the default).
  int32_t calloutType = 2;
};

// One event of the room's calendar.
struct ScenarioCalendarEvent {
  std::string eventId;
  // The calendar's own kind of item ("Exception": an occurrence moved away from its series,
  // "RecurringMaster": the series itself, ...): empty for the service's default ("Occurrence" for
  // the occurrences of a recurrence, none otherwise).
  std::string itemType;
  std::string summary;
  std::string creatorName;
  std::string creatorEmail;
  std::string location;
  std::string password;
  std::string personalLink;
  int64_t meetingNumber = 0;
  // Start: whole seconds since 1970 ("start"), minutes from the whole minute in which the scenario
  // is loaded ("startsInMinutes") or seconds from the moment it is loaded ("startsInSeconds").
  std::optional<int64_t> startTime;
  std::optional<int64_t> startsInMinutes;
  std::optional<int64_t> startsInSeconds;
  uint32_t durationMinutes = 30;
  // A duration in seconds instead ("durationSeconds"), for short demonstrations.
  std::optional<int64_t> durationSeconds;
  bool isPrivate = false;
  // The organiser (the creator when empty) and the attendees (the room's resource e-mail when none).
  std::string organizerName;
  std::string organizerEmail;
  std::vector<std::string> attendees;
  // The room account's access role and rights on the event.
  std::string accessRole = "owner";
  std::vector<std::string> effectiveRights = {"Delete", "Modify"};
  // Extended properties: the check-in status of the event (of every occurrence of a series) and the
  // absent count of a series.
  std::string checkInStatus;
  std::string absentCount;
  // A recurring series: that many occurrences, one every recurrenceEveryMinutes (0: a single event).
  int32_t recurrenceCount = 0;
  int64_t recurrenceEveryMinutes = 24 * 60;
  // A meeting of another service that the event carries.
  int32_t thirdPartyProvider = 0;
  int64_t thirdPartyNumber = 0;
  std::vector<std::string> thirdPartyDialNumbers;
  std::string thirdPartySipAddress;
  std::string thirdPartyH323Address;
};

// The check-in and release rules of the web portal.
struct ScenarioCheckIn {
  bool enabled = true;
  int32_t priorTime = 600;
  int32_t releaseTime = 600;
  bool notify = false;
  bool deleteRecurring = false;
  int32_t releaseCount = 0;
  // The fields the portal left out of the options ("enabled", "priorTime", "releaseTime", "notify"):
  // their presence flags are clear.
  std::vector<std::string> absent;
  bool has(const char* field) const { return std::find(absent.begin(), absent.end(), field) == absent.end(); }
};

// An answer the calendar service gives to the next requests of one operation ("list", "insert",
// "delete", "property", "properties"): a failure code, or a refusal of the request itself.
struct ScenarioCalendarFault {
  std::string operation;
  int32_t result = 0;
  bool refuse = false;
  int32_t count = 1;
};

// A contact of the account's directory; with a messaging id it is also a buddy and a contact of
// the messenger.
struct ScenarioContact {
  std::string userId;
  std::string email;
  std::string firstName;
  std::string lastName;
  std::string picURL;
  std::string jid;
  bool favorite = false;
  bool online = false;
  // The messenger's view of the contact: its numbers, its presence (absent: 3 when online, else 0)
  // and presence status, whether it is signed in on a phone, whether it is a room, and the size in
  // pixels of the avatar the messenger has downloaded for it (0: none).
  std::string phoneNumber{};
  std::string sipPhoneNumber{};
  std::string extension{};
  // The contact's cloud telephone line: the main number of its company (a contact of the room's own
  // company can be called on its extension) and its direct numbers (without them, the phone number
  // is the direct number of a contact with an extension).
  std::string companyNumber{};
  std::vector<std::string> directNumbers{};
  std::optional<int32_t> presence{};
  int32_t presenceStatus = 0;
  bool mobile = false;
  // The service names no kind of device the contact is signed in on (neither a phone nor a desktop).
  bool unnamedDevice = false;
  bool isRoom = false;
  int32_t avatarSize = 0;
  // The status of the contact's account as the service gives it (any number; 0 an active account).
  int32_t accountStatus = 0;
};

// A contact group of the messenger and its members (messaging ids).
struct ScenarioMessengerGroup {
  std::string id;
  std::string name;
  int32_t type = 0;  // 1 co-workers, 60 rooms, ...
  bool canEdit = false;
  std::string xmppId;
  std::vector<std::string> members;
};

// The messenger: its server's domain, how long connecting and searching take, its contact groups
// (absent: co-workers and rooms made from the contacts), contacts and groups it makes up by
// itself, and how many temporary presence subscriptions it refuses first.
struct ScenarioMessenger {
  // The account has the messenger (false: an account without messaging, whose room the engine never
  // connects to it).
  bool available = true;
  std::string domain = "xmpp.example.com";
  int64_t connectMs = 1000;
  int64_t rosterMs = 0;  // from the connection until the roster is loaded
  int64_t searchMs = 300;
  bool largeGroups = false;
  int32_t tempSubscribeFailures = 0;
  std::vector<ScenarioMessengerGroup> groups;
  // Generated: this many groups (the last one the rooms group when there are rooms), contacts
  // spread over the other groups, rooms, and the avatar size of every third generated contact.
  int32_t generatedGroups = 0;
  int32_t generatedContacts = 0;
  int32_t generatedRooms = 0;
  int32_t generatedAvatarSize = 0;
};

// What a call-out from a meeting (to a room system or a telephone number) ends with, after it has
// rung for ringMs: "answered" (a room system) or "joined" (a telephone), "busy", "failed",
// "notAvailable", "noAnswer".
struct ScenarioCallOutcome {
  std::string outcome;
  int64_t ringMs = 1000;
};

// A room system the room can call out to from a meeting.
struct ScenarioRoomSystem {
  std::string name;
  std::string ip;
  std::string e164;
  int32_t type = 1;
  int32_t encrypt = 2;
  ScenarioCallOutcome call{"answered", 1000};
  // A cancel crosses the system's outcome on the way: the service still reports it, after the room
  // has stopped calling.
  bool cancelCrosses = false;
};

// A telephone number the room can call out to from a meeting, and how that call goes.
struct ScenarioPhoneNumber {
  std::string number;
  ScenarioCallOutcome call{"joined", 3000};
  // The service fails to cancel this number's call: a cancel reports that it began, then that it
  // failed, and the call goes on to its outcome.
  bool cancelFails = false;
  // A status the service reports of this number's call while it rings, besides its own: any whole
  // number, also one the room does not list (a newer service's).
  std::optional<int32_t> strayStatus{};
};

// A camera of the room.
struct ScenarioCamera {
  std::string id;
  std::string name;
  std::string alias;
  std::string displayName;
  int32_t presetCount = 0;
  bool framing = false;      // supports intelligent framing
  bool oldFirmware = false;  // its intelligent framing leaves no presets
  bool captureCard = false;  // a video capture card (an HDMI input) rather than a camera
  // The pan and tilt speed the meeting window holds for this camera until someone sets one (0 to
  // 100; 0 is a camera whose speed was never stored). Absent: the window's common default.
  std::optional<int32_t> storedSpeed{};
};

// The room's video: its cameras (the first is selected at start) and whether the computer can
// drive video on two monitors.
struct ScenarioVideo {
  std::vector<ScenarioCamera> cameras{{"sim-camera-1", "Room Camera", "", "", 4, true, false}};
  bool dualMonitor = true;
  bool dualMonitorBlocked = false;  // the conference forbids dual-monitor mode whatever the performance
  std::optional<int32_t> viewCount;  // the host's meeting window hands at most this many video views (1 to 3)
};

// A microphone or speaker of the room.
struct ScenarioAudioDevice {
  std::string id;
  std::string name;
  bool bluetooth = false;
  bool display = false;       // speakers: the speaker of a display (a television)
  int32_t combinedCount = 0;  // microphones: above 1 for several microphones acting as one
  bool volumeControl = true;  // the device has a volume the engine can set
  int32_t level = 50;         // the level it reports at full volume, 0 to 100
  // microphones: > 0, a person speaks this long into it once a record test records, then goes quiet;
  // 0, the voice a record test hears never stops
  int64_t speechMs = 0;
};

// The room's audio devices (the first of each kind selected at start) and the engine's audio
// settings at start.
struct ScenarioAudio {
  std::vector<ScenarioAudioDevice> microphones{{"sim-mic-1", "Room Microphone"}};
  std::vector<ScenarioAudioDevice> speakers{{"sim-speaker-1", "Room Speaker"}};
  float microphoneVolume = 60;
  float speakerVolume = 60;
  bool audioParams = true;       // noise suppression and pick-up range can be used
  int64_t speakerTestMs = 3000;  // how long the speaker test sound plays
  int64_t ringMs = 4000;         // how long one ring or ring-back tone plays
  int64_t toneMs = 300;          // how long a touch tone plays
  // The computer's virtual audio device, which carries a shared screen's sound into the meeting, is
  // installed (without it the host's meeting window asks the room to have the daemon install it).
  bool virtualDeviceInstalled = true;
};

// One case of the audio diagnostic test.
struct ScenarioDiagCase {
  int32_t id = 0;
  std::string name;
  int32_t version = 1;
  int64_t seconds = 5;
  int32_t status = 1;  // the status the case ends with
  std::string reason;
  std::string logFolder;
};

// The audio diagnostic test: whether the devices are ready for it, its cases, run one after the
// other, and the echo level it ends with.
struct ScenarioAudioDiagTest {
  bool ready = true;
  int32_t echoLevel = 4;
  std::vector<ScenarioDiagCase> cases{{1, "Speaker playback", 1, 5, 1, "", ""},
                                      {2, "Microphone capture", 1, 5, 1, "", ""},
                                      {3, "Echo", 1, 5, 1, "", ""}};
};

// Face counting: whether the engine can count faces, the counts its computations find (one per
// computation, the last repeated), and how long one computation takes. The manager refuses the first
// refuseSink settings of a result sink (answering 0, keeping no sink), answers the first refuseStart
// starts of a computation it could begin with 0 (beginning none), and the first refuseStop stops with
// 0 (a running computation goes on).
struct ScenarioFaceCount {
  bool supported = true;
  std::vector<int32_t> faces{3};
  int64_t computeMs = 5000;
  int32_t refuseSink = 0;
  int32_t refuseStart = 0;
  int32_t refuseStop = 0;
};

// The televisions attached over HDMI-CEC and the engine's CEC service that reaches them.
// The host application's SIP line, which it drives through the room assistant's SIP bridge: with
// throughAssistant, once the assistant has started the host configures the line and sets and reads
// back its speaker volume, and the room's phone (the engine's SIP-call API) goes through that line,
// the assistant and the SIP module it loads; without it the room's phone is the engine's own.
struct ScenarioHostPhone {
  bool throughAssistant = false;
  int32_t speakerVolume = 40;  // 0 to 100
};

struct ScenarioCec {
  // Televisions that answer CEC; 0 when no adapter is attached or none answers.
  int32_t televisions = 0;
  // How long the service takes to start, and to answer a load or a power request.
  int64_t startMs = 300;
  int64_t answerMs = 200;
  // The service hangs once it has started: it answers nothing until the room unfreezes it.
  bool frozen = false;
  // The host's room assistant carries loads and power requests out on the real adapters (televisions
  // is then not used); without an assistant every request fails.
  bool throughAssistant = false;
};

// The room's operation hours as the web portal sets them (milliseconds from local midnight, option
// bits, day bits from bit 0 Sunday); absent: the profile holds no operation-time record.
struct ScenarioOperationTime {
  int64_t start = 0;
  int64_t end = 0;
  int64_t options = 0;
  int32_t days = 0;
};

// A recording the engine made and whether it has been converted.
struct ScenarioRecording {
  std::string path;
  bool transcoded = false;
  bool audioFile = false;
};

// The cloud telephone line of the room's SIP account.
struct ScenarioCloudPbx {
  std::string extension;
  std::string mainCompanyNumber;
  std::string countryCode;
  std::string countryName;
  std::string areaCode;
  std::string settingsLink;
  std::string voiceMailLink;
  int64_t cloudType = 1;
  std::vector<std::string> directNumbers;
  std::vector<std::pair<std::string, std::string>> callerIds;  // name, number
  // The next that many questions about the line's user (QueryPBXUserInfo) are answered with a failure.
  int32_t userInfoFailures = 0;
};

// The SIP registrar the room phone registers with. Without one ("sip" absent) any complete account
// registers; with one, only its own account does.
struct ScenarioSip {
  bool present = false;
  std::string server;
  std::string userName;
  std::string password;
  std::string authName;
  std::string domain;
  std::string proxy;
  int32_t protocol = 0;
  int32_t expirySeconds = 60;
  int64_t registerMs = 300;  // until a registration is answered
  int64_t answerMs = 2000;   // until the far end answers a call the room places
  std::optional<ScenarioCloudPbx> cloudPbx;
  // > 0: the registrar lets each registration lapse this long after it succeeded (state 5, 408).
  int64_t expireAfterMs = 0;
  // How a call the room places to one of these numbers ends, after ringing for ringMs: "answered",
  // "busy", "declined", "notFound", "notAvailable", "noAnswer" or "failed" (the call could not go out);
  // "invalidNumber": the line's number check refuses it at once, without a call.
  // Other numbers answer after answerMs.
  struct Peer {
    std::string number;
    ScenarioCallOutcome call{"answered", 2000};
  };
  std::vector<Peer> peers;
};

// One country's call-in number of a meeting, as the meeting window lists it; a toll-free one is
// marked "(toll-free)" there.
struct ScenarioCallInCountry {
  std::string id;
  std::string name;
  int32_t code = 0;
  std::string number;
  bool tollFree = false;
};

// The telephone details of the meetings the room takes part in, and the room's H.323 settings.
struct ScenarioTelephony {
  std::string callInNumber = "+1 555 0199";
  std::string tollFreeNumber;
  std::string h323Gateway = "192.0.2.10";
  bool h323Enabled = true;
  std::string h323Password;
  // The meetings' call-in numbers by country (absent: the call-in and the toll-free number above, in
  // the United States).
  std::vector<ScenarioCallInCountry> callInCountries;
};

// Something the engine does by itself at a given time after it first runs.
struct ScenarioEvent {
  int64_t atMs = 0;
  std::string type;  // invitation, settingsChange, appEvent, ipcEvent, meetingListChanged, localAddress,
                     // signOut,
                     // backgroundPicture, cameraAdded, cameraRemoved, microphoneAdded,
                     // microphoneRemoved, speakerAdded, speakerRemoved, deviceFault, sipIncomingCall,
                     // presence, contactInvitation, contactCallCancelled, messengerKickOut,
                     // messengerReconnect, presenceExpiry, calendarSwitch, newVersion, systemSleep, timePasses,
                     // portalCommand, portalSettings, portalPhoneSettings, displayAdded, displayRemoved,
                     // displayMoved, displayMode, displayMain,
                     // audioTimestampIssue, hostNotice, sipTransfer, pointer, keys, menu, roomList,
                     // cecServiceStopped, cecTelevisions, deviceNoCallback, deviceStatus, messengerDisconnect,
                     // sipHangUp, personIdle, personBack, networkDown, networkUp, clockSet, timeZoneChanged (the
                     // machine's desktop),
                     // sipNewTransfer, sipLineCall (the room phone's far end through the assistant),
                     // sipLineRequest (the host asks its own SIP line through the assistant),
                     // sipLineReport, imEvent, messengerReport, myPresence (what the line and the
                     // messenger report by themselves)
  // invitation
  std::string from;
  std::string fromName;
  int64_t meetingNumber = 0;
  std::string meetingId;
  std::string password;
  // settingsChange
  std::map<std::string, std::string> webSettings;
  std::optional<std::string> roomName;
  std::optional<uint64_t> roomOptions;
  // settingsChange: the room's controller token that the account's user options carry from now on
  // (empty: they carry none), when the service changes it
  std::optional<std::string> controllerToken;
  // settingsChange: the account's second option word (automatic start and end of booked meetings are
  // its bits 48 and 49), when the portal changes it
  std::optional<uint64_t> accountOptionsB;
  // settingsChange: the room passcode the account's profile carries from now on ("" removes it), when
  // the portal changes it
  std::optional<std::string> roomPasscode;
  // appEvent, ipcEvent; meetingListChanged: result, the answer of the list reloaded (0 listed); deviceStatus:
  // code, the device command ("command"), and value
  int32_t code = 0;
  int32_t result = 0;
  // localAddress, backgroundPicture; calendarSwitch: the new calendar ("google", "exchange", "none")
  std::string text;
  // cameraAdded, cameraRemoved, microphoneAdded, microphoneRemoved, speakerAdded, speakerRemoved,
  // deviceFault (kind "microphone", "speaker" or "camera"), audioTimestampIssue (kind "microphone" or
  // "speaker")
  std::string deviceId;
  std::string deviceName;
  std::string deviceKind;
  bool bluetooth = false;
  bool display = false;
  // cameraAdded: the camera is a video capture card (an HDMI input)
  bool captureCard = false;
  // sipIncomingCall: from (the caller's number) and fromName
  // sipTransfer: to (the number the established call is transferred to)
  // sipHangUp: the room phone's established call ends there (nothing when there is none), with
  // hangUpReason as the line's end reason: 2 the far end hung up, 3 the network broke, 4 the room's
  // audio device failed to start for the call, or another reason the line gives
  // sipNewTransfer: the far end of the established call hands the room over to `to` (named fromName)
  // sipLineCall: a call of the room's shared line (see kSipLineCallKinds); `to`: the call a merged one
  // goes into
  std::string to{};
  int32_t hangUpReason = 2;
  // sipLineCall: what happened to the shared line's call lineCallId: one of kSipLineCallKinds. roomCall:
  // it is the shared line's record of the room's own call in progress; from and fromName: its peer;
  // owner and ownerName: the line's phone that holds it; lineStatus: its state, as the engine's call
  // states (28 in a call, 30 held; 0: none said)
  std::string lineCallKind{};
  std::string lineCallId{};
  bool roomCall = false;
  std::string owner{};
  std::string ownerName{};
  int32_t lineStatus = 0;
  // presence: from (the contact), presence and presenceStatus; myPresence: the room account's own
  std::optional<int32_t> presence{};
  int32_t presenceStatus = 0;
  // contactInvitation, contactCallCancelled: from, fromName, meetingNumber (and meetingId, password);
  // contactCallCancelled also callAction, the call action's type (kCallWithdrawn unless given)
  static constexpr int32_t kCallWithdrawn = 54;
  int32_t callAction = kCallWithdrawn;
  // presenceExpiry: jids and code (the expiry type)
  std::vector<std::string> jids{};
  // newVersion: the portal announces a newer room version with its release note and package address;
  // releaseNote: an older service announces it through its release-note callback (version and note)
  std::string version{};
  std::string releaseNote{};
  std::string packageURL{};
  // systemSleep: how long the computer slept (its uptime and wall clock move on by that much);
  // timePasses: how long the computer ran on at once (every clock moves on, timers due on the way ring)
  int64_t seconds = 0;
  // displayAdded: the size of the display plugged in ("1920x1080"); displayRemoved: the number of the
  // display unplugged (as the screen dump numbers it); displayMoved, displayMode, displayMain: the
  // number of the display a person rearranges in the system's display settings; displayMode: its new
  // resolution in pixels ("1280x720", "3840x2160@2x"); displayMoved: the display it is put beside,
  // on that display's left (toLeftOf) or right (toRightOf)
  std::string displaySize{};
  int32_t displayNumber = 0;
  int32_t toLeftOf = 0;
  int32_t toRightOf = 0;
  // portalCommand: the web portal's remote-control request; portalSettings: its settings amendment;
  // portalText: the engine's text form of either (the scenario's object as compact JSON)
  std::shared_ptr<const MX_webservice::RemoteControlRequest_s> portalRequest{};
  std::shared_ptr<const MX_webservice::ProfileAmendment_s> portalAmendment{};
  // portalPhoneSettings: the phone-integration record and the cloud telephone line's record
  std::shared_ptr<const MX_webservice::SipPhoneIntegration_s> portalIntegration{};
  std::shared_ptr<const MX_webservice::CloudPBX> portalPbx{};
  std::string portalText{};
  // hostNotice: what the outside host application or a person at its windows does (one of
  // kHostNotices); value (the settings tab) and text (the feedback) go with it where it needs them
  std::string notice{};
  // hostBusMessage: a message the host delivers to the room module's bus client: its id (absent: none),
  // number and body, either the host's own one-field form (field, with text as its value) or the
  // raw bytes of body; delivered as an asynchronous message when busAsync.
  std::optional<std::string> busName{};
  int32_t busNumber = 0;
  std::string busField{};
  std::optional<std::string> busBody{};
  bool busAsync = false;
  // hostUiCall: the host calls the module's UI provider or bus client: uiCall "showUI" (value: the UI
  // type, with showFlag), "destroyUI" or another call the host may make (docs/simulated-engine.md); the
  // interface or remote message id it names is kept in busField.
  std::string uiCall{};
  int32_t showFlag = 1;
  int64_t value = 0;
  // What the meeting service sends of its own (kServiceReportEvents): instantMessage, a contact's
  // message (from, text); portalDataItem, the web portal's data item changed (item, values).
  std::string item{};
  std::vector<std::string> values{};
  // portalDataItem with "available" false: the portal tells the room the item changed, but the
  // service cannot give it (its data sync refuses every item) until the next change that has values.
  bool dataItemAvailable = true;
  // contactGroupChange: the service changes the account's contact groups by itself (groupAction one of
  // kContactGroupActions, group its id or name, name the new name, jids the contacts)
  std::string groupAction{};
  std::string group{};
  // contactTyping: a contact starts (typing true) or stops typing to the room (from)
  bool typing = true;
  // contactChange: the service changes one of the account's contacts by itself (contactAction one of
  // kContactActions; from the contact's messaging id, name its name, picURL its picture);
  // subscriptionRequest: another user asks to see the room's presence (from, fromName);
  // favoritesChange: the service adds a contact of the directory to the account's favourites or
  // removes one (contactAction "add" or "remove"; from its user id, e-mail address or messaging id)
  std::string contactAction{};
  std::string picURL{};
  // The outside world asking the room's desktop shell (also kServiceReportEvents): webJoin, a person
  // follows a meeting's join link in a browser (meetingNumber, a meeting of the list); webStart, a
  // start link (meetingNumber), launched once the room has signed in, or, with needsUpdate, refused
  // by the service as too new for this room (at once), with launchNeedsUpdate refused as such when
  // the signed-in room launches it; claimHost, the web asks the room to sign in to claim a
  // meeting's host (loginType: 0 Facebook, 2 Google, 100 the account's own); proxyCredentials, the
  // network's proxy asks for a user name and password (proxyHost, proxyPort, description);
  // recordingConversion, the service hands over a recording to convert (paths, fileId);
  // conferenceInvite, a person presses the invite button of the meeting in progress.
  // certificateUntrusted: a server the service connects the room to presents a certificate that
  // fails verification (proxyHost the server, description why); signageTokenRefreshFailed: the
  // service could not refresh the room's signage token (code: 1000 try again, 1001 the room's
  // session is no longer valid)
  bool needsUpdate = false;
  bool launchNeedsUpdate = false;
  int32_t loginType = 100;
  std::string proxyHost{};
  int32_t proxyPort = 0;
  std::string description{};
  std::vector<std::string> paths{};
  int64_t fileId = 0;
  // hidPlugged, hidInput, hidUnplugged: a person plugs a USB HID device in (vendorId and productId,
  // required; its top-level usage usagePage and usage), presses its buttons (report: the input
  // report's bytes, the report ID first for a numbered device) or pulls it out; id (deviceId) names
  // the device in all three
  uint16_t hidVendorId = 0;
  uint16_t hidProductId = 0;
  uint16_t hidUsagePage = 0;
  uint16_t hidUsage = 0;
  std::vector<uint8_t> hidReport{};
  // pointer: a person at the room's displays moves the pointer or clicks (pointerAction "move" or
  // "click"; "rightClick" and "otherClick" with the right or another button) at a point of the
  // display numbered displayNumber (1 unless given), in points from its lower left corner as the
  // window dump gives frames, or on the view the window dump names (view; with several of that name,
  // the one in the window titled window and showing the text title); or turns the scroll wheel where
  // the pointer is ("scroll", no point). With otherApplication the event goes to another
  // application, whatever of the room's lies under the pointer.
  std::string pointerAction{};
  std::optional<double> x{};
  std::optional<double> y{};
  std::string view{};
  std::string window{};
  std::string title{};
  bool otherApplication = false;
  // keys: a person types text into the field being edited, then presses the named key (one of
  // kScenarioKeys; "" for none)
  std::string key{};
  // menu: a person chooses the item titled item in the application's menu bar, in the menu titled
  // menu when given (else the first menu holding such an item)
  std::string menu{};
  // roomList: the rooms the meeting service offers the room to choose from while it signs in, each
  // with the service's answer when it is chosen: the computer signs in as that room, or the service
  // refuses the choice with a partner error (kind 1 to 4, as the partner's last sign-in error gives
  // it, and its error code)
  struct Room {
    std::string name;
    std::string email;
    std::string displayName;
    // Unset: only the scenario's own room (room.resourceEmail) signs in.
    std::optional<bool> signIn;
    int32_t errorKind = 2;
    // Unset: "ZE" and 1000 + the kind; a given text, the empty one too, is the code as it stands.
    std::optional<std::string> errorCode;
  };
  std::vector<Room> rooms{};
  // shareReceiver: what a person's laptop or phone does at the room's screen-share receiver, one of
  // kShareReceiverActions; "share" shares by the receiver's kind (deviceKind: "direct" or "airplay")
  std::string receiverAction{};
  // shareReceiver "connect": the device encrypts what it shares (an older one may not)
  bool encrypted = true;
  // sharingCode: the code a device types to present directly to the room, as the service renews it
  std::string newSharingCode{};
  // messengerKickOut: the service signs the room's messenger out by itself (a forced sign-out)
  // instead of another sign-in of the account taking the session over
  bool forced = false;
  // cecServiceStopped: the CEC service stops by itself (crashes); when willRestart it starts again
  // restartAfterMs later, reporting that it started as after any start
  bool willRestart = true;
  int64_t restartAfterMs = 1000;
  // cecTelevisions: televisions are plugged in or unplugged, so that many answer CEC now; the next
  // load finds them
  int32_t cecTelevisions = 0;
  // deviceNoCallback: the device of kind ("microphone", "speaker" or "camera") stops giving the
  // engine callbacks, or, when recovered, gives them again
  bool recovered = false;
  // sipIncomingCall: the service offers the call even while the room is on a call (call waiting): it
  // rings beside the call in progress instead of waiting until the line is free
  bool callWaiting = false;
  // sipIncomingCall: "fromName" given empty: the caller withholds the name (absent: the number shows)
  bool nameWithheld = false;
  // sipLineReport: something the SIP line reports by itself (report, one of kSipLineReports), with
  // what that report carries; result, code and text are the event's own fields
  struct SipLineReport {
    std::string report;
    std::optional<std::string> callId;  // unset: the call in progress ("" without one)
    int32_t status = 0;     // recordingStatus, registrar, callStatusDetail, serviceStatus; callIncomingDetail: its type
    int32_t action = 0;     // recordingResult (the recording action), callActionResult (the call action)
    int32_t reason = 0;     // remoteOperationFailed, audioDeviceFailed, callTerminatedDetail
    int32_t direction = 0;  // callStatusDetail, callTerminatedDetail
    // The line's integer flags as it sends them (true 1, false 0, or any whole number given)
    int32_t ok = 1;         // callActionResult, speakerVolumeSet, speakerMuteSet
    int32_t on = 0;         // speakerMuteSet, speakerMuteChanged, muteCall ("muted"); talkingChanged ("talking")
    double volume = 0;      // speakerVolumeSet, speakerVolumeChanged
    std::string number;     // the call's peer number (the detailed call reports)
    std::string peerUri;
    std::string peerName;
  };
  SipLineReport lineReport{};
  // sipLineRequest: the host application asks its own SIP line, through the room assistant, for
  // something of its own (request, one of kSipLineRequests): upgradeToMeeting turns the call callId
  // into the meeting meetingNumber (with password); mergeCalls merges the call callId with the call
  // `to`; pickUpLineCall takes the shared line's call lineCallId (its party's number); setting sets
  // or reads the line's setting key with value. callId unset: the call in progress.
  struct SipLineRequest {
    std::string request;
    std::optional<std::string> callId;
    std::string number;
    std::string key;
    std::string value;
  };
  SipLineRequest lineRequest{};
  // messengerReport: something the messenger reports by itself (messengerReport, one of
  // kMessengerReports) about a chat session (session), a message in it (messageId), a group chat
  // (group, owner from), the online contacts (jids), a contact or another user (from; to the new
  // messaging id of an upgraded one) or a command (from, session, text), with result and text
  std::string messengerReport{};
  std::string session{};
  std::string messageId{};
};

// What a scenario's "sipLineReport" may have the SIP line report by itself.
inline constexpr const char* kSipLineReports[] = {"inboundPushDuplicate",
                                                  "recordingResult",
                                                  "recordingStatus",
                                                  "callActionResult",
                                                  "remoteOperationFailed",
                                                  "speakerVolumeSet",
                                                  "speakerVolumeChanged",
                                                  "speakerMuteSet",
                                                  "speakerMuteChanged",
                                                  "talkingChanged",
                                                  "audioDeviceFailed",
                                                  "sipAudioEnabled",
                                                  "registrar",
                                                  "callStatusDetail",
                                                  "callTerminatedDetail",
                                                  "callIncomingDetail",
                                                  "callPeer",
                                                  "muteCall",
                                                  "unregisterDone",
                                                  "pbxConfigurationChanged",
                                                  "serviceStatus",
                                                  "callStatus",
                                                  "callTerminate"};

// What a scenario's "sipLineRequest" may have the host ask of its own SIP line.
inline constexpr const char* kSipLineRequests[] = {"upgradeToMeeting", "mergeCalls", "pickUpLineCall", "setting"};

// What a scenario's "messengerReport" may have the messenger report by itself.
inline constexpr const char* kMessengerReports[] = {"messageSent",
                                                    "fileDownloaded",
                                                    "previewDownloaded",
                                                    "groupDeleted",
                                                    "groupInfoUpdated",
                                                    "chatSessionsUpdated",
                                                    "chatSessionUpdated",
                                                    "jidUpdated",
                                                    "onlineBuddies",
                                                    "contactInfoUpdated",
                                                    "groupMembersChanged",
                                                    "subscriptionAccepted",
                                                    "subscriptionDenied",
                                                    "unsubscribed",
                                                    "subscriptionRequestUpdated",
                                                    "localPendingContact",
                                                    "contactSearched",
                                                    "searchPictureDownloaded",
                                                    "jidUpgraded",
                                                    "imCommand"};

// What happens to a call of the room's shared line in a scenario's "sipLineCall" event.
inline constexpr const char* kSipLineCallKinds[] = {"created", "updated", "terminated", "merged"};

// The actions of a scenario's "shareReceiver" event: a device connects to the receiver, shares its
// screen to the room, stops sharing, disconnects, or presents directly to the room with the room's
// sharing code (which starts a local presentation meeting when no meeting runs).
inline constexpr const char* kShareReceiverActions[] = {"connect", "share", "stopShare", "disconnect", "present"};

// How the partner's authorisation pages may end (the scenario's "partner.authorizationAnswer").
inline constexpr const char* kPartnerAuthorizationAnswers[] = {
    "code", "invalid_request", "login_restart", "wrong_state", "ssoToken", "ssoCancelled", "codeAndError"};

// The scenario events that stand for the meeting service reporting something of its own.
inline constexpr const char* kContactGroupActions[] = {"add", "rename", "remove", "addMembers", "removeMembers"};

inline constexpr const char* kServiceReportEvents[] = {"instantMessage",
                                                       "portalDataItem",
                                                       "webJoin",
                                                       "webStart",
                                                       "claimHost",
                                                       "proxyCredentials",
                                                       "recordingConversion",
                                                       "conferenceInvite",
                                                       "contactGroupChange",
                                                       "certificateUntrusted",
                                                       "signageTokenRefreshFailed",
                                                       "contactTyping",
                                                       "contactChange",
                                                       "subscriptionRequest"};

// What a scenario's "contactChange" may do to a contact.
inline constexpr const char* kContactActions[] = {"add", "remove", "rename", "update", "picture"};

// The keys a scenario's "keys" event may name besides its text: Return, Tab, Escape, Delete (which
// deletes backwards) and the four arrows.
inline constexpr const char* kScenarioKeys[] = {"return", "tab", "escape", "delete", "up", "down", "left", "right"};

// The notices of the outside host application and its conference window that only a person or the
// system causes, as a scenario's "hostNotice" event names them. The host stand-in posts each as the
// host would (host/host_notices.h).
inline constexpr const char* kHostNotices[] = {
    "openSettings",
    "openRecordSettings",
    "sendFeedback",
    "startLogin",
    "showUpdate",
    "forceQuit",
    "dockClick",
    "applicationActivated",
    "applicationResignsActive",
    "activateMainWindow",
    "askConferenceStatus",
    "systemPowerOff",
    "friendRequestRemoved",
    "closeInvite",
};

// What a scenario file sets up: the room's account and its engine's behaviour. Every field has a
// working default, so "{}" is a valid scenario.
// Someone the account may schedule meetings for.
// A sign-in the service refuses: the result its answer carries and the partner error it keeps for the
// sign-in page (kind 0: none; see the room list's refused rooms).
struct ScenarioSignInFailure {
  int32_t result = 0;
  int32_t errorKind = 0;
  std::optional<std::string> errorCode;
  // For the engine's own automatic sign-in: it tries again this long after the refusal, while the
  // room still wants it and is neither signed in nor signing in (absent: it waits for the room).
  std::optional<int64_t> retryAfterSeconds;
};

struct ScenarioAlternativeHost {
  std::string id;
  std::string firstName;
  std::string lastName;
  std::string email;
};

// One person of a past meeting, as the meeting history lists them.
struct ScenarioHistoryParticipant {
  std::string displayName;
  std::string avatarPath;
  std::string snsId;
  int32_t snsType = 102;  // absent: as the engine's participant record starts
  std::string deviceId;
};

// A meeting the account took part in before the scenario begins (account.history): its number, topic,
// start ("start" or a negative "startsInMinutes"), length and the people who were in it.
struct ScenarioHistoryMeeting {
  int64_t number = 0;
  std::string topic;
  std::optional<int64_t> startTime;
  std::optional<int64_t> startsInMinutes;
  uint32_t durationMinutes = 30;
  std::vector<ScenarioHistoryParticipant> participants;
};

struct Scenario {
  // The room account.
  std::string roomName = "Demo Room";
  std::string roomShortName;  // the room name when empty
  std::string accountId = "sim-account";
  std::string userId = "sim-room-user";
  std::string userName = "Demo Room";
  std::string email = "room@example.com";
  std::string password = "room-password";
  std::string token = "sim-room-token-0123456789";
  std::string ssoToken;
  std::string googleRefreshToken;
  // Where the service keeps the account's picture (account.picture): an absolute path or a "file://"
  // address of a file on this computer, which the engine downloads once the room is signed in; empty:
  // the account has no picture.
  std::string accountPicture;
  std::string domain = "https://rooms.example.com";
  // Certificate authorities the engine trusts for the service besides the system's ("": the system's
  // only); a test's local server names its own.
  std::string serviceCAFile;
  // The service played on this computer ("service": { "local": true, "content": FOLDER }): the host
  // serves the content folder (the signage content installed with the resources when empty) over
  // https on a loopback port and points the service address at it (engine/sim/sim_service.h).
  bool localService = false;
  std::string localServiceContent;
  // Google's sign-in in the default browser: the authorisation code Google hands back to the
  // application when the person signs in there ("": the person declines, and Google answers
  // "access_denied").
  std::string googleAuthCode;
  // How the engine hands Google's answer to the room: "code" (the authorisation code itself) or
  // "tokens" (the engine exchanges the code with Google and hands over the access token and the
  // account's refresh token, googleRefreshToken).
  std::string googleAuthAnswer = "code";
  // How long the person takes at Google's sign-in page before Google sends the browser back.
  int64_t googleAuthMs = 0;
  // The account's Facebook sign-in that the engine keeps ("": the account has none, and a Facebook
  // sign-in fails).
  std::string facebookToken;
  std::string resourceEmail = "demo-room@example.com";
  std::string passcode;
  std::string roomToken = "sim-controller-token-0123456789";
  std::string deviceId = "SIM-DEVICE-0001";
  int64_t roomMeetingId = 0;
  bool paidAccount = false;
  // The people the account schedules meetings for besides itself.
  std::vector<ScenarioAlternativeHost> alternativeHosts;
  // The account's past meetings, newest first, as the meeting history lists them from the sign-in on.
  std::vector<ScenarioHistoryMeeting> history;
  // The service's answer to schedule and update requests: 0 done, another value the error code
  // (5003 a time-out).
  int32_t scheduleResult = 0;
  // A schedule the service answers with success (0) gives a meeting without a number: nothing is kept
  // on the meeting list nor booked in the calendar, and there is no meeting to start.
  bool scheduleWithoutNumber = false;
  // The service refuses the next sign-ins it answers, one failure each, in order; afterwards it answers
  // them as usual. An outage still fails a sign-in with -1 and leaves the list as it is.
  std::vector<ScenarioSignInFailure> signInFailures;
  // The service's answer to a deletion of a listed meeting: 0 done, another value the error code (the
  // meeting stays listed).
  int32_t deleteResult = 0;
  // The service's answer to sent feedback: 0 taken, another value the error it failed with.
  int32_t feedbackResult = 0;
  // The web portal's answer to the room's report that its privacy notice was accepted: 0 confirmed,
  // another value not (the room reports it again at its next pairing code or sign-in).
  int32_t privacyNoticeResult = 0;
  // The web service's answer to the room's report of its controller endpoint: 0 accepted (with the
  // endpoint it sees and the room's controller token), another value the error it failed with (no
  // endpoint, no token).
  int32_t serverInfoResult = 0;
  // Sign in at start with the stored token (the engine asks for an automatic sign-in).
  bool autoLogin = false;
  // With autoLogin: the engine still asks for its automatic sign-in, but the token it kept for it is
  // gone, so none can start (until the room signs in another way).
  bool autoLoginTokenLost = false;

  // Pairing.
  std::string pairingCode = "482915";
  // The token handed out with the code (a controller that pairs before sign-in verifies with it);
  // empty: a fresh one for every code.
  std::string pairingToken;
  uint32_t pairingSecondsToLive = 600;
  // The web portal enters the code this long after it was issued; absent: only pairWithCode().
  std::optional<int64_t> pairAfterMs;
  // This many answers to the pairing-code query, the first ones, carry the code without its token
  // (pairing.answersWithoutToken): the service lost the token it should hand out with the code.
  uint32_t pairingAnswersWithoutToken = 0;
  std::string localAddress;
  // The machine has no way out to the internet when the room starts (network.offlineAtStart); a
  // "networkUp" event brings it.
  bool offlineAtStart = false;
  // The wireless network the room's screen-share receiver tells devices to join (empty: none).
  std::string wifiName;
  // The token the service hands a signed-in room for its screen-share receiver, which devices sharing
  // directly reach it with (network.shareToken; empty: the service gave none).
  std::string shareToken = "sim-share-token";
  // The service holds the room's sharing code good also while the room is not signed in (a room in
  // join-only mode, paired without sign-in, that laptops may still present to); false: only a
  // signed-in room's code is good (network.sharingCodeWithoutSignIn).
  bool sharingCodeWithoutSignIn = false;

  // The partner account: sign-in by phone number (in its country) or e-mail with the password, by
  // the token the engine keeps after such a sign-in, or by the authorisation code the partner's
  // web sign-in hands back in its redirect. No partner account while phone and e-mail are empty.
  std::string partnerPhone;
  std::string partnerCountry = "US";
  std::string partnerEmail;
  std::string partnerPassword;
  std::string partnerAuthCode;
  // The partner's country list, each country's code and dial code (without the plus sign), which
  // the service sends partnerCountryInfoMs after the room asks for it (partner.countries,
  // partner.countryInfoMs); until then the room has none.
  std::map<std::string, std::string> partnerCountries = {
      {"US", "1"}, {"GB", "44"}, {"DE", "49"}, {"HK", "852"}, {"MM", "95"}};
  int64_t partnerCountryInfoMs = 0;
  // The partner's authorisation pages never answer (the room's web view times out).
  bool partnerAuthorizationUnreachable = false;
  // Times (ms after the engine first runs) while the web service is unreachable: pairing-code
  // queries fail and sign-ins fail with the network reason.
  struct Outage {
    int64_t fromMs = 0;
    int64_t toMs = 0;
  };
  std::vector<Outage> outages;
  // The credentials of the network's proxy; none when the user name is empty.
  std::string proxyUserName;
  // How the partner's authorisation pages end (one of kPartnerAuthorizationAnswers): "code" (the
  // authorisation code, or access_denied without one), "invalid_request" (the service refuses the
  // request), "login_restart" (the service sends the person back to the application's own sign-in),
  // "ssoToken" (the sign-on page's script hands the room the account's single sign-on token),
  // "ssoCancelled" (the person cancels the single sign-on on that page) or "codeAndError" (a redirect
  // carrying the code and an error both).
  std::string partnerAuthorizationAnswer = "code";
  // New windows the partner's sign-in page asks for as it finishes loading: byPerson when the person
  // followed one of its links, else the page's own script asked.
  struct PageWindow {
    std::string url;
    bool byPerson = true;
  };
  std::vector<PageWindow> partnerPageWindows;
  std::string proxyPassword;

  // The web portal.
  std::map<std::string, std::string> webSettings;
  uint64_t roomOptions = 0;
  uint64_t accountOptionsA = 0;
  uint64_t accountOptionsB = 0;
  uint64_t accountOptionsC = 0;
  bool googleCalendar = false;
  bool outlookCalendar = false;
  bool encryptionEnabled = false;
  std::string encryptionKey;
  std::string encryptionIV;
  std::string signageJak;
  // Signage content larger than this is not downloaded.
  uint64_t signageMaxBytes = 256ull << 20;
  // The signage content the engine pulls in one hour, failed downloads included (a few items at the
  // cap): a download starts only while a whole cap still fits in what the hour has left.
  uint64_t signageBytesPerHour = 1ull << 30;
  std::string backgroundImagePath;
  // The picture an earlier sign-in of the account brought is still on this computer: the profile
  // gives its path also while the room is not signed in (from the engine's start on).
  bool backgroundImageKept = false;
  std::string contactEmail;
  std::string contactPhone;
  // The portal's answers about the room itself: its room profiles (the "room_template_info" web
  // setting, answered through the room-profile callback; none: answered as a missing setting), the
  // nightly automatic restart option and the screen render rules (none: no rules).
  std::shared_ptr<const std::vector<MX_webservice::RoomProfileTemplate>> roomProfiles;
  bool systemAutoRestart = false;
  std::shared_ptr<const ScreenRenderOptions_s> screenRender;

  std::vector<ScenarioMeeting> meetings;
  std::vector<ScenarioCalendarEvent> calendar;
  // The calendar service answers every time in UTC ("...Z") instead of in the room's time zone.
  bool calendarInUtc = false;
  std::optional<ScenarioCheckIn> checkIn;
  std::vector<ScenarioCalendarFault> calendarFaults;
  std::vector<ScenarioContact> contacts;
  std::vector<ScenarioRoomSystem> roomSystems;
  std::vector<ScenarioPhoneNumber> phoneNumbers;
  std::vector<ScenarioEvent> events;
  ScenarioMessenger messenger;
  // The web portal's data items at start (name to its texts), which the room reads through the web
  // service's data sync; a "portalDataItem" event changes one.
  std::map<std::string, std::vector<std::string>> dataItems;

  // Media, recordings and the room phone.
  ScenarioVideo video;
  ScenarioAudio audio;
  ScenarioAudioDiagTest audioDiagTest;
  ScenarioFaceCount faceCount;
  ScenarioCec cec;
  ScenarioHostPhone hostPhone;
  std::optional<ScenarioOperationTime> operationTime;
  std::vector<ScenarioRecording> recordings;
  // The folder the engine stores recordings in ("" for none).
  std::string recordingFolder;
  ScenarioSip sip;
  ScenarioTelephony telephony;

  // Timing.
  int64_t signInMs = 500;
  int64_t joinMs = 2000;
  int64_t listMs = 200;
  int64_t calendarMs = 200;  // the calendar's answers other than lists

  std::string version = "5.17.0";
  std::string latestVersion = "5.17.0";

  std::string shortName() const { return roomShortName.empty() ? roomName : roomShortName; }
};

// Reads a scenario from JSON text. Returns false with a message on malformed input (not JSON, a
// field of the wrong type, an unknown event type, a time that cannot be read); out is then left
// unchanged.
bool parseScenario(const std::string& json, Scenario& out, std::string* error);

// One event of a person at the room's displays ("pointer", "keys" or "menu", or the click on the
// application's icon in the dock: "hostNotice" with "notice" "dockClick"), as a JSON object read
// like a scenario's event without its "at" (the host's live input). False with a message for
// anything else, the host's other notices among it.
bool parsePersonEvent(const std::string& json, ScenarioEvent& out, std::string* error);

// "mm:ss", "hh:mm:ss" or a number of seconds, as milliseconds; no value when unreadable.
std::optional<int64_t> parseScenarioTime(const std::string& text);

}  // namespace engine::sim
