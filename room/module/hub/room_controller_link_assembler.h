/*
 * Defines the two sides between which controller requests travel: an abstract view of the room
 * that the hub implements, and the host object the controller link calls. A request enters through
 * the host interface, the assembler asks the context for the object concerned, and the result goes
 * back along the same path. The assembler borrows the context but owns the link and the command
 * runner, so the context has to outlive it. The link is made and released by separate calls and
 * not by the constructor and destructor, which leaves the hub in charge of the order.
 */
#pragma once

#include <memory>

#include "platform/system/task_command_runner.h"
#include "room/controller/connection_types.h"
#include "room/controller/remote_control_host.h"

// Forward declarations are enough for these classes because the header only passes them by pointer
// or holds them in a unique_ptr. Calling a method on one, or converting its pointer to a base
// class, needs the real header, which the source file includes.
class JMRemoteControlHelper;
class JMRoomMainVideoController;
class JMRoomSignInAssembler;
class JRNewSetupHelper;
class JRMeetingStatusHelper;
class JRJAAPIHelper;
class JRSystemInfoHelper;
class JMCalendarUtilHelper;
class JMIncomingCallViewController;
class JROperationTimeHelper;
class JRSIPCallHelper;
class JMDovaIMDataMgr;
class JRDovaScreensHelper;
class PSTNCallOutHelper;
namespace room {
// These have to be declared inside the namespace: the context's methods name them as room:: types,
// and a declaration at global scope would introduce a different class.
class JRRoomsProfilesHelper;
class JRDevicesHost;
class JRDaemonHelper;
}  // namespace room
class JMRoomDaemonLinkAssembler;
class jLogAssistantHelper;
class JRMeetingAlertHelper;
class JRCheckInHelper;
class JRMeetingAutoLauncher;
class JRRecyclingUseHelper;
class JMMeetingSchedule;
class JMPH323CallHelper;
class JMRHealthReportHelper;
class JRExtentionHelper;
class JRMeetingTopBannerHelper;
class JRFaceCountHelper;
class JRHdmiDevicePluginHelper;

struct JMRoomEvents;

// What the controller-link assembler needs of the room: the room's state, the room-wide events a
// controller or the meeting window causes, the sign-in assembler and the new-room setup object (the
// controller's sign-in and join-only mode), and the feature objects the controllers' requests act
// on. Each object is asked for at the moment of the call and may be absent.
class JMRoomControllerLinkContext {
 public:
  // The room's ordered observer lists: each object this assembler makes is registered in them
  // when made and taken out before it is dropped.
  virtual JMRoomEvents& roomEvents() = 0;
  // ---- Room state ----
  virtual bool isRoomLoggedOn() const = 0;
  virtual bool isLoggedInWithVoduzo() const = 0;
  virtual bool isJRDigitalSignageOnly() const = 0;
  virtual bool isMeetingInProgress() const = 0;
  virtual bool didScreensSleep() const = 0;
  // The two calendar questions are independent in this interface, so an implementation may answer
  // yes to both or to neither.
  virtual bool dovaHasGoogleCalendar() const = 0;
  virtual bool dovaHasOutlookCalendar() const = 0;
  virtual bool isDigitalSignageEnabled() const = 0;
  virtual bool isJoinOnlyMode() const = 0;

  // ---- Room-wide events ----
  virtual void onControllerConnected() = 0;
  virtual void onControllerDisconnected() = 0;
  virtual void onEventBoardConnected() = 0;
  virtual void onEventBoardDisconnected() = 0;
  virtual void onJRCCommandReceived() = 0;
  virtual void onNetworkAddrUpdated() = 0;
  virtual void notifyOnControllerDeviceUpdated() = 0;
  virtual void updateDirectPresentationPasscode() = 0;
  virtual void notifyOnConfReady() = 0;
  virtual void notifyOnConfLeave() = 0;
  virtual void notifyOnConfPreReconnecting() = 0;
  virtual void notifyHasAutoReconnectingMeeting(bool has) = 0;

