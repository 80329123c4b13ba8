#pragma once

#include "room/telephony/telephony_host.h"

class JMRoomControlHelper;

// What telephony needs of the room, answered from the hub's objects at the moment of each call: the
// room phone, the meeting status, the conference status indicator, the automatic meeting starter and
// the compose object. An absent object gives the interface's default.
class JMRoomTelephonyHost final : public room::JRTelephonyHost {
 public:
  explicit JMRoomTelephonyHost(JMRoomControlHelper& hub) : hub_(hub) {}

  JRSIPCallEvents* sipCallHelper() const override;
  bool isMeetingInProgress() const override;
  int32_t conferenceStatus() const override;
  void notifyStart3rdPartyCallByController() override;
  void notifyH323CalloutStatus(int32_t status) override;
  void notifyH323CalloutUserInfo(uint32_t userId, const std::string& userName) override;

 private:
  JMRoomControlHelper& hub_;
};
