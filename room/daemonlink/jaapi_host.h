#pragma once

// What the automation-API objects (jaapi_helper.h) need of the room: where the automation program
// lies, the automation options as the controller link's room data provider fills them, the room's
// token, the controller link's connections and notifications, and the hub's automation-controller
// events. The room control hub implements it; tests give a fake.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/commonkit/sensitive_string.h"

// The automation options the process is started with (the controller link's option record).
struct JRJAAPIOption {
  Kit::CSensitiveString token;
  bool enableJaapi = false;
  bool enableSSH = false;
  // Absent when the portal sets none.
  std::optional<Kit::CSensitiveString> passcode;
};

class JRJAAPIHost {
 public:
  virtual ~JRJAAPIHost() = default;

  // The automation program's executable ("" when no path can be formed).
  virtual std::string automationProcessExecutable() const = 0;
  // Fills the option record from the room's token and the web settings; false when it cannot.
  virtual bool getJaapiOption(JRJAAPIOption& option) = 0;
  // The room's current local token (empty when the room has none).
  virtual Kit::CSensitiveString localToken() const = 0;

  // The controller link: a touch controller, or the automation controller, is connected.
  virtual bool hasControllerConnected() const = 0;
  virtual bool hasAutomationControllerConnected() const = 0;
  // Sends the option record to the automation controller.
  virtual void notifyJAAPIOptionUpdate() = 0;
  // The automation controller took over: the touch controllers hear that another device (the type
  // named) signed in, then every touch-controller connection is dropped.
  virtual void notifyOtherDeviceLogin(int32_t newType, int32_t socketType) = 0;
  virtual void clearConnectedConnections(int32_t type) = 0;
  // The touch controller's capability list becomes the automation controller's.
  virtual void copyAutomationControllerFeatures() = 0;

  // The hub's automation-controller events.
  virtual void onAutomationControllerConnected() = 0;
  virtual void onAutomationControllerDisconnected() = 0;
  virtual void onAutomationControllerOnline() = 0;
  virtual void onAutomationControllerRegisterDevice(const std::string& appVersion, const std::string& deviceOS) = 0;
};
