#pragma once

// A scripted machine for the assistant's television control: the adapters on USB, the ports the
// library detects, what each port's television does, and every call and wait, recorded. Waits take
// no time.
//
//   FakeCecPlatform cec;
//   cec.addAdapter("/dev/ttyACM0");                       // on USB, detected, opens, TV answers
//   cec.port("/dev/ttyACM0").powerOnResults = {false};    // the first power-on fails, later ones work
//   DovaCECService service(&client, cec);

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assistant/cec_platform.h"

namespace room::test {

class FakeCecPlatform : public CECAdapter::ICecPlatform {
 public:
  struct Port {
    bool opens = true;
    bool televisionAnswers = true;
    // Results of successive power-on / standby calls; true once the list runs out.
    std::deque<bool> powerOnResults;
    std::deque<bool> standbyResults;
    int powerOns = 0;
    int standbys = 0;
    int opened = 0;
    int closed = 0;
  };

  // An adapter on USB whose port the library detects.
  Port& addAdapter(const std::string& name) {
    ++usbCount;
    detected.push_back(name);
    return ports_[name];
  }
  Port& port(const std::string& name) { return ports_[name]; }

  uint8_t FindCECAdapterAsUSBDevice() override {
    ++usbQueries;
    return usbCount;
  }
  bool FindCECAdapterAndReset() override {
    ++resets;
    if (onReset) onReset();
    return resetSucceeds;
  }
  std::vector<std::string> DevicesComName() override {
    ++detections;
    return detected;
  }
  std::unique_ptr<CECAdapter::ICecConnection> Connect(const std::string& name, std::string* opened) override {
    calls.push_back("open " + name);
    auto it = ports_.find(name);
    if (it == ports_.end() || !it->second.opens) return nullptr;
    ++it->second.opened;
    if (opened) *opened = name;
    return std::make_unique<Connection>(*this, name, it->second);
  }
  void Wait(std::chrono::milliseconds duration) override {
    waits.push_back(duration);
    calls.push_back("wait " + std::to_string(duration.count()));
  }

  uint8_t usbCount = 0;
  std::vector<std::string> detected;
  bool resetSucceeds = true;
  std::function<void()> onReset;
  int usbQueries = 0;
  int resets = 0;
  int detections = 0;
  std::vector<std::chrono::milliseconds> waits;
  // "open P", "power P", "standby P", "wait MS", in order.
  std::vector<std::string> calls;

 private:
  class Connection : public CECAdapter::ICecConnection {
   public:
    Connection(FakeCecPlatform& owner, std::string name, Port& port)
        : owner_(owner), name_(std::move(name)), port_(port) {}
    ~Connection() override { ++port_.closed; }
    bool PollDevice(int address) override { return address == CECAdapter::kTelevision && port_.televisionAnswers; }
    int GetDevicePowerStatus(int) override { return 0; }
    bool PowerOnDevices() override {
      ++port_.powerOns;
      owner_.calls.push_back("power " + name_);
      return next(port_.powerOnResults);
    }
    bool StandbyDevices() override {
      ++port_.standbys;
      owner_.calls.push_back("standby " + name_);
      return next(port_.standbyResults);
    }

   private:
    static bool next(std::deque<bool>& results) {
      if (results.empty()) return true;
      bool r = results.front();
      results.pop_front();
      return r;
    }
    FakeCecPlatform& owner_;
    std::string name_;
    Port& port_;
  };

  std::map<std::string, Port> ports_;
};

}  // namespace room::test
