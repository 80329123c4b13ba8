#pragma once

// The web portal's commands and settings in the whole room: the real hub on the simulated engine with
// the host's meeting window, on the manual clock. The portal's requests are scenario events written as
// a scenario file writes them; the room's answers land in the engine's record.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "engine/api/engine_records.h"
#include "engine/sim/scenario.h"
#include "platform/foundation/files.h"
#include "room/core/util/system_checks.h"
#include "room/module/whole_room_fixture.h"
#include "room/operations/remote_management.h"
#include "tests/support/log_capture.h"
#include "tests/support/real_time_wait.h"

namespace room::test {

// The system's password check goes through the PAM service `name` in `folder` while this lives.
class ScopedPasswordService {
 public:
  ScopedPasswordService(const std::string& name, const std::string& folder) {
    room::util::passwordService() = {name, folder};
  }
  ~ScopedPasswordService() { room::util::passwordService() = {}; }
  ScopedPasswordService(const ScopedPasswordService&) = delete;
  ScopedPasswordService& operator=(const ScopedPasswordService&) = delete;
};

// Makes the room's data folder (the room itself never does) in its application-support folder below
// the room's root `root` and the room account's home, and returns it.
inline std::string makeRoomDataFolder(const std::string& root) {
  const std::string folder = root + platform::homeFolder() + "/Library/Application Support/ViroDizazare/data";
  std::filesystem::create_directories(folder);
  return folder;
}

// The scenario and answer helpers alone, for suites that read the room's log their own way.
class PortalScenarioFixture : public WholeRoomFixture {
 protected:
  static constexpr int64_t kMeeting = 81234567890;

  // The signed-in room with a Google calendar and the scripted events (a scenario file's "events"
  // list, without its brackets).
  static engine::sim::Scenario withEvents(const std::string& eventsJson) {
    engine::sim::Scenario parsed;
    std::string error;
    EXPECT_TRUE(engine::sim::parseScenario("{\"events\": [" + eventsJson + "]}", parsed, &error)) << error;
    engine::sim::Scenario s = signedInWithMeeting(kMeeting);
    s.googleCalendar = true;
    s.events = parsed.events;
    return s;
  }

  // The portal's answer to a request, or null while there is none.
  const MX_webservice::RemoteControlResponse_s* answer(const std::string& requestID) {
    for (const auto& a : engine_.record().remoteResponses) {
      if (a.requestId == requestID) return &a;
    }
    return nullptr;
  }
  // Moves the manual clock on until the request is answered; a system password check under way (it
  // runs on a thread of its own) is waited for in real time at each step.
  bool waitForAnswer(const std::string& requestID, platform::Duration limit = std::chrono::seconds(30)) {
    return advanceUntil(
        [&] {
          settlePasswordCheck();
          return answer(requestID) != nullptr;
        },
        limit);
  }
  // Runs the main queue in real time while the room's automatic-login password check is under way.
  bool settlePasswordCheck() {
    JRRemoteManagementHelper* remote = hub().remoteManagementHelper();
    return !remote || platform::mainQueue().runUntil([&] { return !remote->isCheckingPassword(); },
                                                     realTimeLimit(std::chrono::seconds(5)));
  }

  // The manual clock's wall time in whole seconds.
  int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(clock().wallNow().time_since_epoch()).count();
  }
};

// The same with the room's log captured for the whole test.
class PortalWholeRoomFixture : public PortalScenarioFixture {
 protected:
  LogCapture log_;
};

}  // namespace room::test
