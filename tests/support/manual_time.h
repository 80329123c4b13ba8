#pragma once

#include <gtest/gtest.h>

#include "platform/foundation/clock.h"
#include "platform/foundation/main_queue.h"

namespace room::test {

// A fixture whose process clock is a ManualClock: time moves only through advance(), which fires
// every main-queue timer that falls due. The main queue is emptied between tests.
class ManualTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::mainQueue().reset();
    platform::setClock(&clock_);
  }
  void TearDown() override {
    platform::mainQueue().reset();
    platform::setClock(nullptr);
  }

  void advance(platform::Duration d) { platform::mainQueue().advance(d); }
  platform::ManualClock& clock() { return clock_; }

 private:
  platform::ManualClock clock_;
};

}  // namespace room::test
