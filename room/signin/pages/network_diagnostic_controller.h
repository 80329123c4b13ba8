#pragma once

// JMRoomNetworkDiagnosticController: the network-check page of the sign-in view. While it checks it
// shows a spinner under "CHECK_NETWORK_MSG" and asks the login utilities once a second whether an
// internet connection exists; when one does, it stops asking and, 3 s later, stops the spinner and
// tells the sign-in view that the network is back. Main thread only.

#include <functional>

#include "platform/appkit/view.h"
#include "platform/foundation/main_queue.h"

class JMRoomPTLoginUtilsHelper;

class JMRoomNetworkDiagnosticController {
 public:
  static constexpr const char* kMessageKey = "CHECK_NETWORK_MSG";

  // `onNetworkAvailable` is the sign-in view's; `util` answers the internet test.
  JMRoomNetworkDiagnosticController(std::function<void()> onNetworkAvailable, const JMRoomPTLoginUtilsHelper* util);
  ~JMRoomNetworkDiagnosticController() { cleanup(); }
  JMRoomNetworkDiagnosticController(const JMRoomNetworkDiagnosticController&) = delete;
  JMRoomNetworkDiagnosticController& operator=(const JMRoomNetworkDiagnosticController&) = delete;

  appkit::View* view() { return &view_; }
  void startChecking();
  void stopChecking();
  void cleanup();

  bool isSpinning() const { return spinning_; }
  bool isChecking() const { return checkTimer_.active(); }

 private:
  void onCheckTimer();

  std::function<void()> onNetworkAvailable_;
  const JMRoomPTLoginUtilsHelper* util_;
  appkit::View view_;
  bool spinning_ = false;
  platform::TimerHandle checkTimer_;
  platform::TimerHandle reportTimer_;
};
