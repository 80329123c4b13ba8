#pragma once

#include "room/messaging/messaging_host.h"

class JMRoomControlHelper;

// What messaging needs of the room, answered from the hub's objects at the moment of each call: the
// controller link's composer and feature lists, the compose object of the shared UI bridge, the
// meeting status, the room phone and the host's meeting window (through the meetings host). An absent
// object gives the interface's default.
class JMRoomMessagingHost final : public room::JRMessagingHost {
 public:
  explicit JMRoomMessagingHost(JMRoomControlHelper& hub) : hub_(hub) {}

  bool hasCmdComposer() const override;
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
  JMRoomControlHelper& hub_;
};
