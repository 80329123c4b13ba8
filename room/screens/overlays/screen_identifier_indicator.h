#pragma once

#include <cstdint>
#include <memory>

#include "platform/appkit/view.h"
#include "platform/appkit/window_controller.h"

// The content of the screen identifier: a dark background with the display's number in large type,
// or the background alone.
class JRScreenIdIndicatorView : public appkit::View {
 public:
  static constexpr double kNumberPointSize = 700;

  JRScreenIdIndicatorView();
  void showIndicatorNumber(int32_t number);
  void justShowBackground() { showIndicatorNumber(-1); }
  int32_t number() const { return number_; }
  void draw(appkit::Canvas& canvas) override;

 private:
  int32_t number_ = -1;
};

// A full-screen overlay with a display's number (or only its background) while the screen order is
// being calibrated from a paired controller. Opaque, at level 106.
class JRScreenIdentifierIndicator : public appkit::WindowController {
 public:
  JRScreenIdentifierIndicator();
  ~JRScreenIdentifierIndicator() override;

  void showIndicatorNumber(int32_t number, const appkit::Rect& frame, int32_t nsScreenIndex);
  void justShowWindowFrame(const appkit::Rect& frame, int32_t nsScreenIndex);
  void cleanup() { close(); }
  int32_t screenIndex() const { return screenIndex_; }
  JRScreenIdIndicatorView* indicatorView() const { return view_.get(); }

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  void showAt(const appkit::Rect& frame, int32_t nsScreenIndex);

  std::unique_ptr<JRScreenIdIndicatorView> view_;
  int32_t screenIndex_ = 0;
};
