/*
 * Points the daemon client's file lookups at a temporary root and its trust at the test's own user
 * while one test runs. SetUp and TearDown set and clear the same process-wide values, so a
 * subclass that overrides one must still call it.
 */
#include "daemon_link_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/system/daemon_paths.h"
#include "platform/system/path_resolver.h"
#include "room/daemonlink/daemon_socket_client.h"

namespace room::test {

void DaemonLinkTest::SetUp() {
  ManualTimeTest::SetUp();
  ASSERT_FALSE(root().empty());
  platform::sys::PathResolver::shared().setRoot(root());
  JRClient::setTrustedDaemonUidForTesting(::geteuid());
}

void DaemonLinkTest::TearDown() {
  // helper_ stays null in a test that never called helper(), since the helper is built on first
  // use.
  if (helper_) helper_->cleanup();
  helper_.reset();
  platform::sys::PathResolver::shared().setRoot("");
  JRClient::setTrustedDaemonUidForTesting(0);
  ManualTimeTest::TearDown();
}

void DaemonLinkTest::writePortFile(const std::string& content) {
  const std::filesystem::path file = resolved(platform::sys::kDaemonPortFile);
  std::filesystem::create_directories(file.parent_path());
  ::chmod(file.parent_path().c_str(), 0755);
  std::ofstream(file, std::ios::trunc) << content;
}

std::string DaemonLinkTest::resolved(const std::string& macPath) const {
  return platform::sys::PathResolver::shared().resolve(macPath);
}

JRDaemonHelper& DaemonLinkTest::helper() {
  if (!helper_) helper_ = std::make_unique<JRDaemonHelper>(host);
  return *helper_;
}

}  // namespace room::test
