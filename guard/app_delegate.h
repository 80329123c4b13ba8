#pragma once

// The guard program's life: launching creates the worker, a termination (asked for, or by SIGTERM)
// runs the clean-up once, which kills a single running copy of the room application and the
// screen-share receiver and undoes every registration. Running the clean-up again does nothing.

#include <memory>

#include "guard/guard_environment.h"

namespace platform {
class DistributedNotificationCenter;
}
class JMProcessHelper;

class AppDelegate {
 public:
  AppDelegate();
  ~AppDelegate();

  void applicationDidFinishLaunching(guard::GuardEnvironment env, platform::DistributedNotificationCenter* center);
  // Always true: the guard has nothing to finish first.
  bool applicationShouldTerminate();
  void applicationWillTerminate();
  // A termination signal, delivered on the main queue. True when the process is to exit now with
  // status 0 (SIGTERM, after the clean-up); other signals are ignored.
  bool processSignal(int signal);
  void cleanupHelper();

  JMProcessHelper* helper() { return helper_.get(); }

 private:
  std::unique_ptr<JMProcessHelper> helper_;
};
