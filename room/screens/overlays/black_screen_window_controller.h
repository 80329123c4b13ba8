#pragma once

#include <memory>
#include <optional>

#include "platform/appkit/screen.h"
#include "platform/appkit/window_controller.h"

// A black window over one whole display, which room operations put up outside operation hours. On a
// screen it fades in over 1 s; the headless layer shows it at once. While it is up the cursor hides
// until the mouse moves. It is put up only while the room's application is active. Every television
// window owns one for its display.
class JRBlackScreenWindowController : public appkit::WindowController {
 public:
  explicit JRBlackScreenWindowController(std::optional<appkit::Screen> screen);
  ~JRBlackScreenWindowController() override;

  void drawBlackScreenAtScreen(const std::optional<appkit::Screen>& screen);
  void dismissBlackScreen();
  void cleanup();

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;

 private:
  bool isBlackScreenShouldShow() const;

  std::optional<appkit::Screen> screen_;
};
