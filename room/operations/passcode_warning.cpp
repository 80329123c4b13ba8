#include "room/operations/passcode_warning.h"

#include <algorithm>
#include <chrono>

#include "platform/appkit/canvas.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/delayed_calls.h"
#include "platform/foundation/utf8.h"
#include "room/core/util/pt_util_helper.h"
#include "room/operations/operations_host.h"
#include "room/operations/stored_back_off.h"
#include "room/screens/room_util_helper.h"
#include "room/screens/screen_texts.h"

namespace {

#define PASSCODE_LOG(op) LOG_INFO_LINE << "[JMPPasscodeWarning " op "]"

using appkit::Color;
using appkit::Rect;

// The prompt from top to bottom: the title, the passcode field, the error line (two lines of its
// text), and the Cancel and OK buttons along the bottom edge. Window coordinates grow upwards, so
// each row is placed by its distance from the top edge.
constexpr double kWidth = JMPPasscodeWarning::kWidth;
constexpr double kHeight = JMPPasscodeWarning::kHeight;
constexpr double kMargin = 20;
constexpr double kTitleTop = kMargin;
constexpr double kTitleHeight = 26;
constexpr double kFieldTop = kTitleTop + kTitleHeight + 12;
constexpr double kFieldHeight = 30;
constexpr double kFieldMargin = 40;
constexpr double kErrorTop = kFieldTop + kFieldHeight + 6;
constexpr double kErrorHeight = 34;
constexpr double kButtonWidth = 110;
constexpr double kButtonHeight = 32;
constexpr double kButtonGap = 12;
static_assert(kErrorTop + kErrorHeight + 12 <= kHeight - kMargin - kButtonHeight, "the error line clears the buttons");

// A row `height` high whose upper edge stands `top` below the window's.
Rect row(double x, double top, double width, double height) {
  return Rect::make(x, kHeight - top - height, width, height);
}

// The wrong entries in a row and the end of the wait they earned, kept in the room's settings so that
// starting the room again does not start the count again. More wrong entries than kMostAttemptsKept
// are counted as that many: the wait is at its longest long before.
constexpr int32_t kMostAttemptsKept = 1000;

const room::operations::StoredBackOff& keptBackOff() {
  static const room::operations::StoredBackOff kept("PasscodeWrongAttempts", "PasscodeBackOffEnd", "JMPPasscodeWarning",
                                                    "wrong entries", kMostAttemptsKept,
                                                    std::chrono::seconds(JMPPasscodeWarning::kMaxBackOffSeconds));
  return kept;
}

const Color kFieldFrame = Color::white(0.62);
const Color kFieldFocus = Color::rgb255(45, 108, 223);

// Compares without stopping at the first difference, so the time taken tells nothing of how much
// of an entry was right.
bool sameText(std::string_view a, std::string_view b) {
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  const size_t n = std::max(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    diff |= static_cast<unsigned char>(x ^ y);
  }
  return diff == 0;
}

}  // namespace

JMPSecureTextField::JMPSecureTextField(std::string name) : appkit::TextField(std::move(name)) {
  setEditable(true);
  // The edited value lives only in the field; the plain copy of it lasts the one call.
  setEditor([this](const appkit::TextEdit& edit) { setStringValue(edit.appliedTo(value_.view())); });
}

void JMPSecureTextField::setStringValue(const std::string& value) {
  value_ = Kit::CSensitiveString(value);
  // One bullet per character.
  const size_t characters = platform::utf8CharacterCount(value);
  std::string bullets;
  for (size_t i = 0; i < characters; ++i) bullets += "\u2022";
  setText(std::move(bullets));
}

void JMPSecureTextField::draw(appkit::Canvas& canvas) {
  const Rect b = bounds();
  const bool takesKeys = window() && window()->firstResponder() == this;
  const double line = takesKeys ? 2 : 1;
  const appkit::Path box = appkit::Path::roundedRect(b.insetBy(line / 2, line / 2), kCornerRadius);
  canvas.fillPath(box, Color::whiteColor());
  canvas.strokePath(box, takesKeys ? kFieldFocus : kFieldFrame, line);
  const appkit::AttributedText bullets = attributedText();
  if (bullets.empty()) return;
  const double height = std::min(appkit::measureText(bullets).height, b.height());
  canvas.drawText(bullets, Rect::make(kTextInset, (b.height() - height) / 2, b.width() - 2 * kTextInset, height));
}

void JMPPasscodeErrorLine::draw(appkit::Canvas& canvas) {
  const appkit::AttributedText line = attributedText();
  if (line.empty()) return;
  canvas.drawText(line, bounds().insetBy(kHorizontalInset, 0), true);
}

