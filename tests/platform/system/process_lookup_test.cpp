#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/task.h"
#include "platform/system/process_lookup.h"

namespace {

TEST(ProcessLookup, FindsProcessesByNamesLongerThanTheKernelsCommandName) {
  char folder[] = "/tmp/process_lookup_XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  // Beyond the 15 characters the kernel keeps as the command name, and this run's own (a process of
  // an earlier run may still be on its way out).
  const std::string name = "ZeduzadRoomsLookupTest" + std::to_string(::getpid());
  const std::string program = std::string(folder) + "/" + name;
  std::filesystem::copy_file("/bin/sleep", program);
  auto pid = platform::Task::launch(program, {"30"});
  ASSERT_TRUE(pid.has_value());

  platform::sys::ProcProcessLookup lookup;
  std::vector<pid_t> found;
  for (int i = 0; i < 200 && found.empty(); ++i) {
    found = lookup.find(name);
    if (found.empty()) ::usleep(10000);
  }
  EXPECT_EQ(found, std::vector<pid_t>{*pid});
  EXPECT_TRUE(lookup.find(name.substr(0, 15)).empty());  // the truncated name is not the name
  EXPECT_TRUE(lookup.find("").empty());
  EXPECT_EQ(lookup.findFirst("no-such-process-name-anywhere"), 0);

  ::kill(*pid, SIGKILL);
  ::waitpid(*pid, nullptr, 0);
  std::filesystem::remove_all(folder);
}

}  // namespace
