#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fake_daemon_client_host.h"
#include "room/daemonlink/daemon_helper.h"
#include "support/manual_time.h"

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
  const std::string& root() const { return root_; }

  JRDaemonHelper& helper();

  FakeDaemonClientHost host;

 private:
  std::string root_;
  std::unique_ptr<JRDaemonHelper> helper_;
};

}  // namespace room::test
