#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/appkit/controls.h"
#include "platform/appkit/progress_indicator.h"
#include "platform/appkit/window_controller.h"
#include "platform/foundation/clock.h"

// The white window over the main television while the room waits for its meeting to start: the
// meeting's title, its time span and what the room waits for (1 the host to start, 2 the host to
// end another meeting, 3 the host to admit the room), with a spinner. The waiting-for-host object
// of the meetings subsystem creates one for each wait and cleans it up when the wait ends; the
// window then fades out and closes 1 s later. Main thread only.
class JRMeetingWaitingViewController : public appkit::WindowController {
 public:
  static constexpr double kFadeSeconds = 1.0;

  JRMeetingWaitingViewController();
  ~JRMeetingWaitingViewController() override;

  void showWaitingType(int32_t type, const std::optional<std::string>& title,
                       const std::optional<platform::WallTime>& startTime,
                       const std::optional<platform::WallTime>& endTime, const std::optional<std::string>& hostName);
  void relayoutForScreenChange();
  void refreshUI();
  // Fades the window out; it closes 1 s later.
  void cleanup();

  const std::string& strTitle() const { return strTitle_; }
  const std::string& strTime() const { return strTime_; }
  const std::string& strPrompt() const { return strPrompt_; }
  appkit::TextField& meetingTitle() { return meetingTitle_; }
  appkit::TextField& meetingTime() { return meetingTime_; }
  appkit::TextField& meetingPrompt() { return meetingPrompt_; }
  ProgressIndicatorNotRead& spin() { return spin_; }

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  void layout();
  void closeWindow();

  appkit::View content_;
  appkit::TextField meetingTitle_;
  appkit::TextField meetingTime_;
  appkit::TextField meetingPrompt_;
  ProgressIndicatorNotRead spin_;
  std::string strTitle_;
  std::string strTime_;
  std::string strPrompt_;
};
