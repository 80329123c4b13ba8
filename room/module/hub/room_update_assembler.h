#pragma once

#include <memory>

#include "room/daemonlink/auto_update_host.h"

class JMRHealthReportHelper;
class JRAutoUpdateHelper;
namespace room {
class JRDaemonHelper;
}

// What the updater's assembler needs of the room: the daemon client, through which an update is
// installed, and the health report, which hears that one started (each null while it does not
// exist). The hub is the room's one implementation; a test may give its own.
class JMRoomUpdateContext {
 public:
  virtual room::JRDaemonHelper* daemonHelper() const = 0;
  virtual JMRHealthReportHelper* healthReportHelper() const = 0;

 protected:
  ~JMRoomUpdateContext() = default;
};

// The updater's assembler: it makes the room's updater with this host, owns it and hands it out;
// the hub makes it at its step and cleans it up before it is dropped. It answers what the updater
// needs of the room at the moment of each call: from its context, the daemon client (the daemon
// link) and health reporting (operations); and the loader's meeting state, the engine's proxy
// credentials and service address, and the application's own folders.
class JMRoomUpdateAssembler final : public JRAutoUpdateHost {
 public:
  explicit JMRoomUpdateAssembler(JMRoomUpdateContext& context);
  ~JMRoomUpdateAssembler() override;
  JMRoomUpdateAssembler(const JMRoomUpdateAssembler&) = delete;
  JMRoomUpdateAssembler& operator=(const JMRoomUpdateAssembler&) = delete;

  // Makes the updater; once. Null before and after releaseAutoUpdateHelper.
  void createAutoUpdateHelper();
  JRAutoUpdateHelper* autoUpdateHelper() const { return autoUpdateHelper_.get(); }
  // Drops the updater, which the hub has cleaned up.
  void releaseAutoUpdateHelper();

  bool isConnecionVerified() override;
  bool updateJrByDaemon(const std::string& packagePath) override;
  void onUpdateStartedWithDaemon(bool withDaemon) override;
  bool isInMeeting() override;
  std::optional<std::pair<std::string, Kit::CSensitiveString>> proxyCredentials(const std::string& url) override;
  std::string serviceAddress() override;
  std::string updateCAFile() override;
  std::string runningVersion() override;
  void terminateApplication() override;
  std::string privateFrameworksPath() override;
  std::string applicationSupportFolder() override;
  std::string temporaryFolder() override;
  std::optional<pid_t> launchDetached(const std::vector<std::string>& argv) override;

 private:
  JMRoomUpdateContext& context_;
  std::unique_ptr<JRAutoUpdateHelper> autoUpdateHelper_;
};
