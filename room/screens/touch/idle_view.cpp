/*
 * Draws the touch window's idle page and turns its buttons into calls on an idle processor. The
 * processor drives the page through the helper, which forwards the show calls to the view
 * controller; the controller sets texts, button and background and keeps the number of the meeting
 * to start. A press travels back from the controller through the helper to the touch window and
 * the processor. After the helper's cleanup the show calls do nothing.
 */
#include "room/screens/touch/idle_view.h"

#include "platform/appkit/canvas.h"
#include "platform/appkit/image.h"
#include "platform/commonkit/logging.h"
#include "room/screens/screen_texts.h"
#include "room/screens/touch/touch_host.h"

namespace {

// Cuts a text at its tail when it is too wide for the field, since a topic can have any length.
appkit::TextStyle centred(double size) {
  return room::screens::textStyle(appkit::Font::system(size).plain(), appkit::Color::whiteColor(),
                                  appkit::TextAlignment::Center, appkit::LineBreak::TruncateTail);
}

}  // namespace

// ---- Background ----

void JMRoomIdleMainView::draw(appkit::Canvas& canvas) {
  View::draw(canvas);
  const appkit::Rect b = bounds();
  const double w = b.width(), h = b.height();
  const bool busy = isInMeeingPeriod_;
  // On a page 480 high the bands meet without a gap: 425 to 480 here, 420 to 425 for the thin
  // stripe and 0 to 420 for the body. The close button, at 425 to 475, lies within this one.
  canvas.fillRect(appkit::Rect::make(b.x(), h - 55, w, 55),
                  busy ? appkit::Color::rgb255(250, 99, 41) : appkit::Color::rgb255(23, 146, 42));
  canvas.fillRect(appkit::Rect::make(b.x(), h - 60, w, 5),
                  busy ? appkit::Color::rgb255(252, 177, 148) : appkit::Color::rgb255(139, 200, 148));
  canvas.fillRect(appkit::Rect::make(b.x(), 0, w, h - 60),
                  busy ? appkit::Color::rgb255(251, 125, 72) : appkit::Color::rgb255(44, 156, 61));
}

// ---- Page ----

JMRoomIdleViewController::JMRoomIdleViewController(JMRoomIdleHelper& owner)
    : owner_(owner),
      view_("JMRoomIdleMainView", appkit::Rect::make(0, 0, 800, 480)),
      meetingTopic_("Meeting topic", appkit::Rect::make(40, 300, 720, 50)),
      meetingTime_("Meeting time", appkit::Rect::make(40, 250, 720, 40)),
      noMeetingPrompt_("No meeting prompt", appkit::Rect::make(40, 250, 720, 60)),
      meetNowButton_("Start meeting", appkit::Rect::make(280, 80, 240, 100)),
      closeButton_("Close idle page", appkit::Rect::make(740, 425, 50, 50)) {
  // Topics come from calendars: drawn as plain text.
  meetingTopic_.setStyle(centred(32));
  meetingTime_.setStyle(centred(22));
  // The prompt and the time both start at (40, 250), so no show method leaves the two visible
  // together.
  noMeetingPrompt_.setStyle(centred(28));
  noMeetingPrompt_.setText(room::screens::localized("JMROOM_IDLE_NO_MEETINGS_TODAY"));
  for (appkit::View* field : {static_cast<appkit::View*>(&meetingTopic_), static_cast<appkit::View*>(&meetingTime_),
                              static_cast<appkit::View*>(&noMeetingPrompt_)}) {
    view_.addSubview(field);
  }
  meetNowButton_.setNormalBkImage(appkit::Image::named("jovobox_meetnow_start_bkground"));
  meetNowButton_.setPressedBkImage(appkit::Image::named("jovobox_meetnow_start_bkground_pressed"));
  meetNowButton_.setTitle(room::screens::localized("JMROOM_PT_MEET_NOW"));
  meetNowButton_.setAction([this](appkit::Button&) { onStartCurrentMeeting(); });
  view_.addSubview(&meetNowButton_);
  // The page is built in code and no nib wakes this button, so the call is made by hand.
  closeButton_.awakeFromNib();
  closeButton_.setNormalImage(appkit::Image::named("jovobox_idle_exit"));
  closeButton_.setHighlightImage(appkit::Image::named("jovobox_idle_exit"));
  closeButton_.setAction([this](appkit::Button&) { onExitWaiting(); });
  view_.addSubview(&closeButton_);
}

void JMRoomIdleViewController::showNoMeetingsToday() {
  meetingTopic_.setHidden(true);
  meetingTime_.setHidden(true);
  meetNowButton_.setHidden(true);
  noMeetingPrompt_.setHidden(false);
  view_.updateRoomStatus(false);
  // With no number kept, onStartCurrentMeeting returns at once and the page stays.
  impactMeetingNumber_.clear();
}

