#pragma once

#include <memory>

#include "platform/appkit/controls.h"
#include "platform/appkit/window_controller.h"

namespace room {
class JRShellHost;
}

// The About window: the product logo, the room software's version and the legal notice, centred over
// the conference window (else the main screen), at the popup level, hidden while the application is
// not active. Its title bar's close button and Escape close it. Main thread only.
class JPAboutWindowController final : public appkit::WindowController {
 public:
  explicit JPAboutWindowController(room::JRShellHost& host);
  ~JPAboutWindowController() override;

  void showAbout();
  void cleanUp() { close(); }

  appkit::ImageView& logoImage() { return logoImage_; }
  appkit::TextField& versionText() { return versionText_; }
  appkit::TextField& legalNoticeText() { return legalNoticeText_; }
  appkit::Button& closeButton() { return closeButton_; }

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  room::JRShellHost& host_;
  appkit::ImageView logoImage_;
  appkit::TextField versionText_;
  appkit::TextField legalNoticeText_;
  appkit::Button closeButton_;
};