JMPPasscodeWarning::JMPPasscodeWarning(room::operations::JROperationsHost& host)
    : host_(host),
      title_("title"),
      passcode_("passcode"),
      errorInfo_("errorInfo"),
      okBtn_("okBtn"),
      cancelBtn_("cancelBtn") {
  PASSCODE_LOG("init");
  restoreBackOff();
}

// What the settings hold is read safely (see StoredBackOff): a wait never lasts longer than the longest
// one.
void JMPPasscodeWarning::restoreBackOff() {
  const room::operations::StoredBackOff::Kept kept = keptBackOff().restore();
  wrongAttempts_ = kept.count;
  if (kept.wait.count() <= 0) return;
  LOG_INFO_LINE << "[JMPPasscodeWarning] backing off from before the start, wrongAttempts = " << wrongAttempts_
                << ", milliseconds = " << kept.wait.count();
  holdOff(kept.wait);
}

void JMPPasscodeWarning::storeAttempts() { keptBackOff().storeCount(wrongAttempts_); }

JMPPasscodeWarning::~JMPPasscodeWarning() { platform::DelayedCalls::shared().cancelPrevious(this); }

std::unique_ptr<appkit::Window> JMPPasscodeWarning::loadWindow() {
  return std::make_unique<appkit::Window>("Passcode", appkit::Rect::make(0, 0, kWidth, kHeight));
}

void JMPPasscodeWarning::windowDidLoad() {
  PASSCODE_LOG("windowDidLoad");
  using room::screens::localized;
  using room::screens::textStyle;
  appkit::Window* w = window();
  w->setLevel(JPPTUtilHelper::sharedHelper()->getPasscodeLevel());
  w->setBackgroundColor(appkit::Color::whiteColor());
  title_.setStyle(textStyle(appkit::Font::boldSystem(18), Color::black(), appkit::TextAlignment::Center,
                            appkit::LineBreak::TruncateTail));
  title_.setText(localized("PASSCODE_WARNING_TITLE"));
  title_.setFrame(row(kMargin, kTitleTop, kWidth - 2 * kMargin, kTitleHeight));
  passcode_.setStyle(textStyle(appkit::Font::system(16), Color::black(), appkit::TextAlignment::Natural,
                               appkit::LineBreak::TruncateHead));
  passcode_.setFrame(row(kFieldMargin, kFieldTop, kWidth - 2 * kFieldMargin, kFieldHeight));
  // Return in the field confirms, as the OK button does.
  passcode_.setAction([this](appkit::TextField&) { onApply(); });
  errorInfo_.setStyle(textStyle(appkit::Font::system(13), Color::rgb(0.85, 0.1, 0.1), appkit::TextAlignment::Center,
                                appkit::LineBreak::WordWrap));
  errorInfo_.setFrame(row(kMargin, kErrorTop, kWidth - 2 * kMargin, kErrorHeight));
  errorInfo_.setText("");
  errorInfo_.setHidden(true);
  // OK is the default button, at the lower right corner; Cancel stands to its left.
  const double buttonTop = kHeight - kMargin - kButtonHeight;
  okBtn_.setTitle(localized("OK"));
  okBtn_.setFrame(row(kWidth - kMargin - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight));
  okBtn_.setBezelColor(kFieldFocus);
  okBtn_.setTitleColor(Color::whiteColor());
  okBtn_.setAction([this](appkit::Button&) { onApply(); });
  cancelBtn_.setTitle(localized("CANCEL"));
  cancelBtn_.setFrame(row(kWidth - kMargin - 2 * kButtonWidth - kButtonGap, buttonTop, kButtonWidth, kButtonHeight));
  cancelBtn_.setAction([this](appkit::Button&) { onCancel(); });
  for (appkit::View* v : std::initializer_list<appkit::View*>{&title_, &passcode_, &errorInfo_, &cancelBtn_, &okBtn_})
    w->contentView().addSubview(v);
}

void JMPPasscodeWarning::showTerminateAppWarning() {
  PASSCODE_LOG("showTerminateAppWarning");
  open(1);
}

void JMPPasscodeWarning::showSignOutWarning() {
  PASSCODE_LOG("showSignOutWarning");
  open(2);
}

void JMPPasscodeWarning::open(int32_t type) {
  warningType_ = type;
  showWindow();
  passcode_.setStringValue("");
}

