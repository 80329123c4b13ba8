#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/appkit/image.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/text.h"
#include "platform/appkit/view.h"
#include "platform/appkit/window_controller.h"

class JMRoomScreensHost;
class JRParallelStripeView;

// The three pictures of a banner's background: a left cap, a middle that stretches and a right cap.
struct JRBannerBackground {
  appkit::Image left;
  appkit::Image center;
  appkit::Image right;

  static JRBannerBackground load();
  // Draws nothing unless all three pictures loaded.
  void draw(appkit::Canvas& canvas, const appkit::Rect& r) const;
};

// The countdown banner: the minutes until the next meeting starts, or until the current meeting,
// call or sharing ends.
class JMPMeetingRemainTimeView : public appkit::View {
 public:
  JMPMeetingRemainTimeView(JMRoomScreensHost& host, appkit::Rect frame);
  ~JMPMeetingRemainTimeView() override;

  void showUpcomingMeetingTime(int32_t minutes);
  void showEndingCurrentEventTime(int32_t minutes, bool isAutoEndingMeeting);
  // The plain text of the prompt on show.
  std::string getUpcomingMeetingTime(int32_t ignored) const;
  void showPromptTimeView() { setHidden(false); }
  void hideRemainingTimeView() { setHidden(true); }
  void hideUpcomingMeetingTime() { setHidden(true); }
  void hideEndingCurrentEventTime();
  void cleanup();

  const appkit::AttributedText& promptEndTimeString() const { return promptEndTimeString_; }
  const appkit::TextStyle& timeAttributes() const { return timeAttributes_; }
  const appkit::TextStyle& contentAttributes() const { return contentAttributes_; }
  int32_t remainingMinutes() const { return remainingMinutes_; }

  void draw(appkit::Canvas& canvas) override;

 private:
  void setPrompt(appkit::AttributedText prompt);

  JMRoomScreensHost& host_;
  int32_t remainingMinutes_ = 0;
  bool isAutoEndingMeeting_ = false;
  appkit::TextStyle timeAttributes_;
  appkit::TextStyle contentAttributes_;
  appkit::AttributedText promptEndTimeString_;
  JRBannerBackground background_;
};

// The check-in banner: the room will soon be occupied by a booked meeting.
class JRRoomWillOccupiedView : public appkit::View {
 public:
  explicit JRRoomWillOccupiedView(appkit::Rect frame);
  void showRoomWillBeOccupied();
  void hideRoomWillBeOccupied() { setHidden(true); }
  void cleanup() {}
  const std::string& checkInInfo() const { return checkInInfo_; }
  void draw(appkit::Canvas& canvas) override;

 private:
  std::string checkInInfo_;
  appkit::TextStyle infoAttributes_;
  JRBannerBackground background_;
};

// The audio-on-hold banner: the meeting's audio is on hold while the room phone has it.
class JRConfAudioOnHoldMainView : public appkit::View {
 public:
  explicit JRConfAudioOnHoldMainView(appkit::Rect frame);
  void showConfAudioOnHoldAlert();
  void hideConfAudioOnHoldAlert() { setHidden(true); }
  void cleanup();
  void draw(appkit::Canvas& canvas) override;

 private:
  std::string alertInfo_;
  appkit::TextStyle attributes_;
  appkit::Image audioPausedImage_;
  JRBannerBackground background_;
};

// The window of short banners at the top centre of one television's display: the countdown, the
// check-in and the audio-on-hold banner, stacked downwards with a gap of 5 points. The window is on
// screen exactly while at least one banner is in it. Every television window owns one, bound to its
// display; each show names the display again.
//
//   JRCenterAlertWindowController banners(host, screen);
//   banners.showRoomWillBeOccupied(screen);      // the window comes up with the check-in banner
//   banners.showConfAudioOnHoldAlert(screen);    // stacked above it, 5 points apart
//   banners.hideAllConfALert();                  // the window goes out
//
// A second show of a banner that is up changes nothing but the window's place. Main thread only.
class JRCenterAlertWindowController : public appkit::WindowController {
 public:
  static constexpr double kBannerWidth = 1086;
  static constexpr double kBannerHeight = 158;
  static constexpr double kWindowHeight = 3 * kBannerHeight + 2 * 5;

  JRCenterAlertWindowController(JMRoomScreensHost& host, std::optional<appkit::Screen> screen);
  ~JRCenterAlertWindowController() override;

  void showUpcomingMeetingTime(int32_t minutes, std::optional<appkit::Screen> screen);
  std::string getUpcomingMeetingTime(int32_t ignored) const;
  void hideUpcomingMeetingTime();
  void showEndingCurrentEventTime(int32_t minutes, bool isAutoEndingMeeting, std::optional<appkit::Screen> screen);
  void hideEndingCurrentEventTime();
  void showRoomWillBeOccupied(std::optional<appkit::Screen> screen);
  void hideRoomWillBeOccupied();
  void showConfAudioOnHoldAlert(std::optional<appkit::Screen> screen);
  void hideConfAudioOnHoldAlert();
  void hideAllConfALert();
  void cleanup();

  // The window's origin: centred, its top edge on the display's top edge; (0, 0) without a display.
  appkit::Point calculateAlertBottomLeft();

  JMPMeetingRemainTimeView* alertView() const { return alertView_.get(); }
  JRRoomWillOccupiedView* checkInAlertView() const { return checkInAlertView_.get(); }
  JRConfAudioOnHoldMainView* audioOnHoldView() const { return audioOnHoldView_.get(); }
  JRParallelStripeView* stripe() const { return stripe_.get(); }
  bool isShowing(const appkit::View* banner) const;

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  // Steps 1 to 3 of every show; false when the banner is up already.
  bool placeFor(const appkit::View* banner, std::optional<appkit::Screen> screen);
  void hide(appkit::View* banner);

  JMRoomScreensHost& host_;
  std::optional<appkit::Screen> displayScreen_;
  std::unique_ptr<JRParallelStripeView> stripe_;
  std::unique_ptr<JMPMeetingRemainTimeView> alertView_;
  std::unique_ptr<JRRoomWillOccupiedView> checkInAlertView_;
  std::unique_ptr<JRConfAudioOnHoldMainView> audioOnHoldView_;
};
