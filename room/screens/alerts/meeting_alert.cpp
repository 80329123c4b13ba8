#include "room/screens/alerts/meeting_alert.h"

#include <algorithm>
#include <vector>

#include "platform/appkit/canvas.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "room/core/util/pt_util_helper.h"
#include "room/screens/room_util_helper.h"
#include "room/screens/screen_texts.h"
#include "room/screens/screens_host.h"
#include "room/signin/rooms_login_button.h"
#include "room/screens/television/main_video_controller.h"
#include "room/screens/television/meeting_list_view_controller.h"
#include "room/usage/usage_event_center.h"

namespace {

// The alert's column on the screen it was designed for: 320 points in from each side of a screen
// 1080 points high; texts that meet keep this much between them.
constexpr double kAlertSideMargin = 320;
constexpr double kAlertDesignHeight = 1080;
constexpr double kAlertLineGap = 8;

appkit::TextStyle alertStyle(const appkit::Font& font, const appkit::Color& color, double lineHeight) {
  return room::screens::textStyle(font, color, appkit::TextAlignment::Center, appkit::LineBreak::WordWrap, lineHeight);
}

}  // namespace

// ---- The view ----

JRMeetingAlertView::JRMeetingAlertView(JMRoomScreensHost& host)
    : View("meetingAlert"),
      host_(host),
      voiceCommandImage_(appkit::Image::named("detectingSound")),
      textAttributesTime_(alertStyle(appkit::Font::system(49), appkit::Color::whiteColor(), 59)),
      textAttributesTitle_(alertStyle(JPPTUtilHelper::getSystemFontWithSize(60, 0.23), appkit::Color::whiteColor(), 85)),
      textAttributesVoicePrompt_(alertStyle(appkit::Font::system(34), appkit::Color::rgb255(147, 147, 147), 48)),
      textAttributesAutoStartPrompt_(alertStyle(appkit::Font::system(34), appkit::Color::whiteColor(), 59)) {}

JRMeetingAlertView::~JRMeetingAlertView() { cleanup(); }

void JRMeetingAlertView::setTexts(bool isPreMeeting, const std::string& title, const std::string& startTime,
                                  const std::string& voiceCommandPrompt) {
  isPreMeeting_ = isPreMeeting;
  meetingTitle_ = title;
  startTime_ = startTime;
  voiceCommandPrompt_ = voiceCommandPrompt;
  setText(title);
}

void JRMeetingAlertView::cleanup() {
  meetingTitle_.clear();
  startTime_.clear();
  voiceCommandPrompt_.clear();
  voiceCommandImage_ = {};
}

std::string JRMeetingAlertView::autoStartPrompt() const {
  if (autoStartRemainingMinutes_ < 1 || autoStartRemainingMinutes_ > 10) return "";
  if (!host_.willThisMeetingBeAutoStarted(meetingTitle_)) return "";
  return room::screens::fillFirst(room::screens::localized("JMBOX_PROMPT_AUTOSTART"),
                                  static_cast<int64_t>(autoStartRemainingMinutes_));
}