// In the middle of the main television, or of the first screen without one.
void JMPPasscodeWarning::showWindow() {
  PASSCODE_LOG("showWindow:");
  appkit::Window* w = window();
  std::optional<appkit::Screen> screen = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen();
  if (!screen && !appkit::Screen::screens().empty()) screen = appkit::Screen::screens().front();
  if (screen) {
    const appkit::Rect s = screen->frame();
    const appkit::Rect f = w->frame();
    w->setFrame(appkit::Rect::make(s.x() + (s.width() - f.width()) / 2, s.y() + (s.height() - f.height()) / 2,
                                   f.width(), f.height()));
  }
  appkit::WindowController::showWindow();
  // Brought forward as the key window with the passcode field taking the keys, so the passcode can
  // be typed at once.
  w->makeKeyAndOrderFront();
  w->makeFirstResponder(&passcode_);
}

void JMPPasscodeWarning::closeWarningWindow() {
  PASSCODE_LOG("closeWarningWindow");
  close();
}

void JMPPasscodeWarning::cleanup() {
  PASSCODE_LOG("cleanup");
  platform::DelayedCalls::shared().cancelPrevious(this);
  close();
}

bool JMPPasscodeWarning::isWarningWindowOpen() const {
  return isWindowLoaded() && const_cast<JMPPasscodeWarning*>(this)->window()->isVisible();
}

void JMPPasscodeWarning::onApply() {
  PASSCODE_LOG("onApply:");
  if (backingOff_) {
    // The button is off meanwhile; a confirmation that still comes is refused.
    LOG_INFO_LINE << "[JMPPasscodeWarning onApply:] refused while backing off, wrongAttempts = " << wrongAttempts_;
    return;
  }
  hideErrorInfo();
  if (warningType_ == 2) {
    responseSigningOut();
  } else if (warningType_ == 1) {
    responseExitingApp();
  }
}

void JMPPasscodeWarning::onCancel() {
  PASSCODE_LOG("onCancel:");
  hideErrorInfo();
  close();
}

bool JMPPasscodeWarning::passesCheck() {
  const std::optional<Kit::CSensitiveString> expected = host_.roomPasscode();
  if (!expected || expected->empty()) return true;
  if (sameText(expected->view(), passcode_.stringValue().view())) {
    wrongAttempts_ = 0;
    storeAttempts();
    return true;
  }
  wrongAttempts_ = std::min(wrongAttempts_ + 1, kMostAttemptsKept);
  storeAttempts();
  LOG_INFO_LINE << "[JMPPasscodeWarning onApply:] wrong passcode ******, wrongAttempts = " << wrongAttempts_;
  if (wrongAttempts_ >= kFreeAttempts) {
    startBackOff();
    showErrorInfo("PASSCODE_WAIT_MESSAGE");
  } else {
    showErrorInfo("PASSCODE_ERROR_MESSAGE");
  }
  return false;
}

void JMPPasscodeWarning::startBackOff() {
  const int32_t doublings = std::min(wrongAttempts_ - kFreeAttempts, 16);
  const int64_t seconds = std::min(kFirstBackOffSeconds << doublings, kMaxBackOffSeconds);
  LOG_INFO_LINE << "[JMPPasscodeWarning startBackOff] seconds = " << seconds;
  keptBackOff().storeWait(std::chrono::seconds(seconds));
  holdOff(std::chrono::seconds(seconds));
}

void JMPPasscodeWarning::holdOff(std::chrono::milliseconds wait) {
  backingOff_ = true;
  okBtn_.setEnabled(false);
  auto& calls = platform::DelayedCalls::shared();
  calls.cancelPrevious(this, "endBackOff");
  calls.perform(this, "endBackOff", wait, [this] {
    backingOff_ = false;
    okBtn_.setEnabled(true);
    // OK acts again, so the prompt no longer asks the person to wait: it reads as it did before the
    // wrong entries.
    hideErrorInfo();
  });
}

void JMPPasscodeWarning::responseExitingApp() {
  PASSCODE_LOG("responseExitingApp");
  if (!passesCheck()) return;
  host_.killRoomByDaemon();
  host_.cleanupAutomationAPI();
  host_.terminateApplication();
  close();
}

void JMPPasscodeWarning::responseSigningOut() {
  PASSCODE_LOG("responseSigningOut");
  if (!passesCheck()) return;
  host_.postSignOut();
  close();
}

void JMPPasscodeWarning::showErrorInfo(const std::string& key) {
  PASSCODE_LOG("showErrorInfo");
  const std::string text = room::screens::localized(key);
  errorInfo_.setText(text);
  errorInfo_.setHidden(false);
  host_.accessibilityReadString(text);
}

void JMPPasscodeWarning::hideErrorInfo() {
  PASSCODE_LOG("hideErrorInfo");
  errorInfo_.setText("");
  errorInfo_.setHidden(true);
}
