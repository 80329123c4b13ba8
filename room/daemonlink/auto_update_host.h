#pragma once

// What the room's updater (JRAutoUpdateHelper and its download and install objects) needs of the rest
// of the room module. The room control hub implements it; tests give a fake. Every call arrives on the
// main thread.

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/commonkit/sensitive_string.h"

class JRAutoUpdateHost {
 public:
  virtual ~JRAutoUpdateHost() = default;

  // The daemon client: whether the link is verified, and the hand-off of a package to the daemon.
  virtual bool isConnecionVerified() = 0;
  virtual bool updateJrByDaemon(const std::string& packagePath) = 0;
  // Health reporting: an update started through the daemon (true) or through the updater (false).
  virtual void onUpdateStartedWithDaemon(bool withDaemon) = 0;
  // Whether the room is in a meeting now.
  virtual bool isInMeeting() = 0;
  // The proxy user name and password that apply to the address, when the engine knows them.
  virtual std::optional<std::pair<std::string, Kit::CSensitiveString>> proxyCredentials(const std::string& url) = 0;
  // The room's service address ("https://rooms.example.com"); updates come only from its domain.
  virtual std::string serviceAddress() = 0;
  // Certificate authorities to trust for updates in place of the system's, "" for the system's.
  virtual std::string updateCAFile() = 0;
  // The version of the running room software ("5.17.0.4210"), "" when unknown.
  virtual std::string runningVersion() = 0;
  // Asks the room application to quit.
  virtual void terminateApplication() = 0;
  // Where the room application's own programs lie (the updater is copied from there), and the
  // user's application-support folder; "" when unknown.
  virtual std::string privateFrameworksPath() = 0;
  virtual std::string applicationSupportFolder() = 0;
  // Where private temporary folders are made.
  virtual std::string temporaryFolder() = 0;
  // Starts a command (argv[0] a program of the system, looked up on its fixed search path) in a
  // session of its own that outlives the room application, and does not wait for it: the hold that
  // keeps the computer awake while the room is replaced. Its process id, or nullopt when it could
  // not be started (the program is missing).
  virtual std::optional<pid_t> launchDetached(const std::vector<std::string>& argv) = 0;
};
