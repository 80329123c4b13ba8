#pragma once

// The room-operations objects on the manual clock with the simulated engine published, as the room
// module binds it (its CEC service and face-count manager are the ones the objects reach), the
// engine's idle processing pumped every 100 ms as the loader does, the shared one-second tick source
// running, and a fake room (FakeOperationsHost) around them.

#include <chrono>
#include <memory>
#include <optional>

#include "engine/sim/sim_cec.h"
#include "engine/sim/sim_engine.h"
#include "platform/commonkit/message_queue.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/user_defaults.h"
#include "platform/jcommonui/tick_sources.h"
#include "room/core/mx_pt_ui.h"
#include "support/fake_operations_host.h"
#include "support/manual_time.h"
#include "support/temp_folder.h"

namespace room::test {

class OperationsFixture : public ManualTimeTest {
 protected:
  // Wednesday 16 December 2026, 00:00 UTC.
  static constexpr int64_t kWednesdayMidnight = 1797379200;

  static engine::sim::SimEngine& engine() {
    static auto* instance = new engine::sim::SimEngine();
    return *instance;
  }
  engine::sim::SimCec& cec() { return engine().cec(); }

  void SetUp() override {
    ManualTimeTest::SetUp();
    // Whatever an object stores stays in the test's folder.
    temp_.emplace("room-operations");
    platform::UserDefaults::setStandardPath(temp_->root() + "/defaults.json");
    clock().setTimeZone("UTC");
    atLocal(kWednesdayMidnight, 12, 0);
    KitMQ_SetService(&service_);
    engine().publish(service_);
    engine().loadScenario(scenario());
    ui_ = std::make_unique<CMXPTUI>();
    ui_->InitModule();
    pump_ = platform::mainQueue().scheduleRepeating(std::chrono::milliseconds(100), std::chrono::milliseconds(100),
                                                    std::chrono::milliseconds(1), [] { engine().IdleProcess(); });
    JRSecondBasedTimerHelper::initJRSecondBasedTimerHelper();
  }

  void TearDown() override {
    destroyObjects();
    JRSecondBasedTimerHelper::unInitJRSecondBasedTimerHelper();
    pump_.cancel();
    ui_.reset();
    engine().unpublish(service_);
    KitMQ_SetService(nullptr);
    temp_.reset();
    ManualTimeTest::TearDown();
  }

  // The scenario a test runs on; two CEC televisions unless a test says otherwise.
  virtual engine::sim::Scenario scenario() {
    engine::sim::Scenario s;
    s.cec.televisions = 2;
    return s;
  }
  // The test's objects go before the engine is unpublished.
  virtual void destroyObjects() {}

  // Sets the wall clock to hour:minute of the day that starts at `midnight` (seconds, UTC zone).
  void atLocal(int64_t midnight, int hour, int minute) {
    clock().setWallNow(platform::wallTimeFromSeconds(midnight + hour * 3600 + minute * 60));
  }
  void advanceSeconds(double s) {
    advance(std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(s)));
  }

  FakeOperationsHost host_;
  std::optional<TempFolder> temp_;

 private:
  Kit::CKitMessageQueueService service_;
  std::unique_ptr<CMXPTUI> ui_;
  platform::TimerHandle pump_;
};

}  // namespace room::test