  // ---- Sign-in ----
  virtual JMRoomSignInAssembler* signInAssembler() const = 0;
  // When null, the assembler reports no join-only sign-in under way, no pairing token and no room
  // name.
  virtual JRNewSetupHelper* setupHelper() const = 0;

  // ---- The objects the controllers' requests act on ----
  virtual JMRoomMainVideoController* mainVideoController() const = 0;
  // These getters are const yet return pointers to non-const objects. That lets the assembler's
  // const queries reach a feature object, and it also means that constness here doesn't protect
  // the objects from change.
  virtual JRMeetingStatusHelper* meetingStatusHelper() const = 0;
  virtual JRJAAPIHelper* jaapiHelper() const = 0;
  virtual JRSystemInfoHelper* systemInfoHelper() const = 0;
  // Serves more than the list refresh: instant and phone meetings start through it, and it leads
  // to the calendar engine in which an event is looked up by id.
  virtual JMCalendarUtilHelper* calendarUtilHelper() const = 0;
  virtual JMIncomingCallViewController* incomingCallController() const = 0;
  // Also the way to the CEC object, so without it television power and the CEC device count stop
  // working too.
  virtual JROperationTimeHelper* operationTimeHelper() const = 0;
  virtual JRSIPCallHelper* sipCallHelper() const = 0;
  // The contact helper and the initiative handler are reached through this object, so both are out
  // of reach while it is null.
  virtual JMDovaIMDataMgr* dovaIMDataMgr() const = 0;
  virtual JRDovaScreensHelper* dovaScreensHelper() const = 0;
  virtual PSTNCallOutHelper* pstnCallOutHelper() const = 0;
  virtual room::JRRoomsProfilesHelper* roomsProfilesHelper() const = 0;
  virtual room::JRDevicesHost* devicesHost() const = 0;
  // Handed to the controller link as its report host, so the class has to keep deriving from
  // JRSendReportHost.
  virtual JMRoomDaemonLinkAssembler* daemonLinkAssembler() const = 0;
  virtual jLogAssistantHelper* logAssistHelper() const = 0;
  virtual JRMeetingAlertHelper* meetingAlertHelper() const = 0;
  virtual JRCheckInHelper* checkInHelper() const = 0;
  virtual JRMeetingAutoLauncher* meetingAutoLauncher() const = 0;
  virtual JRRecyclingUseHelper* recyclingHelper() const = 0;
  virtual JMMeetingSchedule* meetingScheduler() const = 0;
  virtual JMPH323CallHelper* h323CallHelper() const = 0;
  virtual JMRHealthReportHelper* healthReportHelper() const = 0;
  virtual JRExtentionHelper* extentionHelper() const = 0;
  virtual JRMeetingTopBannerHelper* meetingTopBannerHelpler() const = 0;
  virtual JRFaceCountHelper* faceCountHelper() const = 0;
  virtual room::JRDaemonHelper* daemonHelper() const = 0;
  virtual JRHdmiDevicePluginHelper* hdmiPluginHelper() const = 0;

 protected:
  // Protected and not virtual, so code that holds only this interface can't delete the room
  // through it. The object's lifetime remains the implementer's business.
  ~JMRoomControllerLinkContext() = default;
};

// The controller-link assembler: it makes the controller link with this host, owns it and hands it
// out; the hub makes it at its own step and cleans it up in its own order before it is dropped. It
// answers what the controller link needs of the room, from the room's objects at the moment of each
// call; a controller's sign-in goes to the sign-in assembler. An absent object gives the
// interface's default.
//
// The listener's port is 9091 unless $ROOM_CONTROLLER_PORT names another (the host's
// --controller-port sets it; tests give 0, a port the system chooses).
class JMRoomControllerLinkAssembler final : public JRRemoteControlHost {
 public:
  // Keeps a reference to the context, which must therefore stay alive as long as the assembler
  // does.
  explicit JMRoomControllerLinkAssembler(JMRoomControllerLinkContext& context);
  ~JMRoomControllerLinkAssembler() override;
  // The link is given a reference to this very object as its host, so the object has to stay at
  // one address. Deleting the copy operations also keeps the compiler from generating moves.
  JMRoomControllerLinkAssembler(const JMRoomControllerLinkAssembler&) = delete;
  JMRoomControllerLinkAssembler& operator=(const JMRoomControllerLinkAssembler&) = delete;

