#pragma once

// JMRoomNetworkDiagnosticController: the network-check page of the sign-in view: the text of
// "CHECK_NETWORK_MSG" under a spinner, both centred in the page. While it checks it spins and asks the
// login utilities once a second whether an internet connection exists; when one does, it stops asking
// and, 3 s later, stops the spinner and tells the sign-in view that the network is back. Main thread
// only.

#include <functional>
#include <memory>

#include "platform/appkit/controls.h"
#include "platform/appkit/progress_indicator.h"
#include "platform/appkit/view.h"
#include "platform/foundation/main_queue.h"

class JMRoomPTLoginUtilsHelper;

class JMRoomNetworkDiagnosticController {
 public:
  static constexpr const char* kMessageKey = "CHECK_NETWORK_MSG";
  static constexpr double kSpinnerSize = 48;
  static constexpr double kMessageMargin = 60;     // left and right of the message, at least
  static constexpr double kMaxMessageWidth = 760;  // lines short enough to read across a room
  static constexpr double kGap = 28;            // between the spinner and the message

  // `onNetworkAvailable` is the sign-in view's; `util` answers the internet test.
  JMRoomNetworkDiagnosticController(std::function<void()> onNetworkAvailable, const JMRoomPTLoginUtilsHelper* util);
  ~JMRoomNetworkDiagnosticController() { cleanup(); }
  JMRoomNetworkDiagnosticController(const JMRoomNetworkDiagnosticController&) = delete;
  JMRoomNetworkDiagnosticController& operator=(const JMRoomNetworkDiagnosticController&) = delete;

  appkit::View* view() { return view_.get(); }
  const appkit::TextField& message() const { return message_; }
  const ProgressIndicatorNotRead& spinner() const { return spinner_; }
  void startChecking();
  void stopChecking();
  void cleanup();

  bool isSpinning() const { return spinner_.isAnimating(); }
  bool isChecking() const { return checkTimer_.active(); }

 private:
  void startDiagnosticTimer();
  void stopDiagnosticTimer();
  void handleDiagnosticAction();
  void onNetworkAvailable();
  // The spinner and the message under it, together centred in the page; the message wraps.
  void adjustItemsLayout();
  void setSpinning(bool spinning);

  std::function<void()> onNetworkAvailable_;
  const JMRoomPTLoginUtilsHelper* util_;
  std::unique_ptr<appkit::LayoutView> view_;
  ProgressIndicatorNotRead spinner_;
  appkit::TextField message_;
  platform::TimerHandle checkTimer_;
  platform::TimerHandle reportTimer_;
};
