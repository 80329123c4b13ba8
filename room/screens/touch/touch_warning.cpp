/*
 * Turns a failure code into a localized message and shows it in a dimming overlay with an OK
 * button. A code passes through messageForErrorCode to showMeetingErrorViewWithString, which fills
 * the failure view and asks the window controller to show the overlay. OK takes the way back
 * through hideMeetingErrorView. The failure view is built on first use and reused until cleanUp,
 * which also cuts the pointers between the overlay, the failure view and the window controller.
 */
#include "room/screens/touch/touch_warning.h"

#include "platform/appkit/image.h"
#include "platform/commonkit/logging.h"
#include "room/screens/screen_texts.h"
#include "room/screens/touch/touch_window_controller.h"

using room::screens::fillFirst;
using room::screens::localized;

namespace {

constexpr double kWarningWidth = 800;
constexpr double kWarningHeight = 480;
// The white area under the title band.
const appkit::Rect kContentFrame = appkit::Rect::make(100, 60, 600, 300);

// The failure codes that have a message of their own without a number in it.
struct PlainMessage {
  int32_t code;
  const char* key;
};
// Searched from the top after codes 1, 9 and 10 have been dealt with, so an entry for one of those
// would never be reached. Two codes may share a text, as 23 and 65 do.
constexpr PlainMessage kPlainMessages[] = {
    {3, "CONF_FAIL_MMR_ERR"},
    {6, "CONF_FAIL_MEETING_OVER"},
    {8, "CONF_FAIL_MEETING_NOT_EXIST"},
    {11, "CONF_FAIL_NO_MMR"},
    {12, "CONF_FAIL_MEETING_LOCKED"},
    {13, "CONF_FAIL_IN_ANOTHER_MEETING"},
    {14, "CONF_FAIL_HOST_IN_ANOTHER_MEETING"},
    {19, "CONF_FAIL_REGISTERWEBINAR_FULL"},
    {20, "CONF_FAIL_REGISTERWEBINAR_HOSTREGISTER"},
    {21, "CONF_FAIL_REGISTERWEBINAR_PANELISTREGISTER"},
    {22, "CONF_FAIL_REGISTERWEBINAR_DENIED_EMAIL"},
    {23, "CONF_FAIL_REGISTERWEBINAR_ENFORCE_LOGIN"},
    {65, "CONF_FAIL_REGISTERWEBINAR_ENFORCE_LOGIN"},
    {27, "CONF_FAIL_VANITY_URL_NOT_EXIST"},
    {3027, "MX_ERROR_WEBINAR_HOST_SHOULD_NOT_REIGISTER"},
    {104203, "RESULT_SDK_CERTIFICATE_CHANGED_OF_ALL_JC_PING"},
};

appkit::TextStyle warningTextStyle(double size, const appkit::Color& color) {
  return room::screens::textStyle(appkit::Font::system(size).plain(), color, appkit::TextAlignment::Center);
}

}  // namespace

// ---- Failure view ----

JMRoomPTMeetingErrorViewController::JMRoomPTMeetingErrorViewController()
    : view_("JMRoomPTMeetingErrorView", kContentFrame),
      logoImageView_("Warning icon", appkit::Rect::make(20, 200, 64, 64)),
      titleTextField_("Failure title", appkit::Rect::make(100, 220, 480, 40)),
      contentTextField_("Failure message", appkit::Rect::make(20, 100, 560, 100)),
      okButton_("OK", appkit::Rect::make(220, 20, 160, 60)) {
  logoImageView_.setImage(appkit::Image::named("warningIcon"));
  view_.addSubview(&logoImageView_);
  titleTextField_.setStyle(warningTextStyle(24, appkit::Color::black()));
  titleTextField_.setText(localized("JMROOM_PT_FAILURE_TITLE"));
  view_.addSubview(&titleTextField_);
  // Messages hold numbers from the engine; they are drawn as plain text.
  contentTextField_.setStyle(warningTextStyle(18, appkit::Color::black()));
  view_.addSubview(&contentTextField_);
  okButton_.setNormalBkImage(appkit::Image::named("jovobox_joinmeeting_enter"));
  okButton_.setPressedBkImage(appkit::Image::named("jovobox_joinmeeting_enter_pressed"));
  okButton_.setTitle(localized("JMROOM_PT_OK"));
  // The action holds a plain pointer to this controller, which is why cleanUp clears it.
  okButton_.setAction([this](appkit::Button&) { onOKButtonClicked(); });
  view_.addSubview(&okButton_);
}

// Empty text keeps what the field already shows.
void JMRoomPTMeetingErrorViewController::setContentString(const std::string& text) {
  if (!text.empty()) contentTextField_.setText(text);
}

// After cleanUp there is no manager left, and a click does nothing.
void JMRoomPTMeetingErrorViewController::onOKButtonClicked() {
  if (warningMgr_) warningMgr_->hideMeetingErrorView();
}

void JMRoomPTMeetingErrorViewController::cleanUp() {
  warningMgr_ = nullptr;
  okButton_.setAction(nullptr);
}

// ---- Overlay ----