  // Made once; null before its create and after its release.
  void createRemoteControlHelper();
  // A borrowed pointer: the assembler remains the owner, and the pointer is dead after
  // releaseRemoteControlHelper. Fetch it again instead of storing it.
  JMRemoteControlHelper* remoteControlHelper() const { return remoteControlHelper_.get(); }
  // Drop the object the hub has cleaned up.
  void releaseRemoteControlHelper();

  // The port from the environment text: a decimal number from 0 to 65535, else 9091.
  static uint16_t portFromText(const char* text);

  // ---- JRRemoteControlHost ----
  uint16_t controllerListenPort() const override { return port_; }
  void onControllerPortUnavailable(bool unavailable) override;
  bool isRoomLoggedOn() const override;
  bool isLoggedInWithVoduzo() const override;
  bool isJRDigitalSignageOnly() const override;
  bool isMeetingInProgress() const override;
  bool didScreensSleep() const override;
  bool dovaHasGoogleCalendar() const override;
  bool dovaHasOutlookCalendar() const override;
  // The result lies between 0 and 2, whatever the engine reports.
  int32_t conferenceStatus() const override;
  void onControllerConnected() override;
  void onControllerInitialized() override;
  void onControllerDisconnected() override;
  void onEventBoardConnected() override;
  void onEventBoardDisconnected() override;
  void onJRCCommandReceived() override;
  void onNetworkAddrUpdated() override;
  void notifyOnControllerDeviceUpdated() override;
  void updateDirectPresentationPasscode() override;
  void showInvalidRoomAccountWarning() override;
  bool isJoinOnlyMode() const override;
  bool isLogginginInJoinOnlyMode() const override;
  std::optional<Kit::CSensitiveString> pairingToken() const override;
  std::optional<std::string> joinOnlyModeRoomName() const override;
  void onVerifyTokenSucc(const Kit::CSensitiveString& token, int32_t type) override;
  bool isAutomationControllerOnline() const override;
  void onAutomationControllerConnected() override;
  void onAutomationControllerDisconnected() override;
  void onJRTokenReady() override;
  void onJRTokenChange() override;
  void notifyOnRemoteControllerVerifyWithDeviceID(const std::string& deviceId, int32_t type) override;
  void sendRemoteControllerWithType(int32_t type, const std::optional<std::string>& ipAddress, const std::string& model,
                                    const std::string& osInfo) override;
  void refreshCalendarList() override;
  void incomingCallsOnControllerReconnected(const IJPControlDataSink* connection) override;
  void operationTimeOnControllerReconnected() override;
  void notifySipStatus() override;
  void notifyRefreshContactList() override;
  // Shared ownership lets the caller go on using the contact after the IM manager has dropped it.
  // The result can be null.
  std::shared_ptr<JMBuddyAdapter> userByJid(const std::string& jid) const override;
  void requestInitiativeImData(const JRInitiativeIMRequestData& request) override;
  bool meetWithContacts(const std::vector<std::string>& contactIds, bool isSharing) override;
  // Points to const, so the link can read the phone's configuration but not change it through this
  // pointer.
  std::shared_ptr<const JRSIPConfiguration> sipConfiguration() const override;
  int32_t cecDeviceCounts() const override;
  void televisionPower(bool on) override;
  void clearHDMIDataReadyTimeList() override;
  bool isAirPlayClientConnected() const override;
  bool isDigitalSignageEnabled() const override;
  // A result of -1 is also what comes back when no object was there to handle the request.
  int32_t handleRoomScreens(int32_t action, int32_t screen, int32_t position, int32_t quantity) override;
  int32_t countOfCurrentScreens() const override;
  void reportControllerPowerLevel(int32_t level, bool isCharging, int32_t type, const std::string& deviceId) override;
  // Returned by value, so the caller's list doesn't change when calls start or end later.
  std::vector<std::string> numbersInCalling() const override;
  JRRoomsProfilesList roomsProfilesList() const override;
  room::JRDevicesHost* devicesHost() override;
  bool updateRoomProfile(const std::string& profileId, const std::string& profileName) override;
  bool ringInPSTNCall() const override;
  JRSendReportHost* sendReportHost() override;
  bool isLogAssistEnabled() const override;
  // The callback may run before this returns, so the caller should not hold a lock that the
  // callback needs, and should have its own state ready beforehand.
  void flushLog(std::function<void()> done) override;
  // The runner is lent, not given away: the caller must not delete it or use it after the
  // assembler is gone.
  platform::sys::CommandRunner* commandRunner() override { return runner_.get(); }
  bool startInstantMeeting(int32_t minutes) override;
  bool startPSTNMeeting(int32_t minutes) override;
  bool handleUpcomingMeetingAlert(int32_t phase, const std::string& title, const std::string& startTime,
                                  const std::string& prompt) override;
  void checkInCalendar(const std::string& meetingNumber, const std::string& startTime,
                       const std::string& endTime) override;
  bool isDisableBypassPasswordEnabled() const override;
  bool startMeetingWithNumber(const std::string& meetingNumber,
                              const std::optional<std::string>& meetingPassword) override;
  void notifyStartMeetingByController(const std::string& meetingNumber, const std::string& startTime,
                                      const std::string& endTime) override;
  bool isCheckInEnabled() const override;
  bool joinMeetingWithNumber(const std::string& meetingNumber) override;
  // One of three ways to check in. This one prefers the event id and searches the room's calendar
  // for it, checkInCalendar goes by number and times, and checkInCalendarWithItem takes a finished
  // item.
  void checkInCalendarItem(const std::string& meetingNumber, const std::string& eventId, const std::string& startTime,
                           const std::string& endTime) override;
  void signOut() override;
  bool joinTestMeeting() override;
  bool restartOperatingSystem(bool restart, bool rejoin) override;
  // Understands the commands 0 (start), 1 (cancel) and 2 (restart); other values have no effect.
  void audioCheckup(int32_t command, const std::string& requester) override;
  void checkInCalendarWithItem(const std::shared_ptr<JMGoogleCalendarItemAdapter>& item) override;
  bool scheduleCalendarEvent(const std::shared_ptr<JMGoogleCalendarItemAdapter>& item, bool canJoinBeforeHost) override;
  bool deleteCalendarEvent(const CalendarDeletion& deletion) override;
  void updateAutomationConnectStatus(bool connected, const std::string& appVersion,
                                     const std::string& deviceOS) override;
  // A false result can mean that there is no sign-in assembler yet, so it isn't proof of a bad
  // token. The same goes for loginWithGoogle.
  bool loginWithToken(const Kit::CSensitiveString& token, const std::string& roomEmail, bool isGoogleType) override;
  bool loginWithGoogle(const Kit::CSensitiveString& token, const std::string& roomEmail, const std::string& appId,
                       const Kit::CSensitiveString& appSecret) override;

