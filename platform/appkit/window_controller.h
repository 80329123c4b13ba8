#pragma once

#include <memory>

namespace appkit {

class Window;

// Owns one window, made on first use: window() builds it through loadWindow() and then calls
// windowDidLoad(), so a controller can exist without its window until something needs it. The
// window is closed and goes away with the controller.
class WindowController {
 public:
  WindowController();
  virtual ~WindowController();
  WindowController(const WindowController&) = delete;
  WindowController& operator=(const WindowController&) = delete;

  // The window, built on first use.
  Window* window();
  bool isWindowLoaded() const { return window_ != nullptr; }
  // Builds the window when needed and orders it front.
  virtual void showWindow();
  // Closes the window when it was built.
  virtual void close();

 protected:
  virtual std::unique_ptr<Window> loadWindow() = 0;
  virtual void windowDidLoad() {}

 private:
  std::unique_ptr<Window> window_;
};

}  // namespace appkit
