#pragma once

#include <memory>

#include "room/messaging/messaging_host.h"

class JMDovaIMDataMgr;
class JMIMUIHelper;
class JMRemoteControlHelper;
class JRMeetingStatusHelper;
class JMRHealthReportHelper;
class JMRoomMainVideoController;
class JMIncomingCallViewController;
class JRSIPCallHelper;

struct JMRoomEvents;

// What the messaging assembler needs of the room: meeting state and the objects messaging's notices
// and requests go to (the controller link, the meeting status, the health report, the main
// television window, the incoming-call cards and the room phone). The room control hub is one; a
// test can give a small one of its own. Objects answer null while absent.
class JMRoomMessagingContext {
 public:
  // The room's ordered observer lists: each object this assembler makes is registered in them
  // when made and taken out before it is dropped.
  virtual JMRoomEvents& roomEvents() = 0;
  virtual bool isMeetingInProgress() const = 0;
  virtual JMRemoteControlHelper* remoteControlHelper() const = 0;
  virtual JRMeetingStatusHelper* meetingStatusHelper() const = 0;
  virtual JMRHealthReportHelper* healthReportHelper() const = 0;
  virtual JMRoomMainVideoController* mainVideoController() const = 0;
  virtual JMIncomingCallViewController* incomingCallController() const = 0;
  virtual JRSIPCallHelper* sipCallHelper() const = 0;

 protected:
  ~JMRoomMessagingContext() = default;
};

// The messaging assembler: it makes the IM data manager and the IM UI helper with this host, owns
// them (each finds the other through this assembler) and answers what messaging needs of the room
// from its context at the moment of each call. An absent object gives the interface's default.
//
// Links to other subsystems (all read at the moment of the call): the controller link (its composer
// and feature lists, and the compose object of the shared UI bridge), meetings (the meeting status,
// and the host's meeting window through the meetings host), telephony (the room phone and the
// incoming-call cards), operations (the health report) and screens (the main television window).
//
//   messaging_ = std::make_unique<JMRoomMessagingAssembler>(room);
//   messaging_->createIMDataMgr();    // at the hub's IM manager step
//   messaging_->createIMUIHelper();   // at the hub's IM UI helper step
//   ...
//   messaging_->releaseIMDataMgr();   // each after the hub's clean-up of it
//   messaging_->releaseIMUIHelper();
class JMRoomMessagingAssembler final : public room::JRMessagingHost {
 public:
  explicit JMRoomMessagingAssembler(JMRoomMessagingContext& room);
  ~JMRoomMessagingAssembler() override;
  JMRoomMessagingAssembler(const JMRoomMessagingAssembler&) = delete;
  JMRoomMessagingAssembler& operator=(const JMRoomMessagingAssembler&) = delete;

  // Makes the IM data manager; once.
  void createIMDataMgr();
  // Makes the IM UI helper; once.
  void createIMUIHelper();
  // Null before their creation and after their release.
  JMDovaIMDataMgr* dovaIMDataMgr() const { return dovaIMDataMgr_.get(); }
  JMIMUIHelper* imUIHelper() const { return imUIHelper_.get(); }
  // Drop an object the hub has cleaned up.
  void releaseIMDataMgr();
  void releaseIMUIHelper();

  bool hasCmdComposer() const override;
  // The messenger notices, handed on to the controller link's composer and compose object.
  void notifyIMBeginConnect() override;
  void notifyIMConnectResult(int32_t error) override;
  void notifyIMMyPresenceUpdate(int32_t presence, const std::optional<std::string>& message) override;
  void notifyIMContactUpdate(const Contacts& contacts) override;
  void notifyInitiativeIMContactList(const std::optional<std::string>& filter, int32_t total, bool onWeb,
                                     bool sipContactsOnly, int32_t index, int32_t count,
                                     const Contacts& contacts) override;
  void notifyRefreshContactList() override;
  void notifyContactListUpdated(int32_t groups, int32_t contacts, int32_t rooms) override;
  bool controllersUseDynamicContactList() const override;
  bool controllersSupportBatchContactUpdate() const override;
  bool isMeetingInProgress() const override;
  void onXmppConnectionStatus(int32_t error) override;
  void onIMDisconnected() override;
  void onIMKickOutByOtherLogin() override;
  bool isInSIPCall() const override;
  void hangupActiveCall() override;
  void declineAllCalls() override;
  std::string mainCompanyNumber() const override;
  bool isAirPlayClientConnected() const override;
  void stopAirPlay() override;
  void hideShareInstructions() override;
  bool startMeetingWithIMUsers(const std::vector<std::string>& jids, bool hasVideo) override;

 private:
  JMRoomMessagingContext& room_;
  std::unique_ptr<JMDovaIMDataMgr> dovaIMDataMgr_;
  std::unique_ptr<JMIMUIHelper> imUIHelper_;
};
