/*
 * Plays the room for the automation-API objects: queries answer from public fields, and
 * notifications become text lines in one shared list, so their order across different methods can
 * be checked. Arguments are written into the line after the call's name, separated by spaces. One
 * call also changes state, which later queries then see.
 */
#pragma once

// A room for the automation-API objects: the executable, the options and the token the test sets,
// controller connections it switches, and every call the objects make, recorded in order.

#include <cstdint>
#include <string>
#include <vector>

#include "room/daemonlink/jaapi_host.h"

namespace room::test {

class FakeJAAPIHost final : public JRJAAPIHost {
 public:
  std::string executable;
  JRJAAPIOption option;
  bool controllerConnected = false;
  bool automationConnected = false;
  std::vector<std::string> calls;

  std::string automationProcessExecutable() const override { return executable; }
  // Always succeeds with a copy of the field, so a test cannot make the option unavailable here;
  // localToken() reads the same field, which keeps the two answers in agreement.
  bool getJaapiOption(JRJAAPIOption& out) override {
    out = option;
    return true;
  }
  Kit::CSensitiveString localToken() const override { return option.token; }
  bool hasControllerConnected() const override { return controllerConnected; }
  bool hasAutomationControllerConnected() const override { return automationConnected; }
  void notifyJAAPIOptionUpdate() override { calls.push_back("notifyJAAPIOptionUpdate"); }
  void notifyOtherDeviceLogin(int32_t newType, int32_t socketType) override {
    calls.push_back("notifyOtherDeviceLogin " + std::to_string(newType) + " " + std::to_string(socketType));
  }
  void clearConnectedConnections(int32_t type) override {
    calls.push_back("clearConnectedConnections " + std::to_string(type));
    // Only type 1 drops the controller connection; any other type is just recorded, and
    // automationConnected never changes here.
    if (type == 1) controllerConnected = false;
  }
  void copyAutomationControllerFeatures() override { calls.push_back("copyAutomationControllerFeatures"); }
  void onAutomationControllerConnected() override { calls.push_back("onAutomationControllerConnected"); }
  void onAutomationControllerDisconnected() override { calls.push_back("onAutomationControllerDisconnected"); }
  void onAutomationControllerOnline() override { calls.push_back("onAutomationControllerOnline"); }
  void onAutomationControllerRegisterDevice(const std::string& appVersion, const std::string& deviceOS) override {
    calls.push_back("onAutomationControllerRegisterDevice " + appVersion + " " + deviceOS);
  }

  // Compares the whole line, arguments included: after clearConnectedConnections(1),
  // "clearConnectedConnections 1" counts one and "clearConnectedConnections" counts none.
  size_t count(const std::string& call) const {
    size_t n = 0;
    for (const auto& c : calls) n += c == call;
    return n;
  }
};

}  // namespace room::test