void JRMeetingAlertView::draw(appkit::Canvas& canvas) {
  const auto b = bounds();
  canvas.fillRect(b, appkit::Color::black().withAlpha(0.75));
  // The main television's visible buttons stay reachable through holes in the layer, each cut in the
  // button's own shape: the layer dims the television right up to the capsule, with no lighter square
  // of the television around it.
  if (JMRoomMainVideoController* main = host_.mainVideoController()) {
    if (!main->isExitViroDizazareHidden()) canvas.clearPath(JMRoomsLoginButton::shape(main->frameOfExitButton()));
    if (!main->isSignOutViroDizazareHidden()) {
      canvas.clearPath(JMRoomsLoginButton::shape(main->frameOfSignOutButton()));
    }
  }
  // The texts stand in a column as wide as the screen less a margin on each side: 320 points on a
  // 1920-point screen, a sixth of the width on a narrower one, so that the automatic-start line
  // keeps its minutes on one line there. The column's place is the one of a 1920 x 1080 screen,
  // moved with the screen's middle on another height; each text is measured, and a text that would
  // reach into the one above it is moved down below it (a two-line title pushes the automatic-start
  // line down, it is not drawn across it). The column then stays clear of the voice-command prompt
  // below it and of the screen's top edge.
  const double margin = std::min(kAlertSideMargin, b.width() / 6);
  const double width = b.width() - 2 * margin;
  const double shift = (b.height() - kAlertDesignHeight) / 2;
  struct Line {
    appkit::AttributedText text;
    double top;     // the top edge as placed on a 1920 x 1080 screen, moved by the shift
    double height;  // the measured height, at most the box's
    bool truncate;
  };
  std::vector<Line> column;
  if (!startTime_.empty()) {
    appkit::AttributedText t(startTime_, textAttributesTime_);
    column.push_back({t, 699 + 59 + shift, std::min(59.0, appkit::measureText(t, width).height), false});
  }
  if (!meetingTitle_.empty()) {
    appkit::AttributedText t(meetingTitle_, textAttributesTitle_);
    column.push_back({t, 458 + 170 + shift, std::min(170.0, appkit::measureText(t, width).height), true});
  }
  if (const std::string prompt = autoStartPrompt(); !prompt.empty()) {
    appkit::AttributedText t(prompt, textAttributesAutoStartPrompt_);
    column.push_back({t, 500 + 59 + shift, appkit::measureText(t, width).height, false});
  }
  for (size_t i = 1; i < column.size(); ++i) {
    column[i].top = std::min(column[i].top, column[i - 1].top - column[i - 1].height - kAlertLineGap);
  }
  double voiceTop = b.y();
  if (!voiceCommandPrompt_.empty()) {
    voiceTop = b.y() + 64 + 59;
    if (voiceCommandImage_.isValid()) voiceTop = b.y() + 160 + voiceCommandImage_.size().height;
  }
  // From the bottom up, a line is raised only as far as the line under it pushes it, so the gaps
  // above close first; the screen's top edge wins over the prompt.
  double floor = voiceTop + kAlertLineGap;
  for (size_t i = column.size(); i-- > 0;) {
    column[i].top = std::min(std::max(column[i].top, floor + column[i].height), b.maxY());
    floor = column[i].top + kAlertLineGap;
  }
  for (const auto& line : column) {
    canvas.drawText(line.text, appkit::Rect::make(b.x() + margin, line.top - line.height, width, line.height),
                    line.truncate);
  }
  if (!voiceCommandPrompt_.empty()) {
    if (voiceCommandImage_.isValid()) {
      const auto size = voiceCommandImage_.size();
      canvas.drawImage(voiceCommandImage_,
                       appkit::Rect::make((b.width() - size.width) * 0.5, b.y() + 160, size.width, size.height));
    }
    canvas.drawText(appkit::AttributedText(voiceCommandPrompt_, textAttributesVoicePrompt_),
                    appkit::Rect::make(b.x() + margin, b.y() + 64, width, 59));
  }
}

// ---- The window ----

JRMeetingAlertViewController::JRMeetingAlertViewController(JMRoomScreensHost& host)
    : alertView_(std::make_unique<JRMeetingAlertView>(host)) {}

JRMeetingAlertViewController::~JRMeetingAlertViewController() { hideMeetingAlert(); }

std::unique_ptr<appkit::Window> JRMeetingAlertViewController::loadWindow() {
  return std::make_unique<appkit::Window>("Meeting alert", appkit::Rect{});
}

void JRMeetingAlertViewController::windowDidLoad() {
  appkit::Window* w = window();
  w->setLevel(JPPTUtilHelper::sharedHelper()->getFloatingPopUpWindowLevel());
  w->setOpaque(false);
  w->setBackgroundColor(appkit::Color::clear());
  if (alertView_) w->contentView().addSubview(alertView_.get());
}

void JRMeetingAlertViewController::placeOnMainScreen() {
  const auto screen = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen();
  const appkit::Rect frame = screen ? screen->frame() : appkit::Rect{};
  window()->setFrame(frame);
  if (alertView_) alertView_->setFrame(appkit::Rect{{0, 0}, frame.size});
}

void JRMeetingAlertViewController::showMeetingAlert(bool isPreMeeting, const std::string& title,
                                                    const std::string& startTime,
                                                    const std::string& voiceCommandPrompt) {
  placeOnMainScreen();
  if (alertView_) {
    alertView_->setTexts(isPreMeeting, title, startTime, voiceCommandPrompt);
    alertView_->setNeedsDisplay();
  }
  window()->orderFront();
}

void JRMeetingAlertViewController::updateAutoStartRemainingMinutes(int32_t minutes) {
  if (alertView_) alertView_->setAutoStartRemainingMinutes(minutes);
}

void JRMeetingAlertViewController::hideMeetingAlert() {
  close();
  if (alertView_) {
    alertView_->cleanup();
    alertView_->removeFromSuperview();
  }
  alertView_.reset();
}

void JRMeetingAlertViewController::relayoutForScreenChange() {
  close();
  placeOnMainScreen();
  if (alertView_) alertView_->setNeedsDisplay();
  window()->orderFront();
}

