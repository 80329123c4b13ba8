#pragma once

#include <memory>
#include <string>

#include "platform/appkit/controls.h"
#include "platform/appkit/progress_indicator.h"

class JMRoomScreensHost;

// The corner view at the top right of the main television that tells people which code to use: the
// sharing code with which a laptop presents to the room directly, or, in join-only mode, the
// pairing code of a room that is not signed in. The sharing code wins when both exist. Its texts
// turn white or black with the background behind them. Main thread only.
class DirectPresentationPasscodeViewController {
 public:
  static constexpr double kWidth = 720;
  static constexpr double kHeight = 150;

  explicit DirectPresentationPasscodeViewController(JMRoomScreensHost& host);
  ~DirectPresentationPasscodeViewController();
  DirectPresentationPasscodeViewController(const DirectPresentationPasscodeViewController&) = delete;
  DirectPresentationPasscodeViewController& operator=(const DirectPresentationPasscodeViewController&) = delete;

  appkit::View* view() { return view_.get(); }
  appkit::TextField& tip() { return tip_; }
  appkit::TextField& passcode() { return passcode_; }

  void wantsToShow(bool show);
  void wantsToShow(bool show, bool inMeeting);
  void onDirectPresentationPasscodeUpdated();
  void onPairingCodeUpdated(const std::string& code);
  void cleanup();

 private:
  void bgDidRedraw(const void* object, bool hasImage, const void* image);

  JMRoomScreensHost& host_;
  std::unique_ptr<appkit::View> view_;
  appkit::TextField tip_;
  appkit::TextField passcode_;
};

// Covers the main television with a text and a spinner while the room starts or joins a meeting.
class GoingToMeetingViewController {
 public:
  GoingToMeetingViewController();
  ~GoingToMeetingViewController();
  GoingToMeetingViewController(const GoingToMeetingViewController&) = delete;
  GoingToMeetingViewController& operator=(const GoingToMeetingViewController&) = delete;

  appkit::View* view() { return view_.get(); }
  appkit::TextField& infoText() { return infoText_; }
  ProgressIndicatorNotRead& spin() { return spin_; }

  // Shown with the text (empty for none) and the spinner running, or hidden with the spinner
  // stopped (the text stays).
  void goingToMeeting(bool going, const std::optional<std::string>& info);
  void cleanup() { spin_.stopAnimation(); }

 private:
  std::unique_ptr<appkit::View> view_;
  appkit::TextField infoText_;
  ProgressIndicatorNotRead spin_;
};
