#include "room/screens/alerts/meeting_alert.h"

#include "platform/appkit/canvas.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "room/core/util/pt_util_helper.h"
#include "room/screens/room_util_helper.h"
#include "room/screens/screen_texts.h"
#include "room/screens/screens_host.h"
#include "room/screens/television/main_video_controller.h"
#include "room/screens/television/meeting_list_view_controller.h"
#include "room/usage/usage_event_center.h"

namespace {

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
      textAttributesTitle_(alertStyle(appkit::Font::system(60, 0.23), appkit::Color::whiteColor(), 85)),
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
  // The main television's visible buttons stay reachable through holes in the layer.
  if (JMRoomMainVideoController* main = host_.mainVideoController()) {
    if (!main->isExitViroDizazareHidden()) canvas.clearRect(main->frameOfExitButton());
    if (!main->isSignOutViroDizazareHidden()) canvas.clearRect(main->frameOfSignOutButton());
  }
  const double width = b.width() - 640;
  if (!startTime_.empty()) {
    canvas.drawText(appkit::AttributedText(startTime_, textAttributesTime_),
                    appkit::Rect::make(b.x() + 320, b.y() + 699, width, 59));
  }
  if (!meetingTitle_.empty()) {
    canvas.drawText(appkit::AttributedText(meetingTitle_, textAttributesTitle_),
                    appkit::Rect::make(b.x() + 320, b.y() + 458, width, 170), true);
  }
  if (const std::string prompt = autoStartPrompt(); !prompt.empty()) {
    canvas.drawText(appkit::AttributedText(prompt, textAttributesAutoStartPrompt_),
                    appkit::Rect::make(b.x() + 320, b.y() + 500, width, 59));
  }
  if (!voiceCommandPrompt_.empty()) {
    if (voiceCommandImage_.isValid()) {
      const auto size = voiceCommandImage_.size();
      canvas.drawImage(voiceCommandImage_,
                       appkit::Rect::make((b.width() - size.width) * 0.5, b.y() + 160, size.width, size.height));
    }
    canvas.drawText(appkit::AttributedText(voiceCommandPrompt_, textAttributesVoicePrompt_),
                    appkit::Rect::make(b.x() + 320, b.y() + 64, width, 59));
  }
}

// ---- The window ----

JRMeetingAlertViewController::JRMeetingAlertViewController(JMRoomScreensHost& host)
    : host_(host), alertView_(std::make_unique<JRMeetingAlertView>(host)) {}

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