void JRMeetingAlertViewController::refreshUI() {
  if (alertView_) alertView_->setNeedsDisplay();
}

// ---- The helper ----

JRMeetingAlertHelper::JRMeetingAlertHelper(JMRoomScreensHost& host) : host_(host) {}

JRMeetingAlertHelper::~JRMeetingAlertHelper() { hideMeetingAlert(); }

void JRMeetingAlertHelper::askMeetingListToShow() {
  JMRoomMainVideoController* main = host_.mainVideoController();
  if (main && main->meetingListViewController()) main->meetingListViewController()->wantsToShow(true);
}

bool JRMeetingAlertHelper::handleUpcomingMeetingAlert(int32_t phase, const std::string& meetingTitle,
                                                      const std::string& startTime,
                                                      const std::string& voiceCommandPrompt) {
  LOG_INFO_LINE << "[JRMeetingAlertHelper handleUpcomingMeetingAlert], phase = " << phase;
  if (takeRequest(phase, meetingTitle, startTime)) voiceCommandPrompt_ = voiceCommandPrompt;
  askMeetingListToShow();
  return true;
}

bool JRMeetingAlertHelper::handleAutoStartMeetingAlert(int32_t phase, const std::string& meetingTitle,
                                                       const std::string& startTime,
                                                       int32_t autoStartRemainingMinutes) {
  LOG_INFO_LINE << "[JRMeetingAlertHelper handleAutoStartMeetingAlert], phase = " << phase;
  if (phase == MEETING_ALERT_PHASE_CLOSE && !shouldShowMeetingAlert_) return true;
  // The voice-command prompt stays as it was.
  if (takeRequest(phase, meetingTitle, startTime)) autoStartRemainingMinutes_ = autoStartRemainingMinutes;
  askMeetingListToShow();
  return true;
}

bool JRMeetingAlertHelper::takeRequest(int32_t phase, const std::string& meetingTitle, const std::string& startTime) {
  shouldShowMeetingAlert_ = phase != MEETING_ALERT_PHASE_CLOSE;
  if (!shouldShowMeetingAlert_) {
    clearData();
    return false;
  }
  isPreMeeting_ = phase == MEETING_ALERT_PHASE_PRE_MEETING;
  meetingTitle_ = meetingTitle;
  startTime_ = startTime;
  // The next show builds the window again with the new data.
  isAlertShowing_ = false;
  room::JRUsageEventCenter::shareInstance()->transpondMeetingAlertEvent(meetingTitle, startTime, false);
  return true;
}

bool JRMeetingAlertHelper::updateAutoStartRemainingMinutes(int32_t minutes) {
  if (minutes == autoStartRemainingMinutes_) return false;
  autoStartRemainingMinutes_ = minutes;
  if (!isAlertShowing_ || !alertViewController_) return false;
  alertViewController_->updateAutoStartRemainingMinutes(minutes);
  alertViewController_->refreshUI();
  return true;
}

void JRMeetingAlertHelper::showMeetingAlert() {
  if (isAlertShowing_) {
    LOG_INFO_LINE << "[JRMeetingAlertHelper showMeetingAlert] already showing";
    return;
  }
  hideMeetingAlert();
  alertViewController_ = std::make_unique<JRMeetingAlertViewController>(host_);
  alertViewController_->showMeetingAlert(isPreMeeting_, meetingTitle_.value_or(""), startTime_.value_or(""),
                                         voiceCommandPrompt_.value_or(""));
  alertViewController_->updateAutoStartRemainingMinutes(autoStartRemainingMinutes_);
  isAlertShowing_ = true;
}

void JRMeetingAlertHelper::hideMeetingAlert() {
  if (alertViewController_) alertViewController_->hideMeetingAlert();
  alertViewController_.reset();
  isAlertShowing_ = false;
}

void JRMeetingAlertHelper::relayoutForScreenChange() {
  if (!isAlertShowing_ || !alertViewController_) {
    LOG_INFO_LINE << "[JRMeetingAlertHelper relayoutForScreenChange] no alert view is showing";
    return;
  }
  alertViewController_->relayoutForScreenChange();
}

void JRMeetingAlertHelper::onControllerDisconnected() {
  shouldShowMeetingAlert_ = false;
  hideMeetingAlert();
  clearData();
}

void JRMeetingAlertHelper::onMainScreenButtonsVisibilityChanged() {
  if (alertViewController_) alertViewController_->refreshUI();
}

void JRMeetingAlertHelper::clearData() {
  meetingTitle_.reset();
  startTime_.reset();
  voiceCommandPrompt_.reset();
}

void JRMeetingAlertHelper::cleanup() {
  hideMeetingAlert();
  clearData();
}
