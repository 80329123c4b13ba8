// The engine's private folders carry their process's id, and a host at its start removes those whose
// process has ended, and nothing else: not a running host's, not another user's, not a link, not a
// folder of another shape.

#include "engine/sim/process_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <utility>

#include "support/temp_folder.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// The id of a process that has just ended (and been reaped).
pid_t endedPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// Sets a folder's modification time ten minutes back.
void makeOld(const std::string& path) {
  const timespec times[2] = {{::time(nullptr) - 600, 0}, {::time(nullptr) - 600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(ProcessFolderTest, AFolderIsNamedAfterItsProcessAndOnlyItsOwnerMayOpenIt) {
  room::test::TempFolder parent("process-folder");
  const std::string made = engine::sim::makeProcessFolder(parent.root(), engine::sim::kServiceFolder);
  ASSERT_FALSE(made.empty());
  const std::string name = fs::path(made).filename().string();
  const std::string expected = std::string("sim-service-") + std::to_string(::getpid()) + "-";
  EXPECT_EQ(name.substr(0, expected.size()), expected);
  EXPECT_EQ(name.size(), expected.size() + 6);
  struct stat info {};
  ASSERT_EQ(::lstat(made.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // Its own process runs: the folder stays.
  EXPECT_EQ(engine::sim::removeFoldersOfEndedHosts(parent.root()), 0u);
  EXPECT_TRUE(fs::is_directory(made));
}

TEST(ProcessFolderTest, OnlyTheOwnFoldersOfEndedProcessesAreRemoved) {
  room::test::TempFolder parent("process-folder");
  room::test::TempFolder elsewhere("process-folder-target");
  const std::string ended = std::to_string(endedPid());
  const std::string running = std::to_string(::getppid());
  std::ofstream(elsewhere.path("kept")) << "kept";

  // kFolder is one an older host left (no lock file, unchanged for minutes); kYoungFolder one without a
  // lock file that was just made; kUnlockedFolder one whose lock file nobody holds.
  enum Shape { kFolder, kYoungFolder, kUnlockedFolder, kOpenFolder, kLink, kFile, kOthersFolder };
  const struct {
    std::string name;
    Shape shape;
    bool removed;
  } cases[] = {
      {"sim-service-" + ended + "-Ab12Cd", kFolder, true},
      {"sim-service-" + ended + "-Ab12Ci", kUnlockedFolder, true},
      {"sim-service-" + ended + "-Ab12Cj", kYoungFolder, false},
      {"sim-engine-ics-" + ended + "-x0Y1z2", kFolder, true},
      {"sim-messenger-avatars-" + ended + "-QQQQQQ", kFolder, true},
      {"sim-favorite-avatars-" + ended + "-abcdef", kFolder, true},
      {"sim-service-" + running + "-Ab12Cd", kFolder, false},
      {"sim-service-" + std::to_string(::getpid()) + "-Ab12Cd", kFolder, false},
      {"sim-service-" + ended + "-Ab12Ce", kLink, false},
      {"sim-service-" + ended + "-Ab12Cf", kFile, false},
      {"sim-service-" + ended + "-Ab12Cg", kOpenFolder, false},
      {"sim-service-" + ended + "-Ab12Ch", kOthersFolder, false},
      {"sim-other-" + ended + "-Ab12Cd", kFolder, false},
      {"sim-service-" + ended + "-Ab12", kFolder, false},
      {"sim-service-" + ended + "-Ab.2Cd", kFolder, false},
      {"sim-service-Ab12Cd", kFolder, false},
      {"sim-service-0-Ab12Cd", kFolder, false},
  };
  size_t expectedRemovals = 0;
  for (const auto& c : cases) {
    const std::string path = parent.path(c.name);
    switch (c.shape) {
      case kFolder:
      case kYoungFolder:
      case kUnlockedFolder:
      case kOpenFolder:
      case kOthersFolder:
        fs::create_directory(path);
        ::chmod(path.c_str(), c.shape == kOpenFolder ? 0755 : 0700);
        std::ofstream(path + "/service-ca.pem") << "certificate";
        if (c.shape == kUnlockedFolder) std::ofstream(path + "/" + engine::sim::kOwnerLockFile) << "";
        if (c.shape != kYoungFolder && c.shape != kUnlockedFolder) makeOld(path);
        break;
      case kLink:
        fs::create_directory_symlink(elsewhere.root(), path);
        break;
      case kFile:
        std::ofstream(path) << "a file";
        break;
    }
    if (c.shape == kOthersFolder) {
      // Only root can give a folder away; elsewhere the case cannot be made.
      if (::geteuid() != 0 || ::chown(path.c_str(), 65534, 65534) != 0) fs::remove_all(path);
    }
    if (c.removed) ++expectedRemovals;
  }

  EXPECT_EQ(engine::sim::removeFoldersOfEndedHosts(parent.root()), expectedRemovals);
  for (const auto& c : cases) {
    const bool there = fs::exists(fs::symlink_status(parent.path(c.name)));
    if (c.shape == kOthersFolder && ::geteuid() != 0) continue;
    EXPECT_EQ(there, !c.removed) << c.name;
  }
  EXPECT_TRUE(fs::exists(elsewhere.path("kept")));
}

// A host in another pid namespace that shares the temporary folder may run under a number that is free
// here: its folder stays for as long as it runs (it holds the folder's lock), and goes once it ended.
TEST(ProcessFolderTest, AFolderWhoseMakerRunsIsKeptThoughItsNumberIsFreeHere) {
  room::test::TempFolder parent("process-folder");
  int path[2];
  int release[2];
  ASSERT_EQ(::pipe(path), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t maker = ::fork();
  if (maker == 0) {
    ::close(path[0]);
    ::close(release[1]);
    const std::string made = engine::sim::makeProcessFolder(parent.root(), engine::sim::kServiceFolder);
    if (::write(path[1], made.data(), made.size()) < 0) ::_exit(1);
    ::close(path[1]);
    char byte = 0;
    // Runs until the test lets it go.
    [[maybe_unused]] const ssize_t n = ::read(release[0], &byte, 1);
    ::_exit(0);
  }
  ASSERT_GT(maker, 0);
  ::close(path[1]);
  ::close(release[0]);
  // The maker ends with the test, however the test ends.
  struct Release {
    int fd;
    pid_t pid;
    ~Release() {
      if (fd >= 0) ::close(fd);
      if (pid > 0) ::waitpid(pid, nullptr, 0);
    }
  } releaseMaker{release[1], maker};
  std::string made;
  char buffer[4096];
  for (ssize_t n; (n = ::read(path[0], buffer, sizeof buffer)) > 0;) made.append(buffer, static_cast<size_t>(n));
  ::close(path[0]);
  ASSERT_FALSE(made.empty());
  // The folder as the other namespace names it: after its maker's number there, which is free here.
  const std::string foreign =
      parent.path("sim-service-" + std::to_string(endedPid()) + "-" + made.substr(made.size() - 6));
  fs::rename(made, foreign);
  makeOld(foreign);

  EXPECT_EQ(engine::sim::removeFoldersOfEndedHosts(parent.root()), 0u);
  EXPECT_TRUE(fs::is_directory(foreign));

  ::close(std::exchange(releaseMaker.fd, -1));
  int status = 0;
  ASSERT_EQ(::waitpid(std::exchange(releaseMaker.pid, 0), &status, 0), maker);
  EXPECT_EQ(engine::sim::removeFoldersOfEndedHosts(parent.root()), 1u);
  EXPECT_FALSE(fs::exists(foreign));
}

}  // namespace
}  // namespace engine::test
