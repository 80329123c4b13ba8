/*
 * Lets a test drive the updater with no daemon, no launched process and no exit. Questions are
 * answered from public fields, read afresh at each call, so a test can change an answer midway;
 * actions are appended to lists or counted.
 */
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "room/daemonlink/auto_update_host.h"

namespace room::test {

// A room stand-in for the updater: answers what the test sets and records what it is asked.
class FakeAutoUpdateHost : public JRAutoUpdateHost {
 public:
  bool daemonVerified = true;
  // Returned only after the path is recorded, so a refused package still shows up in
  // handedToDaemon.
  bool daemonAccepts = true;
  bool inMeeting = false;
  std::string service = "https://localhost";
  std::string caFile;
  std::string version = "5.17.0.4210";
  std::string frameworks;
  std::string support;
  std::string temporary;
  // Handed out whatever argument proxyCredentials() is called with; nullopt until a test sets it.
  std::optional<std::pair<std::string, Kit::CSensitiveString>> proxy;

  std::vector<std::string> handedToDaemon;
  std::vector<std::vector<std::string>> detached;
  std::vector<bool> updateStarts;
  int terminateCalls = 0;

  bool isConnecionVerified() override { return daemonVerified; }
  bool updateJrByDaemon(const std::string& packagePath) override {
    handedToDaemon.push_back(packagePath);
    return daemonAccepts;
  }
  void onUpdateStartedWithDaemon(bool withDaemon) override { updateStarts.push_back(withDaemon); }
  bool isInMeeting() override { return inMeeting; }
  std::optional<std::pair<std::string, Kit::CSensitiveString>> proxyCredentials(const std::string&) override {
    return proxy;
  }
  std::string serviceAddress() override { return service; }
  std::string updateCAFile() override { return caFile; }
  std::string runningVersion() override { return version; }
  // Returns to the caller, so code after the call still runs here.
  void terminateApplication() override { ++terminateCalls; }
  std::string privateFrameworksPath() override { return frameworks; }
  std::string applicationSupportFolder() override { return support; }
  std::string temporaryFolder() override { return temporary; }
  std::optional<pid_t> launchDetached(const std::vector<std::string>& argv) override {
    detached.push_back(argv);
    // Nothing was started, so this id belongs to no child: do not wait on it or signal it.
    return 4242;
  }
};

}  // namespace room::test