  // ---- Telephony: the room phone and room systems ----
  bool sipCallRequest(const JRSIPCallRequest& request) override;
  bool inviteH323Rooms(const std::vector<std::string>& roomNames) override;

  // ---- Meeting invitations answered from a controller (the incoming-call cards) ----
  std::shared_ptr<const JPInvitationItemAdapter> incomingInvitation(
      const us::dova::virodizazare::IncomingVideoCallInfo& call) const override;
  // Expects the object that incomingInvitation returned, so the usual order is to look the card up
  // first and then accept or decline with that result.
  void acceptMeetingCall(const std::shared_ptr<const JPInvitationItemAdapter>& invitation) override;
  void declineMeetingCall(const std::shared_ptr<const JPInvitationItemAdapter>& invitation) override;

  // ---- JRMeetingLinkHost: the room's reactions to the meeting window ----
  // (room_controller_link_assembler_meeting.cpp)
  void calendarNotifyOnConfReady() override;
  void calendarNotifyOnConfLeave() override;
  void hubNotifyOnConfReady() override;
  void hubNotifyOnConfLeave() override;
  void hubNotifyOnConfPreReconnecting() override;
  void hubNotifyHasAutoReconnectingMeeting(bool reconnecting) override;
  bool isInSIPCall() const override;
  void extensionMuteAudio(bool mute) override;
  void controllerMuteAudio(bool mute) override;
  // An absent value and an empty id are different results, so test the optional before reading it.
  std::optional<std::string> defaultCameraID() const override;
  bool isDisplayTopBannerOption() const override;
  bool isShowTopBanner() const override;
  void onTopBannerVisibleChanged(bool show) override;
  void onMeetingUpgradedToNormal(bool fromPhoneCallOut) override;
  void onConfAudioReady() override;
  void onConfH323DeviceReady() override;
  bool installAudioDeviceByDaemon() override;
  void reportNetworkStatus(int32_t result) override;
  void reportHighCPUUsage() override;
  void showFreeMeetingRemainTime(int32_t seconds) override;
  void enableCameraIntelligentDodu(bool enable) override;
  bool isCameraAccessAuthorized() const override;
  void removeCallingNumber() override;
  void startPSTNRinging() override;
  void stopRinging() override;
  bool cancelCallOut() override;
  void removeCallOutNumber(const std::string& number, const std::string& userName) override;
  bool inviteCallOutUser(const std::string& userName, const std::string& number, bool withoutDialTone) override;
  void addCallingNumber(const std::string& number) override;
  void addToCallOutNumber(const std::string& number, const std::string& userName) override;
  void setRingInPSTNCall(bool ring) override;
  bool startPlayDTMF() override;
  // Addresses a meeting participant by userId, whereas the room phone's tones are sent by callId
  // through sipCallRequest.
  bool sendDTMFCallRequest(const std::string& key, int32_t userId) override;
  bool inviteManualH323Rooms(const std::vector<JRManualRoomSystem>& rooms, bool isCancel) override;

