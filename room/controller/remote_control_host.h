#pragma once

// What the controller link needs of the rest of the room module, in one place.
//
// The controller link (the owner JMRemoteControlHelper and everything it holds) reports what happens
// on the link to the room control hub and a few feature objects (a controller connected or went, a
// controller request counts as somebody using the room), asks the room about its state (signed in,
// in a meeting, join-only mode, the conference status) and reaches the objects it works with at
// init-connection (calendar, incoming calls, operation hours, the room phone, the automation API,
// system information). The room control hub implements this interface and hands it to the owner it
// creates:
//
//   class JMRoomControllerLinkAssembler : public JRRemoteControlHost { ... };
//   remoteControlHelper_ = std::make_unique<JMRemoteControlHelper>(*this);  // in the assembler
//
// Every operation has the answer of a room without that object (NO, 0, nothing), so a test fake
// overrides only what it steers. Everything runs on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/commonkit/sensitive_string.h"
#include "room/controller/meeting_link_host.h"
#include "room/devices/rooms_profiles_helper.h"

namespace platform::sys {
class CommandRunner;
}
class JMBuddyAdapter;
class JMGoogleCalendarItemAdapter;
class JPInvitationItemAdapter;
struct JRInitiativeIMRequestData;
class JRSIPConfiguration;
namespace us::dova::virodizazare {
class IncomingVideoCallInfo;
}

namespace room {
class JRDevicesHost;
}

// A controller's room-phone command: type 1 respond to a call (action 50 accept, 51 decline,
// 52 hang up), 2 mute or unmute, 3 send a touch-tone key, 4 call a number. The call id is "" when
// the request names none.
struct JRSIPCallRequest {
  int32_t type = 0;
  int32_t action = 0;
  std::string callId;
  bool mute = false;
  std::string dtmfKey;
  std::string peerUri;
  std::string callerName;
  std::string callerNumber;
};

class JRSendReportHost;

class JRRemoteControlHost : public JRMeetingLinkHost {
 public:
  ~JRRemoteControlHost() override = default;

  // ---- The media devices ----
  // What the device manager the link owns needs of the room; null gives it a room without those objects.
  virtual room::JRDevicesHost* devicesHost() = 0;

  // ---- The listener ----
  // The TCP port the listener opens on every interface: 9091 unless the room is told otherwise
  // (0 lets the system choose, for tests).
  virtual uint16_t controllerListenPort() const = 0;
  // The listener is to listen and cannot (its port is taken: it keeps trying), or no longer fails
  // (it listens again, or is not to listen any more).
  virtual void onControllerPortUnavailable(bool unavailable) = 0;

  // ---- Room state (the room control hub) ----
  virtual bool isRoomLoggedOn() const = 0;
  virtual bool isLoggedInWithVoduzo() const = 0;
  virtual bool isJRDigitalSignageOnly() const = 0;
  virtual bool isMeetingInProgress() const = 0;
  // A screen-share client is connected; digital signage is on.
  virtual bool isAirPlayClientConnected() const = 0;
  virtual bool isDigitalSignageEnabled() const = 0;
  virtual bool didScreensSleep() const = 0;
  virtual bool dovaHasGoogleCalendar() const = 0;
  virtual bool dovaHasOutlookCalendar() const = 0;
  // The conference status indicator's status: 0 not in a meeting, 1 connecting, 2 in a meeting.
  virtual int32_t conferenceStatus() const = 0;

  // ---- What the link tells the room control hub ----
  virtual void onControllerConnected() = 0;
  // A touch controller's init-connect was answered: what it said it understands (its feature list,
  // when it sent one) is in the touch controller's list now, which it was not when it connected.
  virtual void onControllerInitialized() = 0;
  virtual void onControllerDisconnected() = 0;
  virtual void onEventBoardConnected() = 0;
  virtual void onEventBoardDisconnected() = 0;
  // A controller message counted as a manual operation (onJRCCommandReceived).
  virtual void onJRCCommandReceived() = 0;
  virtual void onNetworkAddrUpdated() = 0;
  virtual void notifyOnControllerDeviceUpdated() = 0;
  virtual void updateDirectPresentationPasscode() = 0;
  // The main television window's invalid-room-account sheet.
  virtual void showInvalidRoomAccountWarning() = 0;

  // ---- New-room setup (join-only mode and the pairing token) ----
  virtual bool isJoinOnlyMode() const = 0;
  virtual bool isLogginginInJoinOnlyMode() const = 0;
  // The token handed out with the pairing code; nullopt before the first code.
  virtual std::optional<Kit::CSensitiveString> pairingToken() const = 0;
  // The room name shown for a paired room that has not signed in.
  virtual std::optional<std::string> joinOnlyModeRoomName() const = 0;
  // A controller verified with this token (setup's onVerifyTokenSucc:type:).
  virtual void onVerifyTokenSucc(const Kit::CSensitiveString& /*token*/, int32_t /*type*/) = 0;

