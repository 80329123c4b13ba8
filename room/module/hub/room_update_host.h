#pragma once

#include "room/daemonlink/auto_update_host.h"

class JMRoomControlHelper;

// What the room's updater needs of the room, answered by the hub's objects at the moment of each
// call: the daemon client, health reporting, the loader's meeting state, the engine's proxy
// credentials and service address, and the application's own folders.
class JMRoomUpdateHost final : public JRAutoUpdateHost {
 public:
  explicit JMRoomUpdateHost(JMRoomControlHelper& hub) : hub_(hub) {}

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

 private:
  JMRoomControlHelper& hub_;
};