  // ---- Messaging: the messenger's connection and the IM manager's invitations ----
  bool isMessengerConnectionGood() const override;
  void inviteContactToMeeting(const std::string& contactId) override;

 private:
  // Not owned. Feature objects are fetched from it anew for each call and not stored as members,
  // which is why the hub can make or drop them at any time between calls.
  JMRoomControllerLinkContext& context_;
  // Filled from the environment in the constructor. It can be 0, so don't treat 0 as "not set".
  uint16_t port_;
  // Its type comes from an included header, not a forward declaration, because commandRunner
  // converts the pointer to the base class inline and so needs the complete class.
  std::unique_ptr<platform::sys::TaskCommandRunner> runner_;
  // Members are destroyed in reverse order of declaration. Being the last one, the link goes
  // first, while the context reference, the port and the runner it can reach through this host
  // still exist.
  std::unique_ptr<JMRemoteControlHelper> remoteControlHelper_;

 public:
  // This section reopens public access for methods only. A data member added here would be
  // destroyed before remoteControlHelper_, so the link could outlive something it uses; put new
  // data above that member.
  bool isMessengerStreamConflict() const override;
  void reSubCachedBuddiesPresence() override;
  // The parameter name is commented out in the declaration only; the definition does use the value
  // and passes it to the meeting window's common action.
  void setMeetingType(int32_t /*meetingType*/) override;
};