  // ---- The automation API object ----
  virtual bool isAutomationControllerOnline() const = 0;
  virtual void onAutomationControllerConnected() = 0;
  virtual void onAutomationControllerDisconnected() = 0;
  virtual void onJRTokenReady() = 0;
  virtual void onJRTokenChange() = 0;

  // ---- System information ----
  virtual void notifyOnRemoteControllerVerifyWithDeviceID(const std::string& /*deviceId*/, int32_t /*type*/) = 0;
  virtual void sendRemoteControllerWithType(int32_t /*type*/, const std::optional<std::string>& /*ipAddress*/,
                                            const std::string& /*model*/, const std::string& /*osInfo*/) = 0;

  // ---- The objects init-connection brings up to date ----
  virtual void refreshCalendarList() = 0;
  // `connection`: the controller that has just connected, the one to hear of the calls ringing.
  virtual void incomingCallsOnControllerReconnected(const IJPControlDataSink* connection) = 0;
  virtual void operationTimeOnControllerReconnected() = 0;
  virtual void notifySipStatus() = 0;
  virtual void notifyRefreshContactList() = 0;

  // ---- Messaging ----
  virtual bool isMessengerConnectionGood() const = 0;
  virtual bool isMessengerStreamConflict() const = 0;
  virtual void reSubCachedBuddiesPresence() = 0;
  // The messenger's contact of that id (the messaging data manager's getUserByJid:), or null.
  virtual std::shared_ptr<JMBuddyAdapter> userByJid(const std::string& /*jid*/) const = 0;
  // A controller asks for a page of the dynamic contact list (the IM manager's dynamic-list handler).
  virtual void requestInitiativeImData(const JRInitiativeIMRequestData& /*request*/) = 0;

  // ---- Telephony, screens, profiles and the phone call-out queue ----
  // The room phone's SIP configuration; null when it has none.
  virtual std::shared_ptr<const JRSIPConfiguration> sipConfiguration() const = 0;
  // The number of CEC-attached screens (the operation-hours object's CEC object).
  virtual int32_t cecDeviceCounts() const = 0;
  virtual std::vector<std::string> numbersInCalling() const = 0;
  // The room profiles of the web portal (the room-profiles object).
  virtual JRRoomsProfilesList roomsProfilesList() const = 0;
  virtual bool ringInPSTNCall() const = 0;

  // ---- Log upload ----
  // What the problem-report object needs of the room; null makes every upload fail.
  virtual JRSendReportHost* sendReportHost() = 0;
  virtual bool isLogAssistEnabled() const = 0;
  // Asks the log assistant to flush every log; done runs on its answer or after 3 s.
  virtual void flushLog(std::function<void()> done) = 0;

  // ---- Room-level requests of a controller ----
  // Each answers whether the room carried the request out; a room without the object that does the
  // work answers NO, so the controller hears a failure rather than a false success.
  // Minutes and counts arrive range-checked (request_limits.h).
  virtual bool startInstantMeeting(int32_t /*minutes*/) = 0;
  virtual bool startPSTNMeeting(int32_t /*minutes*/) = 0;
  // Checks the room in to the calendar entry (automatic check-in) before a calendar start.
  virtual void checkInCalendar(const std::string& /*meetingNumber*/, const std::string& /*startTime*/,
                               const std::string& /*endTime*/) = 0;
  // The web option that forbids passing a calendar item's password.
  virtual bool isDisableBypassPasswordEnabled() const = 0;
  virtual bool startMeetingWithNumber(const std::string& /*meetingNumber*/,
                                      const std::optional<std::string>& /*meetingPassword*/) = 0;
  // The automatic launcher hears that a controller started this calendar meeting.
  virtual void notifyStartMeetingByController(const std::string& /*meetingNumber*/, const std::string& /*startTime*/,
                                              const std::string& /*endTime*/) = 0;
  virtual bool isCheckInEnabled() const = 0;
  virtual bool joinMeetingWithNumber(const std::string& /*meetingNumber*/) = 0;
  virtual bool joinTestMeeting() = 0;
  // The meeting window's kind of the meeting being started (common action setMeetingType:).
  virtual void setMeetingType(int32_t /*meetingType*/) = 0;
  virtual bool meetWithContacts(const std::vector<std::string>& /*contactIds*/, bool /*isSharing*/) = 0;
  virtual bool inviteH323Rooms(const std::vector<std::string>& /*roomNames*/) = 0;