JMPTWarningViewController::JMPTWarningViewController()
    : view_("JMPTWarningView", appkit::Rect::make(0, 0, kWarningWidth, kWarningHeight)),
      titleBgView_("Failure title band", appkit::Rect::make(100, 360, 600, 60)),
      titleTextField_("Failure band title", appkit::Rect::make(10, 10, 580, 40)),
      contentView_("Failure content", kContentFrame) {
  // Half-transparent black over the full 800 by 480 dims whatever lies beneath the box.
  view_.setBackgroundColor(appkit::Color::black().withAlpha(0.5));
  // The band starts at y 360, exactly where kContentFrame ends (60 + 300), and has the same x and
  // width, so the two look like one box. Move or resize them together.
  titleBgView_.setBackgroundColor(appkit::Color::rgb255(42, 76, 140));
  titleTextField_.setStyle(warningTextStyle(22, appkit::Color::whiteColor()));
  titleTextField_.setText(localized("JMROOM_PT_FAILURE_TITLE"));
  titleBgView_.addSubview(&titleTextField_);
  contentView_.setBackgroundColor(appkit::Color::whiteColor());
  view_.addSubview(&titleBgView_);
  // The content area starts out empty; the failure view is put into it when the first message is
  // shown.
  view_.addSubview(&contentView_);
}

JMPTWarningViewController::~JMPTWarningViewController() = default;

// Gives no value when nothing should be shown, otherwise a finished text. Code 1 with errNo 0
// gives the plain network text, and with errNo 5003 the text that carries 5003. Code 9 puts
// maxCount into its text. Code 7, which has no entry, falls through to the general text with 7 in
// it.
std::optional<std::string> JMPTWarningViewController::messageForErrorCode(int32_t code, int32_t maxCount,
                                                                          int32_t errNo) {
  // Checked before the general text at the end, which would otherwise report this code as an
  // unknown failure.
  if (code == 10) return std::nullopt;
  if (code == 1) {
    return errNo != 0 ? fillFirst(localized("CONF_FAIL_NETWORK_ERRID"), errNo) : localized("CONF_FAIL_NETWORK_ERR");
  }
  if (code == 9) return fillFirst(localized("CONF_FAIL_CONF_USER_FULL"), maxCount);
  for (const PlainMessage& entry : kPlainMessages) {
    if (entry.code == code) return localized(entry.key);
  }
  return fillFirst(localized("CONF_FAIL_EXCEPTION"), code);
}

void JMPTWarningViewController::showWithErrorCode(int32_t code, int32_t maxCount, int32_t errNo) {
  LOG_INFO_LINE << "[JMPTWarningViewController showWithErrorCode], code = " << code << ", maxCount = " << maxCount
                << ", errNo = " << errNo;
  // Without a message the overlay is left as it is: it isn't opened, and one already open isn't
  // closed.
  if (std::optional<std::string> message = messageForErrorCode(code, maxCount, errNo)) {
    showMeetingErrorViewWithString(*message);
  }
}

void JMPTWarningViewController::showMeetingErrorViewWithString(const std::string& text) {
  // Later failures reuse this controller, so the link back to the overlay, which OK depends on, is
  // set just once.
  if (!meetingErrorViewController_) {
    meetingErrorViewController_ = std::make_unique<JMRoomPTMeetingErrorViewController>();
    meetingErrorViewController_->setWarningMgr(this);
  }
  appkit::View& failure = meetingErrorViewController_->view();
  contentView_.addSubview(&failure);
  // The view was created with kContentFrame, whose origin of (100, 60) is meant for the overlay.
  // Inside contentView_, which already sits there, that offset would apply twice, so the view
  // takes its parent's bounds instead.
  failure.setFrame(contentView_.bounds());
  meetingErrorViewController_->setContentString(text);
  // The window is asked last, once the message is in place. With no window controller the view is
  // still prepared, but no window is asked to show it.
  if (windowController_) windowController_->showWarningView();
}

// The failure view is only detached, not destroyed. This call can come from the OK button's own
// action, and destroying the controller here would destroy the button while its callback is still
// running.
void JMPTWarningViewController::hideMeetingErrorView() {
  LOG_INFO_LINE << "[JMPTWarningViewController hideMeetingErrorView]";
  if (meetingErrorViewController_) meetingErrorViewController_->view().removeFromSuperview();
  if (windowController_) windowController_->hideWarningView();
}

void JMPTWarningViewController::showJBHViewWithInfo(const platform::Dictionary& userInfo) {
  LOG_INFO_LINE << "[JMPTWarningViewController showJBHViewWithInfo], entries = " << userInfo.size();
}

void JMPTWarningViewController::hideJBHView() { LOG_INFO_LINE << "[JMPTWarningViewController hideJBHView]"; }

void JMPTWarningViewController::showPasswordView() { LOG_INFO_LINE << "[JMPTWarningViewController showPasswordView]"; }

void JMPTWarningViewController::hidePasswordView() { LOG_INFO_LINE << "[JMPTWarningViewController hidePasswordView]"; }

// Asks the window to hide the overlay even when no failure view was ever built.
void JMPTWarningViewController::hideAllViews() {
  hideMeetingErrorView();
  hideJBHView();
  hidePasswordView();
}

// The order matters: the window link goes first, then the failure view's own links, and the view
// leaves contentView_ before reset destroys it, so the view tree keeps no pointer to a destroyed
// view. A second call finds nothing left to release.
void JMPTWarningViewController::cleanUp() {
  LOG_INFO_LINE << "[JMPTWarningViewController cleanUp]";
  windowController_ = nullptr;
  if (meetingErrorViewController_) {
    meetingErrorViewController_->cleanUp();
    meetingErrorViewController_->view().removeFromSuperview();
    meetingErrorViewController_.reset();
  }
}
