#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "room/daemonlink/daemon_helper.h"
#include "tests/support/fake_daemon_client_host.h"
#include "tests/support/manual_time.h"
#include "tests/support/temp_folder.h"

namespace room::test {

// The manual clock, a temporary root for every macOS path (so the port file, the update record and
// the service definition live in a temporary folder), a recording hub and the daemon client.
class DaemonLinkTest : public ManualTimeTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the daemon's port file, in its folder, as the daemon does (owned by the test's user,
  // whom the client is told to trust).
  void writePortFile(const std::string& content);
  void pointPortFileAt(uint16_t port) { writePortFile(std::to_string(port)); }
  // The resolved path of a macOS path inside the temporary root.
  std::string resolved(const std::string& macPath) const;
  const std::string& root() const { return folder_.root(); }

  JRDaemonHelper& helper();

  FakeDaemonClientHost host;

 private:
  TempFolder folder_{"daemonlink"};
  std::unique_ptr<JRDaemonHelper> helper_;
};

}  // namespace room::test
