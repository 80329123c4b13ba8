#pragma once

// The whole room for face counting: the room counts faces only with more than a fifth of its home
// folder's file system free, so the fixture keeps the home folder in memory (/dev/shm) and skips
// where that is not possible. The time the computer sleeps (a systemSleep event) passes on the
// process clock, as the host lets it pass.

#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "room/module/whole_room_fixture.h"

namespace room::test {

class FaceCountHomeFixture : public WholeRoomFixture {
 protected:
  void SetUp() override {
    struct statvfs fs {};
    if (::statvfs("/dev/shm", &fs) != 0 || fs.f_blocks == 0 ||
        static_cast<double>(fs.f_bavail) / static_cast<double>(fs.f_blocks) <= 0.2) {
      GTEST_SKIP() << "no file system in memory with room to spare";
    }
    char folder[] = "/dev/shm/face-count-home-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    home_ = folder;
    if (const char* home = std::getenv("HOME")) savedHome_ = home;
    ::setenv("HOME", home_->c_str(), 1);
    WholeRoomFixture::SetUp();
    // The process clock's owner lets the slept time pass, as the host does.
    engine_.setSystemSleepFollower([this](platform::Duration d) {
      clock().setUptime(clock().uptime() + d);
      clock().setWallNow(clock().wallNow() + d);
    });
  }
  void TearDown() override {
    if (!home_) return;
    engine_.setSystemSleepFollower(nullptr);
    WholeRoomFixture::TearDown();
    if (savedHome_) {
      ::setenv("HOME", savedHome_->c_str(), 1);
    } else {
      ::unsetenv("HOME");
    }
    std::error_code ignored;
    std::filesystem::remove_all(*home_, ignored);
    home_.reset();
  }

  std::optional<std::string> savedHome_;
  std::optional<std::string> home_;
};

}  // namespace room::test
