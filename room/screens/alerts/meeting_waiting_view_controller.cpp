/*
 * Shows what the room is waiting for in a window made of a title, a time span, a spinner and a
 * prompt stacked in one column. showWaitingType turns its arguments into three stored strings,
 * then relayoutForScreenChange sizes the window to the main video screen, places the parts and
 * brings it to the front. The strings pass into the text fields in windowDidLoad, so they have to
 * be stored before the first window() call. cleanup makes the views transparent and leaves the
 * actual close to a delayed call, which the destructor cancels.
 */
#include "room/screens/alerts/meeting_waiting_view_controller.h"

#include <chrono>

#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/delayed_calls.h"
#include "room/core/util/pt_util_helper.h"
#include "room/screens/room_util_helper.h"
#include "room/screens/screen_texts.h"

namespace {

constexpr const char* kCloseWindow = "closeWindow";

// An unlisted type gives an empty key, which showWaitingType takes as "no prompt" and doesn't look
// up.
std::string promptKeyFor(int32_t type) {
  switch (type) {
    case 1:
      return "PROMPT_WAIT_HOST_START_MEETING";
    case 2:
      return "PROMPT_WAIT_HOST_END_ANOTHER_MEETING";
    case 3:
      return "PROMPT_WAIT_HOST_ADMIT";
    default:
      return "";
  }
}

appkit::TextStyle waitingStyle(double size, double weight, double grey) {
  return room::screens::textStyle(appkit::Font::system(size, weight), appkit::Color::white(grey),
                                  appkit::TextAlignment::Center);
}

}  // namespace

JRMeetingWaitingViewController::JRMeetingWaitingViewController()
    : content_("meetingWaiting"),
      meetingTitle_("meetingTitle"),
      meetingTime_("meetingTime"),
      meetingPrompt_("meetingPrompt"),
      spin_("spin") {}

JRMeetingWaitingViewController::~JRMeetingWaitingViewController() {
  // The pending close captures this, so it has to be dropped before the object goes away.
  platform::DelayedCalls::shared().cancelPrevious(this);
  close();
}

std::unique_ptr<appkit::Window> JRMeetingWaitingViewController::loadWindow() {
  return std::make_unique<appkit::Window>("Waiting for the host", appkit::Rect{});
}

void JRMeetingWaitingViewController::windowDidLoad() {
  appkit::Window* w = window();
  w->setLevel(JPPTUtilHelper::sharedHelper()->getWaitingWindowLevel());
  // The window itself is clear and content_ supplies the white. cleanup fades the views and not
  // the window, so an opaque window would still cover the television during the fade.
  w->setOpaque(false);
  w->setBackgroundColor(appkit::Color::clear());
  content_.setBackgroundColor(appkit::Color::whiteColor());
  meetingTitle_.setStyle(waitingStyle(60, 0.23, 0.0));
  meetingTime_.setStyle(waitingStyle(44, 0, 0.0));
  meetingPrompt_.setStyle(waitingStyle(36, 0, 0.0));
  meetingTitle_.setText(strTitle_);
  meetingTime_.setText(strTime_);
  meetingPrompt_.setText(strPrompt_);
  spin_.setColor(appkit::Color::white(0.35));
  content_.addSubview(&meetingTitle_);
  content_.addSubview(&meetingTime_);
  content_.addSubview(&spin_);
  content_.addSubview(&meetingPrompt_);
  w->contentView().addSubview(&content_);
  spin_.startAnimation();
}

void JRMeetingWaitingViewController::layout() {
  const auto b = window()->contentView().bounds();
  content_.setFrame(b);
  const double width = b.width() * 0.7;
  const double x = (b.width() - width) / 2;
  const double titleHeight = meetingTitle_.fittingSize(width).height;
  const double timeHeight = meetingTime_.fittingSize(width).height;
  const double promptHeight = meetingPrompt_.fittingSize(width).height;
  const double spinSide = 80;
  double y = b.height() / 2 + 60;
  meetingTitle_.setFrame(appkit::Rect::make(x, y, width, titleHeight));
  y -= 16 + timeHeight;
  meetingTime_.setFrame(appkit::Rect::make(x, y, width, timeHeight));
  y -= 60 + spinSide;
  spin_.setFrame(appkit::Rect::make((b.width() - spinSide) / 2, y, spinSide, spinSide));
  y -= 40 + promptHeight;
  meetingPrompt_.setFrame(appkit::Rect::make(x, y, width, promptHeight));
}

void JRMeetingWaitingViewController::showWaitingType(int32_t type, const std::optional<std::string>& title,
                                                     const std::optional<platform::WallTime>& startTime,
                                                     const std::optional<platform::WallTime>& endTime,
                                                     const std::optional<std::string>& hostName) {
  auto* util = JPPTUtilHelper::sharedHelper();
  LOG_INFO_LINE << "[JRMeetingWaitingViewController showWaitingType], type = " << type
                << ", title = " << title.value_or("") << ", start = " << util->formattedStringOfMeetingDate(startTime)
                << ", end = " << util->formattedStringOfMeetingDate(endTime) << ", host = " << hostName.value_or("");
  strTitle_ = title.value_or("");
  // A span needs both ends. With either one absent strTime_ isn't touched, so a fresh controller
  // shows no time.
  if (startTime && endTime) {
    strTime_ = util->formattedStringOfMeetingDate(startTime) + " - " + util->formattedStringOfMeetingDate(endTime);
  }
  const std::string key = promptKeyFor(type);
  strPrompt_ = key.empty() ? "" : room::screens::localized(key);
  relayoutForScreenChange();
}

void JRMeetingWaitingViewController::relayoutForScreenChange() {
  const auto screen = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen();
  appkit::Window* w = window();
  // The frame has to be set before layout(), which reads the content view's bounds. With no main
  // video screen the window gets an empty frame.
  w->setFrame(screen ? screen->frame() : appkit::Rect{});
  layout();
  w->orderFront();
}

void JRMeetingWaitingViewController::refreshUI() { content_.setNeedsDisplay(); }

void JRMeetingWaitingViewController::cleanup() {
  // The fade takes 1 s on a screen; the headless layer takes its end at once and closes after it.
  for (appkit::View* v : {static_cast<appkit::View*>(&content_), static_cast<appkit::View*>(&meetingTime_),
                          static_cast<appkit::View*>(&meetingTitle_), static_cast<appkit::View*>(&meetingPrompt_),
                          static_cast<appkit::View*>(&spin_)}) {
    v->setAlphaValue(0);
  }
  auto& delayed = platform::DelayedCalls::shared();
  // Cancelling first means a second cleanup restarts the wait and leaves one close pending, not
  // two.
  delayed.cancelPrevious(this, kCloseWindow);
  delayed.perform(this, kCloseWindow,
                  std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(kFadeSeconds)),
                  [this] { closeWindow(); });
}

void JRMeetingWaitingViewController::closeWindow() {
  // The spinner is left running during the fade and stops just before the window closes.
  spin_.stopAnimation();
  close();
}