// Serves both meeting states: `upcoming` true clears the period flag and gives the green page,
// false sets it and gives the orange one. A null topic or time keeps the field's visibility as
// well as its text, so after showNoMeetingsToday that field stays hidden.
void JMRoomIdleViewController::showMeeting(const std::string* topic, const std::string* time,
                                           const std::string& meetingNumber, bool upcoming) {
  if (topic) {
    meetingTopic_.setText(*topic);
    meetingTopic_.setHidden(false);
  }
  if (time) {
    meetingTime_.setText(*time);
    meetingTime_.setHidden(false);
  }
  updateStartmeetingButton(upcoming);
  meetNowButton_.setHidden(false);
  noMeetingPrompt_.setHidden(true);
  view_.updateRoomStatus(!upcoming);
  impactMeetingNumber_ = meetingNumber;
}

void JMRoomIdleViewController::showUpcomingMeeting(const std::string* topic, const std::string* time,
                                                   const std::string& meetingNumber) {
  showMeeting(topic, time, meetingNumber, true);
}

void JMRoomIdleViewController::showInProgressMeeting(const std::string* topic, const std::string* time,
                                                     const std::string& meetingNumber) {
  showMeeting(topic, time, meetingNumber, false);
}

// Swaps the normal picture only; the pressed one set in the constructor serves both states.
void JMRoomIdleViewController::updateStartmeetingButton(bool upcoming) {
  meetNowButton_.setNormalBkImage(
      appkit::Image::named(upcoming ? "jovobox_idle_upcomming_start" : "jovobox_meetnow_start_bkground"));
  meetNowButton_.setNeedsDisplay();
}

void JMRoomIdleViewController::onStartCurrentMeeting() {
  if (impactMeetingNumber_.empty()) return;
  // The number is copied: leaving the page may clear it.
  const std::string number = impactMeetingNumber_;
  // One press reaches the processor twice, in this order: onBackFromIdle once the page has left
  // the window, then startMetingNumber.
  owner_.detachIdleView();
  owner_.onExitIdleView();
  owner_.onStartImpactMeeting(number);
}

void JMRoomIdleViewController::onExitWaiting() {
  owner_.detachIdleView();
  owner_.onExitIdleView();
}

void JMRoomIdleViewController::cleanup() { impactMeetingNumber_.clear(); }

// ---- Owner ----

JMRoomIdleHelper::JMRoomIdleHelper(JMTouchWindowHost* host)
    : host_(host), idleViewController_(std::make_unique<JMRoomIdleViewController>(*this)) {}

JMRoomIdleHelper::~JMRoomIdleHelper() = default;

// The processor is not owned and must stay alive until it is replaced, set to null or dropped by
// cleanup. It is handed the helper as its UI, not the controller, so its show calls find a live
// object even after the page is destroyed.
void JMRoomIdleHelper::setIdleAdapter(JMRoomIdleProcessSinkProtocol* processor) {
  idleProcessor_ = processor;
  if (processor) processor->setIdleUI(this);
}

// The view is a member of the controller, so the pointer holds only until cleanup.
appkit::View* JMRoomIdleHelper::getIdleView() { return idleViewController_ ? &idleViewController_->view() : nullptr; }

void JMRoomIdleHelper::showNoMeetingsToday() {
  if (idleViewController_) idleViewController_->showNoMeetingsToday();
}

void JMRoomIdleHelper::showUpcomingMeeting(const std::string* topic, const std::string* time,
                                           const std::string& meetingNumber) {
  if (idleViewController_) idleViewController_->showUpcomingMeeting(topic, time, meetingNumber);
}

void JMRoomIdleHelper::showInProgressMeeting(const std::string* topic, const std::string* time,
                                             const std::string& meetingNumber) {
  if (idleViewController_) idleViewController_->showInProgressMeeting(topic, time, meetingNumber);
}

void JMRoomIdleHelper::onStartImpactMeeting(const std::string& meetingNumber) {
  LOG_INFO_LINE << "[JMRoomIdleHelper onStartImpactMeeting], meetingNumber = " << meetingNumber;
  if (idleProcessor_) idleProcessor_->startMetingNumber(meetingNumber);
}

void JMRoomIdleHelper::onExitIdleView() {
  LOG_INFO_LINE << "[JMRoomIdleHelper onExitIdleView]";
  if (idleProcessor_) idleProcessor_->onBackFromIdle();
}

void JMRoomIdleHelper::detachIdleView() {
  if (host_) host_->detachIdleView();
}

void JMRoomIdleHelper::cleanup() {
  LOG_INFO_LINE << "[JMRoomIdleHelper cleanup]";
  if (idleViewController_) {
    idleViewController_->cleanup();
    // Must come before the reset, which destroys the view while its superview could still refer to
    // it.
    idleViewController_->view().removeFromSuperview();
    idleViewController_.reset();
  }
  idleProcessor_ = nullptr;
}
