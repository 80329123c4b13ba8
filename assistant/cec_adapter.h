#pragma once

// One HDMI-CEC adapter port: connects when constructed, stays unconnected when that fails (there is
// no reconnection; the CEC service rebuilds its adapters instead), disconnects when destroyed.

#include <memory>
#include <string>

#include "assistant/cec_platform.h"

namespace CECAdapter {

class DovaCECAdapter {
 public:
  DovaCECAdapter(ICecPlatform& platform, const std::string& port);
  virtual ~DovaCECAdapter();
  DovaCECAdapter(const DovaCECAdapter&) = delete;
  DovaCECAdapter& operator=(const DovaCECAdapter&) = delete;

  bool ConnectAdapter(const std::string& port);
  void DisconnectAdapter();
  // True when the television answers a poll.
  bool IsSupportCEC();
  bool PowerOnDevices();
  bool StandbyDevices();

  bool connected() const { return connected_; }
  const std::string& port() const { return port_; }

 private:
  ICecPlatform& platform_;
  std::unique_ptr<ICecConnection> connection_;
  std::string port_;
  bool connected_ = false;
};

}  // namespace CECAdapter
