#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/image.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/text.h"
#include "platform/appkit/view.h"
#include "platform/appkit/window_controller.h"
#include "room/core/room_events.h"

class JMRoomScreensHost;

// The muted panel: a dark rounded box with the muted-microphone picture and the muted text; at its
// small size only the picture shows.
class JRUserMutedMainView : public appkit::View {
 public:
  JRUserMutedMainView();
  appkit::Size calcViewSize(appkit::Size maximum) const;
  appkit::Size calcViewSmallSize(appkit::Size maximum) const;
  void draw(appkit::Canvas& canvas) override;

 private:
  appkit::Image voipMutedImage_;
  appkit::TextStyle attributes_;
  std::string text_;
};

// One muted panel's window near the bottom right corner of one display, at level 108.
class JRUserMutedAlert : public appkit::WindowController {
 public:
  static constexpr double kHeight = 102;
  // How far above the bottom edge of its display the panel stands.
  static constexpr double kBottomMargin = 42;

  JRUserMutedAlert();
  ~JRUserMutedAlert() override;

  void showMuteAlertWithType(bool audioType, const std::optional<appkit::Screen>& screen);
  void hideMuteAlert();
  void relayoutWithScreen(const std::optional<appkit::Screen>& screen);
  // Shrinks the panel to the picture alone. On a screen this takes 0.4 s; the headless layer takes
  // the end at once.
  void startAnimation(const std::optional<appkit::Screen>& screen);
  appkit::Rect calculateAlertFrame(const appkit::Rect& screen);
  appkit::Rect calculateAlertSmallFrame(const appkit::Rect& screen);
  void cleanup();
  bool isShowingMuteAlert() const { return isShowingMuteAlert_; }

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  appkit::Rect frameOfSize(appkit::Size size, const appkit::Rect& screen) const;

  std::unique_ptr<JRUserMutedMainView> mainView_;
  bool isShowingMuteAlert_ = false;
};

// The you-are-muted alert on every television while the room's own audio is muted: shown on each
// display (the main television first), shrunk to its picture 2 s later, announced for the screen
// reader, and held back while the room waits in the waiting room (silent mode). The room control
// hub owns it; the host's meeting window and the room phone drive it. Main thread only.
class JRUserMutedAlertHelper final : public room::JRConferenceLeaveObserver, public room::JRScreenLayoutObserver {
 public:
  static constexpr double kShrinkAfterSeconds = 2.0;

  explicit JRUserMutedAlertHelper(JMRoomScreensHost& host);
  ~JRUserMutedAlertHelper();
  JRUserMutedAlertHelper(const JRUserMutedAlertHelper&) = delete;
  JRUserMutedAlertHelper& operator=(const JRUserMutedAlertHelper&) = delete;

  void showMuteAlert(bool show, bool audioType);
  bool isShowingSelfMutedAlert() const;
  void notifyOnConfLeave() override;
  void relayoutForScreenChange() override;
  void notifySilentModeChanged();
  void cleanup();

  const std::vector<std::unique_ptr<JRUserMutedAlert>>& selfMutedPrompt() const { return selfMutedPrompt_; }
  bool isNeedToShow() const { return isNeedToShow_; }

 private:
  size_t screenCount() const;
  void rebuildAlerts();
  void startAnimation();
  std::optional<appkit::Screen> screenFor(size_t index) const;

  JMRoomScreensHost& host_;
  std::vector<std::unique_ptr<JRUserMutedAlert>> selfMutedPrompt_;
  bool isNeedToShow_ = false;
  bool isVoip_ = false;
};
