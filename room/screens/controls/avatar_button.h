#pragma once

#include <string>

#include "platform/appkit/controls.h"
#include "platform/appkit/menu.h"

// The account button of the desktop-style main window: the signed-in account's picture, its user
// name and a one-line account state ("Connecting...", "Pro Account" or "Free Account"), with a
// drop-down arrow; pressing it opens the button's menu right there. The user name is read at each
// drawing (the utility object's getPTUserName).
class JMPTAvatarImageButton : public appkit::Button {
 public:
  explicit JMPTAvatarImageButton(std::string name, appkit::Rect frame = {});
  ~JMPTAvatarImageButton() override;

  // The account's picture (the default avatar when the path gives none), then the state line and the
  // width.
  void updateButtonWithImage(const std::string& path);
  void updateProfileTitle();
  // The account line: "Pro Account" or "Free Account" once the web service answers, else
  // "Connecting...".
  static std::string profileTitle();
  // Width = the name's width + 60, within 160 to 320 points; nothing without a name.
  void updateAvatarButtonSize();
  void setMenu(std::shared_ptr<appkit::Menu> menu) { menu_ = std::move(menu); }
  // Pressing opens the menu under the button (when it has one) and keeps the pressed look until the
  // mouse goes up or the menu closes.
  void mouseDown();
  void mouseUp();
  void menuDidClose();
  // A person's press and release of the button.
  bool mouseDown(const appkit::Point& local) override;
  void mouseUp(const appkit::Point& local, bool inside) override;
  const std::shared_ptr<appkit::Menu>& menu() const { return menu_; }
  bool isMousePressed() const { return mousePressed_; }
  bool isMenuOpen() const { return menuOpen_; }
  const std::string& infoText() const { return infoText_; }
  const appkit::Image& normalImage() const { return normalImage_; }
  const appkit::Image& pressedImage() const { return pressedImage_; }
  void cleanup();
  void draw(appkit::Canvas& canvas) override;

 private:
  std::string userName() const;

  appkit::Image normalImage_;
  appkit::Image pressedImage_;
  appkit::Image highlightBackground_;
  appkit::Image drowdownImage_;
  std::string infoText_;
  appkit::TextStyle nameAttributes_;
  appkit::TextStyle profileAttributes_;
  std::shared_ptr<appkit::Menu> menu_;
  bool mousePressed_ = false;
  bool menuOpen_ = false;
};

// A plain view painted in a light grey, a background in the shell's windows.
class JMPTMainBackgroundView : public appkit::View {
 public:
  using appkit::View::View;
  void draw(appkit::Canvas& canvas) override;
};
