#pragma once

// The audio diagnostic test's window: a dimmed overlay over the main television screen that shows
// the stage of the test (the announcement with its countdown, the start, the progress and the result
// with the echo rating and, after a failure that restarts the computer, the restart countdown). The
// main screen's exit and sign-out buttons stay visible through it. The test object drives it.
//
//   JRAudioDiagTestWindowController window([&] { return &host; });
//   window.goToStart();         // shows the window on the main television screen
//   window.goToProgress(40);
//   window.goToResult(true, 4, false);
//   window.hideAllUI();
//
// Everything runs on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/controls.h"
#include "platform/appkit/graphics.h"
#include "platform/appkit/view.h"
#include "platform/appkit/window_controller.h"

namespace room {

class JRAudioTestsHost;

// Where the window finds the room's screens at the moment of each call: the host may come after the
// window's owner and go before it. An empty source, or one that answers null, means no screens.
using JRAudioTestsHostSource = std::function<JRAudioTestsHost*()>;

// The busy indicator: twelve fins around a circle that light up one after the other, one turn a
// second. The fins exist only while it runs.
class JRAudioDiagTestSpinner : public appkit::View {
 public:
  static constexpr int kFinCount = 12;
  struct Fin {
    appkit::Rect frame;    // before its rotation
    double rotation = 0;   // radians about its centre
    double beginTime = 0;  // seconds after the animation's start when its opacity cycle begins
  };

  explicit JRAudioDiagTestSpinner(std::string name, appkit::Rect frame = {});

  void startAnimation();
  void stopAnimation();
  bool isStopped() const { return stopped_; }
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool hides) { hidesWhenStopped_ = hides; }
  const appkit::Color& color() const { return color_; }
  // Takes effect at the next start.
  void setColor(const appkit::Color& color) { color_ = color; }
  double size() const { return size_; }
  const std::vector<Fin>& fins() const { return fins_; }
  // How often the fins were built and taken down.
  int animationsBuilt() const { return built_; }
  int animationsRemoved() const { return removed_; }

  void draw(appkit::Canvas& canvas) override;

 private:
  void setUp();
  appkit::Color color_ = appkit::Color::whiteColor();
  double size_ = 0;
  bool stopped_ = true;
  bool hidesWhenStopped_ = true;
  std::vector<Fin> fins_;
  int built_ = 0;
  int removed_ = 0;
};

// The progress bar: a rounded dark track and a rounded light bar of progress 0 to 100.
class JRAudioDiagTestProgressBar : public appkit::View {
 public:
  explicit JRAudioDiagTestProgressBar(std::string name, appkit::Rect frame = {});

  double progress() const { return progress_; }
  void setProgress(double progress);
  const appkit::Color& fillColor() const { return fillColor_; }
  void setFillColor(const appkit::Color& c) { fillColor_ = c; }
  const appkit::Color& bkColor() const { return bkColor_; }
  void setBkColor(const appkit::Color& c) { bkColor_ = c; }

  void draw(appkit::Canvas& canvas) override;

 private:
  double progress_ = 0;
  appkit::Color fillColor_ = appkit::Color::whiteColor().withAlpha(0.8);
  appkit::Color bkColor_ = appkit::Color::white(0.25, 0.8);
};

// The overlay: 90 % black with holes where the main screen's visible buttons are.
class JRAudioDiagTestWindowView : public appkit::View {
 public:
  explicit JRAudioDiagTestWindowView(JRAudioTestsHostSource host);
  void draw(appkit::Canvas& canvas) override;

 private:
  JRAudioTestsHostSource host_;
};

class JRAudioDiagTestWindowController : public appkit::WindowController {
 public:
  // Result title colours.
  static appkit::Color defaultTitleColor() { return appkit::Color::rgb(0.57, 0.9, 0.78, 1.0); }
  static appkit::Color orangeTitleColor() { return appkit::Color::rgb(1.0, 0.45, 0.18, 1.0); }
  static appkit::Color redTitleColor() { return appkit::Color::rgb(1.0, 0.4, 0.4, 1.0); }

  explicit JRAudioDiagTestWindowController(JRAudioTestsHostSource host);
  ~JRAudioDiagTestWindowController() override;

  void resetAllUI();
  void hideAllUI();
  void cleanup();
  void refreshUI();
  void relayoutForScreenChange() { refreshUI(); }
  void goToSchedule();
  void goToUpdateScheduleCountdown(int32_t seconds);
  void goToStart();
  void goToProgress(int32_t percentage);
  void goToResult(bool determined, int32_t aecLevel, bool restart);
  void goToUpdateResultCountdown(int32_t seconds);
  void cleanLoginButtonStateInAlert();
  // Visible: loaded, shown and not closed.
  bool isShowing() const;

  // The window's parts, for the test object and for tests.
  appkit::View& schedulingView() { return schedulingView_; }
  appkit::TextField& schedulingHeader() { return schedulingHeader_; }
  JRAudioDiagTestSpinner& schedulingSpinner() { return schedulingSpinner_; }
  appkit::View& startingView() { return startingView_; }
  appkit::TextField& startingHeader() { return startingHeader_; }
  JRAudioDiagTestSpinner& startingSpinner() { return startingSpinner_; }
  appkit::View& runningView() { return runningView_; }
  appkit::TextField& runningHeader() { return runningHeader_; }
  JRAudioDiagTestProgressBar& runningProgressBar() { return runningProgressBar_; }
  appkit::TextField& runningInfo() { return runningInfo_; }
  appkit::View& resultView() { return resultView_; }
  appkit::TextField& resultHeader() { return resultHeader_; }
  appkit::TextField& resultTitle() { return resultTitle_; }
  appkit::TextField& resultMessage() { return resultMessage_; }
  appkit::TextField& footer() { return footer_; }
  // The texts last read aloud.
  const std::vector<std::string>& spokenTexts() const { return spoken_; }

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  void layout(const appkit::Size& size);
  void scaleFonts(double k);
  void speak(const std::string& text);
  JRAudioTestsHost* host() const { return host_ ? host_() : nullptr; }

  JRAudioTestsHostSource host_;
  JRAudioDiagTestWindowView content_;
  appkit::View schedulingView_{"schedulingView"};
  appkit::TextField schedulingHeader_{"schedulingHeader"};
  JRAudioDiagTestSpinner schedulingSpinner_{"schedulingSpinner", appkit::Rect::make(0, 0, 64, 64)};
  appkit::View startingView_{"startingView"};
  appkit::TextField startingHeader_{"startingHeader"};
  JRAudioDiagTestSpinner startingSpinner_{"startingSpinner", appkit::Rect::make(0, 0, 64, 64)};
  appkit::View runningView_{"runningView"};
  appkit::TextField runningHeader_{"runningHeader"};
  JRAudioDiagTestProgressBar runningProgressBar_{"runningProgressBar", appkit::Rect::make(0, 0, 600, 10)};
  appkit::TextField runningInfo_{"runningInfo"};
  appkit::View resultView_{"resultView"};
  appkit::TextField resultHeader_{"resultHeader"};
  appkit::TextField resultTitle_{"resultTitle"};
  appkit::TextField resultMessage_{"resultMessage"};
  appkit::TextField footer_{"footer"};
  std::vector<std::string> spoken_;
};

}  // namespace room
