#pragma once

// The web portal's remote-management object (with its intake) on the manual clock, with the
// simulated engine published as the room module binds it: the portal's answers land in the engine's
// record, as the meeting service would receive them. The rest of the room is a fake
// (FakeRemoteManagementHost).

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/api/engine_records.h"
#include "platform/foundation/main_queue.h"
#include "room/operations/remote_management.h"
#include "support/fake_remote_management_host.h"
#include "support/real_time_wait.h"
#include "tests/room/operations/operations_fixture.h"

namespace room::test {

class RemoteManagementFixture : public OperationsFixture {
 protected:
  void SetUp() override {
    OperationsFixture::SetUp();
    helper_ = std::make_unique<JRRemoteManagementHelper>(remote_);
  }
  void destroyObjects() override { helper_.reset(); }

  const std::vector<MX_webservice::RemoteControlResponse_s>& answers() { return engine().record().remoteResponses; }
  // The one answer sent for the request id (fails the test when there is none or more than one).
  MX_webservice::RemoteControlResponse_s answerFor(const std::string& requestID) {
    MX_webservice::RemoteControlResponse_s found;
    int count = 0;
    for (const auto& a : answers()) {
      if (a.requestId == requestID) {
        found = a;
        ++count;
      }
    }
    EXPECT_EQ(count, 1) << "answers for " << requestID;
    return found;
  }
  size_t answerCount(const std::string& requestID) {
    size_t count = 0;
    for (const auto& a : answers()) count += a.requestId == requestID ? 1 : 0;
    return count;
  }

  // Runs the main queue until the automatic-login password check, which runs on a thread of its own,
  // has answered; false when it has not within the real-time limit.
  bool settlePasswordCheck() {
    return platform::mainQueue().runUntil([&] { return !helper_->isCheckingPassword(); },
                                          realTimeLimit(std::chrono::seconds(5)));
  }

  FakeRemoteManagementHost remote_;
  std::unique_ptr<JRRemoteManagementHelper> helper_;
};

}  // namespace room::test
