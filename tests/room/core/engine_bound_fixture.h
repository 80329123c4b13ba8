#pragma once

#include <memory>

#include "engine/sim/sim_engine.h"
#include "platform/commonkit/message_queue.h"
#include "room/core/mx_pt_ui.h"
#include "room/core/util/fake_util_host.h"
#include "room/core/util/pt_util_helper.h"
#include "support/manual_time.h"

namespace room::test {

// The core base on the simulated engine, without the room above it: the engine published on a
// message-queue service and bound by the engine sink as the host's after-init message binds it, on
// the manual clock. Nothing pumps the engine: a test moves the clock and calls pump().
class EngineBoundTest : public ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    KitMQ_SetService(&service_);
    engine_.loadScenario(scenario());
    engine_.publish(service_);
    ui_ = std::make_unique<CMXPTUI>();
    ui_->InitModule();
  }
  void TearDown() override {
    ui_.reset();
    engine_.unpublish(service_);
    KitMQ_SetService(nullptr);
    ManualTimeTest::TearDown();
  }

  // The scenario the engine starts with: no delays, so one pump completes a request.
  virtual engine::sim::Scenario scenario() {
    engine::sim::Scenario s;
    s.signInMs = 0;
    s.joinMs = 0;
    s.listMs = 0;
    return s;
  }
  // Lets the engine run after the clock moved on by `by`.
  void pump(platform::Duration by = std::chrono::milliseconds(100)) {
    advance(by);
    engine_.IdleProcess();
  }
  // Joins the meeting and waits until the conference is ready.
  void joinMeeting(int64_t number) {
    int32_t error = 0;
    ASSERT_TRUE(engine_.JoinMeetingByNumber(error, "Aurora", number, "", 0, 0)) << error;
    pump();
    ASSERT_EQ(engine_.GetCallStatus(), 2u);
  }
  void signIn() {
    ASSERT_EQ(engine_.LoginWithToken(Kit::CSensitiveString(engine_.scenario().token), "", 100), 0);
    pump();
    ASSERT_TRUE(engine_.record().signedIn);
  }

  Kit::CKitMessageQueueService service_;
  engine::sim::SimEngine engine_;
  std::unique_ptr<CMXPTUI> ui_;
};

// The utility object on the simulated engine, with a room (a FakeUtilHost) installed as its host.
class UtilOnEngineTest : public EngineBoundTest {
 protected:
  void SetUp() override {
    EngineBoundTest::SetUp();
    util().setHost(&room_);
  }
  void TearDown() override {
    util().setHost(nullptr);
    EngineBoundTest::TearDown();
  }
  static JPPTUtilHelper& util() { return *JPPTUtilHelper::sharedHelper(); }

  FakeUtilHost room_;
};

}  // namespace room::test
