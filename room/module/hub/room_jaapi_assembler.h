#pragma once

#include <memory>

#include "room/daemonlink/jaapi_host.h"

class JMRoomControlHelper;
class JRJAAPIHelper;

// The automation-API assembler: it makes the automation-API object with this host, owns it and
// hands it out; the hub makes it at its step and cleans it up before it is dropped. It answers what
// the object needs of the room from the hub's objects at the moment of each call: the controller
// link's room data, connections and notifications, and the hub's automation-controller events. The
// program lies beside the host's executable.
class JMRoomJAAPIAssembler final : public JRJAAPIHost {
 public:
  explicit JMRoomJAAPIAssembler(JMRoomControlHelper& hub);
  ~JMRoomJAAPIAssembler() override;
  JMRoomJAAPIAssembler(const JMRoomJAAPIAssembler&) = delete;
  JMRoomJAAPIAssembler& operator=(const JMRoomJAAPIAssembler&) = delete;

  // Makes the automation-API object; once. Null before and after releaseJAAPIHelper.
  void createJAAPIHelper();
  JRJAAPIHelper* jaapiHelper() const { return jaapiHelper_.get(); }
  // Drops the object, which the hub has cleaned up.
  void releaseJAAPIHelper();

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
  std::unique_ptr<JRJAAPIHelper> jaapiHelper_;
};
