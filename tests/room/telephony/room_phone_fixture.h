#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "adapter_fixture.h"
#include "engine/sim/sim_sip_call.h"
#include "platform/foundation/notification_center.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/loader.h"
#include "room/notifications/conference_notifications.h"
#include "room/telephony/incoming_call_controller.h"
#include "room/telephony/sip_call_helper.h"
#include "room/telephony/sip_call_wrapper.h"
#include "telephony_fixture.h"

namespace room::test {

// The simulated engine's SIP line, in the module as the host runs it. The web settings hold the
// room's own SIP account; the line between the room and the engine can force a registration state.
class RoomPhoneLineTest : public AdapterTest {
 protected:
  void SetUp() override {
    AdapterTest::SetUp();
    recording_.useTestProfile = true;
    SipPbxConfiguration_s& sip = recording_.profile.sip;
    sip.has_sip = sip.has_userName = sip.has_password = sip.has_authName = sip.has_regServer = true;
    sip.userName = "1001";
    sip.password = Kit::CSensitiveString("s3cret-pw");
    sip.authName = "1001";
    sip.regServer = "sip.example.com";
    bind();
    line_ = std::make_unique<ForcingSipLine>(recording_.sip());
    recording_.sipLine = line_.get();
    DovaSIPCallWrapper::resetForTesting();
    DovaSIPCallWrapper::GetSIPCallAPI();  // the listener attaches to this test's line
  }

  void TearDown() override {
    recording_.sipLine = nullptr;
    DovaSIPCallWrapper::resetForTesting();
    AdapterTest::TearDown();
  }

  static void postServiceAddress(int64_t result, const std::string& address) {
    platform::Dictionary info{{kParam_JMPRemoteUpdateJPServerResult, platform::Value(result)},
                              {kParam_JMPRemoteUpdateJPServerAddress, platform::Value(address)}};
    platform::NotificationCenter::defaultCenter().post(kNoti_JMPRemoteUpdateJPServerInfo, nullptr, info);
  }

  // The service address arrives and the line registers.
  void registerLine() {
    postServiceAddress(0, "tcp://10.0.0.5:8801");
    advance(std::chrono::seconds(1));
  }

  // Someone calls the room; answers the engine's call id once the card shows.
  std::string ring() {
    EXPECT_TRUE(recording_.sip().incomingCall("+1 555 0142", "Front desk"));
    advance(std::chrono::milliseconds(100));
    return recording_.sip().activeCallId();
  }

  std::unique_ptr<ForcingSipLine> line_;
};

// The room phone and the incoming-call cards of the test's own, made with a recording room, on the
// line: the hub's own phone and cards are put to rest through their clean-up (they hear neither the
// line nor the service address from then on) and the line's events go to this test's room.
class RoomPhoneTest : public RoomPhoneLineTest {
 protected:
  void SetUp() override {
    RoomPhoneLineTest::SetUp();
    JMRoomControlHelper* hub = JPLoader::sharedInstance()->roomControlHelper();
    hub->sipCallHelper()->cleanup();
    hub->incomingCallController()->cleanup();
    phone_ = std::make_unique<JRSIPCallHelper>(host_);
    cards_ = std::make_unique<JMIncomingCallViewController>(host_);
    host_.phone = phone_.get();
    host_.cards = cards_.get();
    DovaSIPCallWrapper::setHost(&host_);
  }

  void TearDown() override {
    DovaSIPCallWrapper::setHost(nullptr);
    cards_.reset();
    phone_.reset();
    RoomPhoneLineTest::TearDown();
  }

  JRSIPRegister* registrar() const { return phone_->sipRegisteHelper()->sipRegister(); }

  RecordingTelephonyHost host_;
  std::unique_ptr<JRSIPCallHelper> phone_;
  std::unique_ptr<JMIncomingCallViewController> cards_;
};

}  // namespace room::test
