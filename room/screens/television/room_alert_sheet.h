#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/controls.h"
#include "platform/appkit/window_controller.h"

class JMRoomsLoginButton;

// A modal alert shown as a sheet over a window: a message, an informative text and buttons. The
// first button answers 1000, the second 1001, and so on; the sheet closes before its completion runs.
//
//   JMRoomAlertSheet sheet("This account cannot be used", "", {"Switch", "Exit"});
//   sheet.beginSheetModalForWindow(parent, [](int response) { ... });
class JMRoomAlertSheet : public appkit::WindowController {
 public:
  static constexpr int kFirstButtonReturn = 1000;

  JMRoomAlertSheet(std::string messageText, std::string informativeText, std::vector<std::string> buttonTitles);
  ~JMRoomAlertSheet() override;

  void beginSheetModalForWindow(appkit::Window* parent, std::function<void(int)> completion);
  // Ends the sheet with the button's response, as a click on it does.
  void performButton(size_t index);
  bool isShowing() const { return showing_; }
  const std::string& messageText() const { return messageText_; }
  JMRoomsLoginButton* button(size_t index) const { return index < buttons_.size() ? buttons_[index].get() : nullptr; }

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  std::string messageText_;
  std::string informativeText_;
  std::vector<std::string> titles_;
  appkit::Box panel_;
  appkit::TextField message_;
  appkit::TextField informative_;
  std::vector<std::unique_ptr<JMRoomsLoginButton>> buttons_;
  std::function<void(int)> completion_;
  bool showing_ = false;
};
