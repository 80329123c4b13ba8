#pragma once

// What the sign-in pages and the sign-in helper ask of the room (JMSignInHost), with answers a test
// sets: a room with internet, not join-only, in no meeting. It records what they ask it to do, as
// short texts.

#include <cstdint>
#include <string>
#include <vector>

#include "room/signin/signin_host.h"

namespace room::test {

class RecordingSignInHost : public JMSignInHost {
 public:
  void getPairingCodeWithoutLogin() override { calls.push_back("pairing"); }
  void setupOnDovaBoxLogInFailed(int32_t reason) override { calls.push_back("setup failed " + std::to_string(reason)); }
  bool isJoinOnlyMode() const override { return joinOnly; }
  bool existsAvailableInternetConnection() const override { return internet; }
  bool isMeetingInProgress() const override { return false; }
  void wantsToShowPTInfo(bool show) override { calls.push_back(show ? "info" : "no info"); }
  void notifyLogout() override { calls.push_back("controllers told"); }
  void enableDiraZar(bool enable, bool publish) override {
    calls.push_back(std::string("receiver ") + (enable ? "on" : "off") + (publish ? " published" : ""));
  }
  void commonActionOnDovaLogoutFinished() override { calls.push_back("host logout"); }

  bool joinOnly = false;
  bool internet = true;
  std::vector<std::string> calls;
};

}  // namespace room::test
