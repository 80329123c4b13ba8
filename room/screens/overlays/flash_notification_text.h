#pragma once

#include "platform/appkit/controls.h"
#include "platform/foundation/main_queue.h"

// A text field that flashes a confirmation over a background picture for 3 seconds (the personal
// meeting ID window's "copied"). Each showInfoText restarts the 3 seconds.
class JMFlashNotificationText : public appkit::TextField {
 public:
  explicit JMFlashNotificationText(std::string name, appkit::Rect frame = {});
  ~JMFlashNotificationText() override;

  void showInfoText();
  void cleanup() { elapsedTimer_.cancel(); }
  float elapsedSeconds() const { return elapsedSeconds_; }
  void draw(appkit::Canvas& canvas) override;

 private:
  appkit::Image bkImage_;
  float elapsedSeconds_ = 3.0f;
  platform::TimerHandle elapsedTimer_;
};
