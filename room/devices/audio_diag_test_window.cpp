/*
 * Draws the audio test's overlay and switches it between four groups of views, one for each stage.
 * The schedule and start stages first place and show the window through refreshUI; the progress
 * and result stages only change its contents, so they count on one of the earlier stages having
 * shown it. resetAllUI is the common ground: it hides every group and stops both spinners, and a
 * stage then uncovers its own group. The room's screens are looked up through the host source on
 * each call, and without them the window closes or the step that needs them is skipped.
 */
#include "room/devices/audio_diag_test_window.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/appkit/canvas.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/core/util/pt_util_helper.h"
#include "room/devices/audio_tests_host.h"

namespace room {

namespace {

// An empty default selects the lookup without a fallback text, which is how most of the result
// titles are fetched.
std::string text(const std::string& key, const std::string& defaultText = "") {
  return defaultText.empty() ? JPBundleHelper::sharedInstance()->localizedString(key)
                             : JPBundleHelper::sharedInstance()->localizedString(key, defaultText);
}

// The text with its one "%d" replaced by n.
std::string withNumber(const std::string& format, int32_t n) {
  // The number is put in by plain replacement, not by a printf call, so a translation that lacks
  // "%d" passes through unchanged and other percent signs do no harm. "Audio test starting in %d
  // seconds" with 12 gives "Audio test starting in 12 seconds".
  std::string out = format;
  if (const auto at = out.find("%d"); at != std::string::npos) out.replace(at, 2, std::to_string(n));
  return out;
}

appkit::TextStyle style(double size, double weight = 0) {
  appkit::TextStyle s;
  s.font = appkit::Font::system(size, weight);
  s.color = appkit::Color::whiteColor();
  s.alignment = appkit::TextAlignment::Center;
  return s;
}

}  // namespace

// ---- Spinner ----

JRAudioDiagTestSpinner::JRAudioDiagTestSpinner(std::string name, appkit::Rect frame) : View(std::move(name), frame) {
  setUp();
}

// The fins' measurements come from size_, which is read from the frame only here, at construction;
// their centre is taken from the bounds at each start.
void JRAudioDiagTestSpinner::setUp() {
  color_ = appkit::Color::whiteColor();
  size_ = std::min(frame().width(), frame().height());
  setHidden(true);
  stopped_ = true;
  hidesWhenStopped_ = true;
}

void JRAudioDiagTestSpinner::startAnimation() {
  // A spinner that already runs keeps its fins, so built_ counts real starts only.
  if (!stopped_) return;
  setHidden(false);
  stopped_ = false;
  fins_.clear();
  const double s = size_;
  const double cx = bounds().width() / 2;
  const double cy = bounds().height() / 2;
  for (int i = 0; i < kFinCount; ++i) {
    // Fins stand 30 degrees apart. The pi / 6 is written for twelve fins, while beginTime and the
    // opacity in draw follow kFinCount, so a new count needs a new angle here too.
    const double a = i * std::numbers::pi / 6;
    Fin fin;
    // Each fin is centred on a circle of radius 3s/8 - 3, and s/8 and 3 are half its width and
    // height, which lead from its centre to its origin. With s = 64 the radius is 21 and a fin is
    // 16 by 6: fin 0 starts at (cx - 8, cy + 18) and fin 3 at (cx + 13, cy - 3).
    fin.frame = appkit::Rect::make(cx + std::sin(a) * (3 * s / 8 - 3) - s / 8, cy + std::cos(a) * (3 * s / 8 - 3) - 3,
                                   s / 4, 6);
    // Turns the fin's long side along the radius: fin 0 by -90 degrees, fin 3 by -180.
    fin.rotation = -std::numbers::pi / 2 - a;
    fin.beginTime = i * (1.0 / kFinCount);
    fins_.push_back(fin);
  }
  ++built_;
  setNeedsDisplay();
}

void JRAudioDiagTestSpinner::stopAnimation() {
  // resetAllUI stops both spinners at nearly every change of stage; this check keeps removed_ from
  // counting those that were not running.
  if (stopped_) return;
  if (hidesWhenStopped_) setHidden(true);
  stopped_ = true;
  fins_.clear();
  ++removed_;
  setNeedsDisplay();
}

void JRAudioDiagTestSpinner::draw(appkit::Canvas& canvas) {
  // A still picture of the turning fins: the first lit, the others fading behind it.
  for (size_t i = 0; i < fins_.size(); ++i) {
    // Fin 0 gets 1.0, fin 3 gets 0.75 and fin 11 about 0.08. The value multiplies the colour's own
    // alpha, so a translucent colour stays translucent.
    const double opacity = 1.0 - static_cast<double>(i) / kFinCount;
    canvas.fillPath(appkit::Path::roundedRect(fins_[i].frame, 3), color_.withAlpha(color_.alpha * opacity));
  }
}

// ---- Progress bar ----

JRAudioDiagTestProgressBar::JRAudioDiagTestProgressBar(std::string name, appkit::Rect frame)
    : View(std::move(name), frame) {}

void JRAudioDiagTestProgressBar::setProgress(double progress) {
  // The clamp keeps the bar inside its track, since draw turns the value straight into a width.
  progress_ = std::clamp(progress, 0.0, 100.0);
  setNeedsDisplay();
}

void JRAudioDiagTestProgressBar::draw(appkit::Canvas& canvas) {
  const appkit::Rect b = bounds();
  // The radius is half the track's height, which makes its ends half circles: a bar 10 high has a
  // track 8 high and a radius of 4.
  const double r = b.height() * 0.5 - 1;
  const double lineWidth = 0.1;
  const appkit::Rect track = appkit::Rect::make(b.x() + 1, b.y() + 1, b.width() - 2, b.height() - 2);
  const appkit::Path trackPath = appkit::Path::roundedRect(track, r);
  canvas.fillPath(trackPath, bkColor_);
  canvas.strokePath(trackPath, bkColor_, lineWidth);
  const double inset = 1 + lineWidth;
  // The progress is a share of the full width, and the inset then comes off both ends. For a width
  // of 600 and progress 50 that is 300 - 2.2 = 297.8; at progress 0 it is -2.2, which leaves no
  // bar to draw, hence the early return.
  const double width = progress_ * b.width() / 100;
  const appkit::Rect bar = appkit::Rect::make(b.x() + inset, b.y() + inset, width - 2 * inset, b.height() - 2 * inset);
  if (bar.isEmpty()) return;
  const appkit::Path barPath = appkit::Path::roundedRect(bar, r - lineWidth);
  canvas.fillPath(barPath, fillColor_);
  canvas.strokePath(barPath, fillColor_, lineWidth);
}

// ---- Overlay ----

JRAudioDiagTestWindowView::JRAudioDiagTestWindowView(JRAudioTestsHostSource host)
    : View("audioDiagTestView"), host_(std::move(host)) {}

void JRAudioDiagTestWindowView::draw(appkit::Canvas& canvas) {
  canvas.fillRect(bounds(), appkit::Color::black().withAlpha(static_cast<double>(0.9f)));
  JRAudioTestsHost* host = host_ ? host_() : nullptr;
  if (!host) return;
  // Drawing has a side effect on the main screen: its buttons change to their alert look, and
  // cleanLoginButtonStateInAlert has to undo this when the overlay goes. It comes before the
  // frames are asked for, so the holes are cut for the buttons as they are after the change.
  host->updateLoginButton(true);
  if (const auto exit = host->visibleExitButtonFrame()) canvas.clearRect(*exit);
  if (const auto signOut = host->visibleSignOutButtonFrame()) canvas.clearRect(*signOut);
}

// ---- Window controller ----

JRAudioDiagTestWindowController::JRAudioDiagTestWindowController(JRAudioTestsHostSource host)
    : host_(host), content_(std::move(host)) {
  // The views are members linked by pointer, so the tree owns nothing and the destructor has to
  // take it apart.
  for (appkit::View* group : {&schedulingView_, &startingView_, &runningView_, &resultView_}) {
    content_.addSubview(group);
  }
  schedulingView_.addSubview(&schedulingHeader_);
  schedulingView_.addSubview(&schedulingSpinner_);
  startingView_.addSubview(&startingHeader_);
  startingView_.addSubview(&startingSpinner_);
  runningView_.addSubview(&runningHeader_);
  runningView_.addSubview(&runningProgressBar_);
  runningView_.addSubview(&runningInfo_);
  resultView_.addSubview(&resultHeader_);
  resultView_.addSubview(&resultTitle_);
  resultView_.addSubview(&resultMessage_);
  // The footer hangs on the content view, not on a group, so it does not vanish with a stage; each
  // stage has to set its visibility and text.
  content_.addSubview(&footer_);
  // The sizes here and in scaleFonts are the same base sizes and must be changed together, because
  // every layout replaces these fonts.
  for (appkit::TextField* header : {&schedulingHeader_, &startingHeader_, &runningHeader_, &resultHeader_}) {
    header->setStyle(style(48, 0.3));
  }
  runningInfo_.setStyle(style(32));
  resultTitle_.setStyle(style(64, 0.3));
  resultMessage_.setStyle(style(32));
  footer_.setStyle(style(24));
  footer_.setTextColor(appkit::Color::white(0.7));
}

// The texts grow and shrink with the boxes they sit in, so a line fits its box on every display;
// their colours stay as they are.
void JRAudioDiagTestWindowController::scaleFonts(double k) {
  // Only the font is set, because style() carries white and would wipe out the result title's
  // colour and the footer's grey.
  for (appkit::TextField* header : {&schedulingHeader_, &startingHeader_, &runningHeader_, &resultHeader_}) {
    header->setFont(appkit::Font::system(48 * k, 0.3));
  }
  runningInfo_.setFont(appkit::Font::system(32 * k, 0));
  resultTitle_.setFont(appkit::Font::system(64 * k, 0.3));
  resultMessage_.setFont(appkit::Font::system(32 * k, 0));
  footer_.setFont(appkit::Font::system(24 * k, 0));
}

JRAudioDiagTestWindowController::~JRAudioDiagTestWindowController() {
  // The views belong to this object; the window must let go of them first.
  close();
  // Members are destroyed in reverse order of declaration, so without this the groups and the
  // footer would go while still attached to content_.
  for (appkit::View* v :
       {&schedulingView_, &startingView_, &runningView_, &resultView_, static_cast<appkit::View*>(&footer_)}) {
    v->removeFromSuperview();
  }
  content_.removeFromSuperview();
}

std::unique_ptr<appkit::Window> JRAudioDiagTestWindowController::loadWindow() {
  // The empty frame is a placeholder; refreshUI sets the screen's frame before it orders the
  // window to the front.
  return std::make_unique<appkit::Window>("Audio test", appkit::Rect{});
}

void JRAudioDiagTestWindowController::windowDidLoad() {
  appkit::Window* w = window();
  w->setLevel(JPPTUtilHelper::sharedHelper()->getPasscodeLevel());
  // The window must be see-through, or the holes that the overlay clears over the buttons would
  // not show them.
  w->setOpaque(false);
  w->setBackgroundColor(appkit::Color::clear());
  w->contentView().addSubview(&content_);
  // The groups are not hidden when they are built, so this first reset keeps all four from showing
  // at once. It touches member views only and does not ask for the window that is just being
  // loaded.
  resetAllUI();
}

void JRAudioDiagTestWindowController::layout(const appkit::Size& size) {
  content_.setFrame(appkit::Rect{{0, 0}, size});
  // Laid out for a display 1080 points high and scaled to the screen.
  const double k = size.height > 0 ? size.height / 1080 : 1;
  const double w = size.width;
  const double groupHeight = 300 * k;
  const appkit::Rect group = appkit::Rect::make(0, (size.height - groupHeight) / 2, w, groupHeight);
  for (appkit::View* v : {&schedulingView_, &startingView_, &runningView_, &resultView_}) v->setFrame(group);
  // Lines are given in unscaled points within the group's 300, except the footer's, which is
  // relative to the whole content. Boxes shown together must not overlap: the result's lines take
  // 40 to 90, 110 to 190 and 200 to 260.
  const auto line = [&](double y, double h) { return appkit::Rect::make(0, y * k, w, h * k); };
  schedulingHeader_.setFrame(line(40, 70));
  schedulingSpinner_.setFrame(appkit::Rect::make((w - 64 * k) / 2, 150 * k, 64 * k, 64 * k));
  startingHeader_.setFrame(line(40, 70));
  startingSpinner_.setFrame(appkit::Rect::make((w - 64 * k) / 2, 150 * k, 64 * k, 64 * k));
  runningHeader_.setFrame(line(180, 70));
  runningProgressBar_.setFrame(appkit::Rect::make((w - 600 * k) / 2, 130 * k, 600 * k, 10 * k));
  runningInfo_.setFrame(line(60, 50));
  resultHeader_.setFrame(line(200, 60));
  resultTitle_.setFrame(line(110, 80));
  resultMessage_.setFrame(line(40, 50));
  footer_.setFrame(line(60, 40));
  scaleFonts(k);
}

void JRAudioDiagTestWindowController::resetAllUI() {
  schedulingView_.setHidden(true);
  schedulingSpinner_.stopAnimation();
  startingView_.setHidden(true);
  startingSpinner_.stopAnimation();
  runningView_.setHidden(true);
  runningProgressBar_.setProgress(0);
  resultView_.setHidden(true);
  footer_.setHidden(false);
  footer_.setText(text("AUDIO_DIAG_TEST_CANCEL", "Press \"Cancel\" on the controller to stop audio test"));
}

void JRAudioDiagTestWindowController::hideAllUI() {
  resetAllUI();
  close();
  // The overlay drew the main screen's buttons in their alert look; whatever hid it (a cancel, the
  // result's own end, a refused start), they go back to their normal look with it.
  cleanLoginButtonStateInAlert();
}

// Unlike hideAllUI, this leaves the look of the main screen's buttons alone.
void JRAudioDiagTestWindowController::cleanup() {
  resetAllUI();
  close();
}

bool JRAudioDiagTestWindowController::isShowing() const {
  auto* self = const_cast<JRAudioDiagTestWindowController*>(this);
  // The loaded check comes first, so that a mere question does not ask an unloaded controller for
  // its window.
  return isWindowLoaded() && self->window()->isVisible() && !self->window()->isClosed();
}

void JRAudioDiagTestWindowController::refreshUI() {
  JRAudioTestsHost* screens = host();
  const auto frame = screens ? screens->mainVideoScreenFrame() : std::nullopt;
  if (!frame) {
    LOG_INFO_LINE << "[JRAudioDiagTestWindowController refreshUI] no main video screen";
    close();
    return;
  }
  appkit::Window* w = window();
  // The frame and layout are set before the window comes forward, so it does not appear at an old
  // size. A call that finds a screen always shows the window, even one that was closed.
  w->setFrame(*frame);
  layout(frame->size);
  content_.setNeedsDisplay();
  w->orderFront();
}

void JRAudioDiagTestWindowController::speak(const std::string& words) {
  spoken_.push_back(words);
  JPPTUtilHelper::sharedHelper()->accessibilityReadString(words);
}

void JRAudioDiagTestWindowController::goToSchedule() {
  if (JRAudioTestsHost* screens = host()) screens->dismissScreenSaver();
  refreshUI();
  resetAllUI();
  schedulingView_.setHidden(false);
  // The header stays blank until goToUpdateScheduleCountdown brings a number. The spinner starts
  // after resetAllUI, which would otherwise stop it again.
  schedulingHeader_.setText("");
  schedulingSpinner_.startAnimation();
}

void JRAudioDiagTestWindowController::goToUpdateScheduleCountdown(int32_t seconds) {
  schedulingHeader_.setText(
      seconds >= 1 ? withNumber(text("AUDIO_DIAG_TEST_SCHEDULING", "Audio test starting in %d seconds"), seconds) : "");
}

void JRAudioDiagTestWindowController::goToStart() {
  if (JRAudioTestsHost* screens = host()) screens->dismissScreenSaver();
  refreshUI();
  resetAllUI();
  startingView_.setHidden(false);
  startingHeader_.setText(text("AUDIO_DIAG_TEST_STARTING", "Starting audio test ..."));
  startingSpinner_.startAnimation();
  // The words are read back from the header, so the spoken text is the localized one on screen.
  speak(startingHeader_.text());
}

void JRAudioDiagTestWindowController::goToProgress(int32_t percentage) {
  if (JRAudioTestsHost* screens = host()) screens->dismissScreenSaver();
  const int32_t p = std::clamp(percentage, 0, 100);
  // Only the first step resets the window, so the bar moves without flicker.
  if (p == 0) resetAllUI();
  // A run has to begin with 0, as only that step hides the group of the stage before. A negative
  // percentage is clamped to 0 and resets as well.
  runningView_.setHidden(false);
  runningHeader_.setText(text("AUDIO_DIAG_TEST_RUNNING", "Running audio test ..."));
  runningProgressBar_.setProgress(p);
  runningInfo_.setText(std::to_string(p) + " %");
}

void JRAudioDiagTestWindowController::goToResult(bool determined, int32_t aecLevel, bool restart) {
  if (JRAudioTestsHost* screens = host()) screens->dismissScreenSaver();
  resetAllUI();
  resultView_.setHidden(false);
  resultHeader_.setText(text("AUDIO_DIAG_TEST_RESULT", "Audio Test Result"));
  // Fair, good and excellent set no colour of their own; without this line they would keep the
  // orange or red of an earlier result.
  resultTitle_.setTextColor(defaultTitleColor());
  bool failure = false;
  if (determined) {
    switch (aecLevel) {
      case 2:
        resultTitle_.setText(text("AUDIO_DIAG_TEST_RESULT_POOR"));
        resultTitle_.setTextColor(orangeTitleColor());
        break;
      case 3:
        resultTitle_.setText(text("AUDIO_DIAG_TEST_RESULT_FAIR"));
        break;
      case 4:
        resultTitle_.setText(text("AUDIO_DIAG_TEST_RESULT_GOOD"));
        break;
      case 5:
        resultTitle_.setText(text("AUDIO_DIAG_TEST_RESULT_EXCELLENT"));
        break;
      // Level 1 and everything outside 2 to 5 count as failures here, so a caller without a usable
      // level must pass determined = false. Level 2 is orange but no failure.
      default:
        resultTitle_.setText(text("AUDIO_DIAG_TEST_RESULT_FAIL"));
        resultTitle_.setTextColor(redTitleColor());
        failure = true;
        break;
    }
  } else {
    resultTitle_.setText(text("AUDIO_DIAG_TEST_RESULT_UNABLE_TO_DETERMINE"));
    resultTitle_.setTextColor(orangeTitleColor());
  }
  resultMessage_.setText("");
  // Takes back what resetAllUI did to the footer, so the cancel hint does not stay under a result.
  // For (true, 1, true) the footer is left unhidden; for (true, 2, true) it is hidden.
  footer_.setHidden(!(failure && restart));
  footer_.setText("");
  speak(resultHeader_.text() + " " + resultTitle_.text());
}

void JRAudioDiagTestWindowController::goToUpdateResultCountdown(int32_t seconds) {
  // The restart flag is not checked here, so only a caller that really counts down to a restart
  // may pass 1 or more. Zero and below blank the line.
  resultMessage_.setText(seconds >= 1 ? withNumber(text("AUDIO_DIAG_TEST_RESULT_FAIL_TO_REBOOT",
                                                        "System will automatically restart in %d seconds"),
                                                   seconds)
                                      : "");
}

void JRAudioDiagTestWindowController::cleanLoginButtonStateInAlert() {
  if (JRAudioTestsHost* screens = host()) screens->updateLoginButton(false);
}

}  // namespace room
