/*
 * Gives the daemon client its login identity from three settable fields and keeps what it reports:
 * connects and disconnects as counts, results in one list per kind of response. Order is kept
 * within a list, but not between lists or against the counts.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "room/daemonlink/daemon_client_host.h"

namespace room::test {

// A room hub stand-in that records what the daemon client tells it.
class FakeDaemonClientHost : public JRDaemonClientHost {
 public:
  std::string userName = "ann";
  std::string homeFolder = "/home/ann";
  // A made-up id, not the test process's own, unless a test sets it so.
  int32_t pid = 4242;

  int connectedCalls = 0;
  int disconnectedCalls = 0;
  std::vector<int32_t> setAutoLoginResults;
  std::vector<int32_t> disableAutoLoginResults;
  std::vector<int32_t> installAudioDeviceResults;

  std::string loginUserName() const override { return userName; }
  std::string userHomeFolder() const override { return homeFolder; }
  int32_t processId() const override { return pid; }

  void onDaemonConnected() override { ++connectedCalls; }
  void onDaemonDisconnected() override { ++disconnectedCalls; }
  void onSetOSAutoLoginResponse(int32_t result) override { setAutoLoginResults.push_back(result); }
  void onDisableOSAutoLoginResponse(int32_t result) override { disableAutoLoginResults.push_back(result); }
  void onInstallAudioDeviceResult(int32_t result) override { installAudioDeviceResults.push_back(result); }
};

}  // namespace room::test
