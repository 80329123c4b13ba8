#pragma once

#include <memory>
#include <string>

#include "room/daemonlink/jaapi_host.h"

class JMRemoteControlHelper;
class JRJAAPIHelper;

struct JMRoomEvents;

// What the automation-API assembler needs of the room: the controller link (null while it does not
// exist), and the room-wide events an automation controller's arrival, presence and departure
// raise. The hub is the room's one implementation; a test may give its own.
class JMRoomJAAPIContext {
 public:
  // The room's ordered observer lists: each object this assembler makes is registered in them
  // when made and taken out before it is dropped.
  virtual JMRoomEvents& roomEvents() = 0;
  virtual JMRemoteControlHelper* remoteControlHelper() const = 0;
  virtual void onAutomationControllerConnected() = 0;
  virtual void onAutomationControllerDisconnected() = 0;
  virtual void onAutomationControllerOnline() = 0;
  virtual void onAutomationControllerRegisterDevice(const std::string& appVersion, const std::string& deviceOS) = 0;

 protected:
  ~JMRoomJAAPIContext() = default;
};

// The automation-API assembler: it makes the automation-API object with this host, owns it and
// hands it out; the hub makes it at its step and cleans it up before it is dropped. It answers what
// the object needs of the room from its context at the moment of each call: the controller link's
// room data, connections and notifications, and the room's automation-controller events. The
// program lies beside the host's executable.
class JMRoomJAAPIAssembler final : public JRJAAPIHost {
 public:
  explicit JMRoomJAAPIAssembler(JMRoomJAAPIContext& context);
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
  JMRoomJAAPIContext& context_;
  std::unique_ptr<JRJAAPIHelper> jaapiHelper_;
};