  // ---- The room phone ----
  // A controller's room-phone command, carried out by the room phone; false when it did not.
  virtual bool sipCallRequest(const JRSIPCallRequest& /*request*/) = 0;
  // 0 identify start, 1 identify, 2 confirm, 3 cancel; the screens helper's result.
  virtual int32_t handleRoomScreens(int32_t /*action*/, int32_t /*screen*/, int32_t /*position*/,
                                    int32_t /*quantity*/) = 0;
  virtual int32_t countOfCurrentScreens() const = 0;
  virtual void reportControllerPowerLevel(int32_t /*level*/, bool /*isCharging*/, int32_t /*type*/,
                                          const std::string& /*deviceId*/) = 0;
  // Asks the recycling object to restart the computer (through the daemon); YES when it will.
  virtual bool restartOperatingSystem(bool /*restart*/, bool /*rejoin*/) = 0;
  virtual bool handleUpcomingMeetingAlert(int32_t /*phase*/, const std::string& /*title*/,
                                          const std::string& /*startTime*/, const std::string& /*prompt*/) = 0;
  // Television power through the displays' CEC: standby (false) or power on (true).
  virtual void televisionPower(bool /*on*/) = 0;
  // 0 start, 1 cancel, 2 restart the computer after a failed test; the requester names the verified
  // connection that asked, for the log.
  virtual void audioCheckup(int32_t /*command*/, const std::string& /*requester*/) = 0;
  // A controller started a local presentation: the capture card's earlier data-ready reports no
  // longer count towards its flapping.
  virtual void clearHDMIDataReadyTimeList() = 0;
  // A calendar item's check-in from a controller (the update of a meeting-list item): the event the
  // record names by id, else the item with that number and those times.
  virtual void checkInCalendarItem(const std::string& /*meetingNumber*/, const std::string& /*eventId*/,
                                   const std::string& /*startTime*/, const std::string& /*endTime*/) = 0;
  virtual bool updateRoomProfile(const std::string& /*profileId*/, const std::string& /*profileName*/) = 0;
  // Signs the room out (the sign-out notification).
  virtual void signOut() = 0;

  // ---- Meeting calls, local presentations, calendar bookings, sign-in and automation ----
  // The engine invitation a controller's incoming-call record names (the messaging data object's
  // getIncomingItemFrom:); null when the room holds no such invitation.
  virtual std::shared_ptr<const JPInvitationItemAdapter> incomingInvitation(
      const us::dova::virodizazare::IncomingVideoCallInfo& /*call*/) const = 0;
  // Accepts the invitation (leaving a current meeting first) or declines it, and closes its screen.
  virtual void acceptMeetingCall(const std::shared_ptr<const JPInvitationItemAdapter>& /*invitation*/) = 0;
  virtual void declineMeetingCall(const std::shared_ptr<const JPInvitationItemAdapter>& /*invitation*/) = 0;
  // Checks the room in to the booking a controller's calendar item names (automatic check-in); the
  // check-in object looks the booking up in the room's own calendar.
  virtual void checkInCalendarWithItem(const std::shared_ptr<JMGoogleCalendarItemAdapter>& item) = 0;
  // The meeting scheduler books the item into the room's calendar; YES when the booking was asked for.
  virtual bool scheduleCalendarEvent(const std::shared_ptr<JMGoogleCalendarItemAdapter>& /*item*/,
                                     bool /*canJoinBeforeHost*/) = 0;
  struct CalendarDeletion {
    std::string meetingName;
    std::string meetingNumber;
    std::string startTime;
    std::string endTime;
    std::string creatorEmail;
    std::string creatorName;
    bool isPrivate = false;
    int32_t scheduleFrom = 0;
    std::string eventId;
    std::string changeKey;
  };
  // The meeting scheduler deletes the entry; its outcome follows as a deletion notification.
  virtual bool deleteCalendarEvent(const CalendarDeletion& /*deletion*/) = 0;
  // The automation controller's outside client connected (true) or went.
  virtual void updateAutomationConnectStatus(bool /*connected*/, const std::string& /*appVersion*/,
                                             const std::string& /*deviceOS*/) = 0;
  // Signs the room in with an account token (Google-type or not) or a Google e-mail; YES when the
  // engine took the sign-in. Refused while the room is signed in or signing in in join-only mode.
  // The outcome later goes to the controllers (notifyPassLoginCredential of the compose object).
  virtual bool loginWithToken(const Kit::CSensitiveString& /*token*/, const std::string& /*roomEmail*/,
                              bool /*isGoogleType*/) = 0;
  virtual bool loginWithGoogle(const Kit::CSensitiveString& /*token*/, const std::string& /*roomEmail*/,
                               const std::string& /*appId*/, const Kit::CSensitiveString& /*appSecret*/) = 0;

  // ---- Programs ----
  // The runner of the few system tools the link uses (argv only, never a shell); null: none run.
  virtual platform::sys::CommandRunner* commandRunner() = 0;
};
