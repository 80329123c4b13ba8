#pragma once

// The whole room for face counting: the room counts faces only with more than a fifth of its documents
// folder's file system free, so the fixture keeps the home folder (and so a documents folder it holds)
// in memory (/dev/shm) and skips where that is not possible. The time the computer sleeps (a systemSleep event) passes
// on the process clock, as the host lets it pass.

#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/api/engine_records.h"
#include "engine/sim/scenario.h"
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
    // The user's folder settings are the home folder's too, so none names a documents folder elsewhere.
    if (const char* config = std::getenv("XDG_CONFIG_HOME")) savedConfig_ = config;
    ::setenv("XDG_CONFIG_HOME", (*home_ + "/.config").c_str(), 1);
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
    if (savedConfig_) {
      ::setenv("XDG_CONFIG_HOME", savedConfig_->c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
    std::error_code ignored;
    std::filesystem::remove_all(*home_, ignored);
    home_.reset();
  }

  // The scenario's scripted events from a JSON list's items.
  static std::vector<engine::sim::ScenarioEvent> scriptedEvents(const std::string& events) {
    engine::sim::Scenario parsed;
    std::string error;
    EXPECT_TRUE(engine::sim::parseScenario(R"({"events": [)" + events + "]}", parsed, &error)) << error;
    return parsed.events;
  }
  // Loads the scenario and starts the room; runTo counts from here.
  void startWith(engine::sim::Scenario s) {
    engine_.loadScenario(std::move(s));
    loadedAt_ = platform::clock().monotonic();
    startRoom();
  }
  // Runs the room until `seconds` of the scenario's time have passed (the scenario's clock, like the
  // room's timers, does not count the time the computer slept; the room's idle time does).
  void runTo(int64_t seconds) {
    while (platform::clock().monotonic() < loadedAt_ + std::chrono::seconds(seconds)) {
      advance(std::chrono::milliseconds(100));
    }
  }
  // The counts handed to the portal, with the meeting each is of.
  std::vector<std::pair<std::string, int32_t>> counts() const {
    std::vector<std::pair<std::string, int32_t>> out;
    for (const auto& infos : engine_.record().roomInfos) {
      for (const auto& count : infos.peopleCounts) out.emplace_back(count.meetingId.c_str(), count.count);
    }
    return out;
  }

  std::optional<std::string> savedHome_;
  std::optional<std::string> savedConfig_;
  std::optional<std::string> home_;
  platform::Duration loadedAt_{};
};

}  // namespace room::test
