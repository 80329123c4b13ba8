#pragma once

#include <gtest/gtest.h>

#include "platform/foundation/clock.h"
#include "platform/foundation/main_queue.h"

namespace room::test {

// A fixture whose process clock is a ManualClock: time moves only through advance(), which fires
// every main-queue timer that falls due and runs the work posted to the main queue. The main queue
// is emptied between tests.
class ManualTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setClock(&clock_);
    platform::mainQueue().reset();  // after the clock, so the queue takes its alarm from it
  }
  void TearDown() override {
    platform::mainQueue().reset();
    platform::setClock(nullptr);
  }

  void advance(platform::Duration d) { clock_.advance(d); }
  platform::ManualClock& clock() { return clock_; }

 private:
  platform::ManualClock clock_;
};

}  // namespace room::test
