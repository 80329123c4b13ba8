#pragma once

#include "room/daemonlink/jaapi_host.h"

class JMRoomControlHelper;

// What the automation-API objects need of the room, answered by the hub's objects at the moment of
// each call: the controller link's room data, connections and notifications, and the hub's
// automation-controller events. The program lies beside the host's executable.
class JMRoomJAAPIHost final : public JRJAAPIHost {
 public:
  explicit JMRoomJAAPIHost(JMRoomControlHelper& hub) : hub_(hub) {}

  std::string automationProcessExecutable() const override;
  bool getJaapiOption(JRJAAPIOption& option) override;
  Kit::CSensitiveString localToken() const override;
  bool hasControllerConnected() const override;
  bool hasAutomationControllerConnected() const override;
  void notifyJAAPIOptionUpdate() override;
  void notifyOtherDeviceLogin(int32_t newType, int32_t socketType) override;
  void clearConnectedConnections(int32_t type) override;
  void copyAutomationControllerFeatures() override;
  void onAutomationControllerConnected() override;
  void onAutomationControllerDisconnected() override;
  void onAutomationControllerOnline() override;
  void onAutomationControllerRegisterDevice(const std::string& appVersion, const std::string& deviceOS) override;

 private:
  JMRoomControlHelper& hub_;
};
