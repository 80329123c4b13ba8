#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>

#include "platform/system/user_accounts.h"
#include "tests/support/temp_folder.h"

namespace {

namespace sys = platform::sys;

TEST(UserAccounts, SystemAccountsAreLowUidsAndAccountsThatRefuseLogins) {
  const struct {
    uid_t uid;
    const char* shell;
    bool system;
  } cases[] = {
      {0, "/bin/bash", true},              // root
      {999, "/bin/sh", true},              // a service's account
      {1000, "/bin/bash", false},          // the first person
      {1001, "", false},                   // no shell given means the default one
      {65534, "/usr/sbin/nologin", true},  // nobody
      {1002, "/bin/false", true},
  };
  for (const auto& c : cases) {
    sys::UserAccount account;
    account.uid = c.uid;
    account.shell = c.shell;
    EXPECT_EQ(sys::isSystemAccount(account), c.system) << c.uid << " " << c.shell;
  }
  auto nobody = sys::lookupUser("nobody");
  if (nobody) {
    EXPECT_TRUE(sys::isSystemAccount(*nobody));
  }
}

// The fs uid of this thread, from the kernel's own record (the fourth Uid: field).
uid_t fsUidOfThisThread() { return static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))); }

TEST(UserAccounts, FileAccessAsAUserCreatesTheUsersFilesWithTheUsersRightsOnThisThreadOnly) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  auto nobody = sys::lookupUser("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  room::test::TempFolder folder("fsuid");
  std::filesystem::create_directories(folder.path("open"));
  std::filesystem::create_directories(folder.path("closed"));
  ::chmod(folder.root().c_str(), 0755);
  ::chmod(folder.path("open").c_str(), 0777);
  ::chmod(folder.path("closed").c_str(), 0755);
  // A thread that runs beside the one acting as the user (as the daemon's workers do).
  std::promise<void> look;
  std::promise<uid_t> seen;
  std::thread other([&] {
    look.get_future().wait();
    seen.set_value(fsUidOfThisThread());
  });
  {
    sys::FileAccessAs asNobody(nobody->uid, nobody->gid);
    ASSERT_TRUE(asNobody.active());
    EXPECT_EQ(::mkdir(folder.path("open/made").c_str(), 0755), 0);
    EXPECT_NE(::mkdir(folder.path("closed/made").c_str(), 0755), 0);  // root could; nobody cannot
    look.set_value();
    EXPECT_EQ(seen.get_future().get(), 0u);  // the other thread keeps its own rights
  }
  other.join();
  EXPECT_EQ(fsUidOfThisThread(), 0u);
  struct stat st {};
  ASSERT_EQ(::stat(folder.path("open/made").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, nobody->uid);
  EXPECT_EQ(st.st_gid, nobody->gid);
  EXPECT_EQ(::mkdir(folder.path("closed/made").c_str(), 0755), 0);  // root again
}

}  // namespace
