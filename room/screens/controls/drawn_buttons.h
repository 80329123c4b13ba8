#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/appkit/controls.h"
// The room picker's back arrow with its blue title, JRImageButton, and the one-picture button
// JPSingleImageButton (the Google sign-in button among others) are of the family too.
#include "room/signin/image_button.h"

// The room's custom-drawn buttons and one drawn image view. Each draws its own state: disabled when
// not enabled, pressed while highlighted, normal otherwise. Pictures are resource images by name; a
// missing one draws its placeholder. Every font is the named face (the system font of that size
// where the face is missing), neither bold nor italic. Coordinates grow upwards.

// Three-part coloured and tab-shaped buttons (the shell login window's join and host buttons).
class JPImageButton : public appkit::Button {
 public:
  explicit JPImageButton(std::string name, appkit::Rect frame = {});
  // The set-up when the button comes out of its interface file.
  void awakeFromNib();

  int32_t imageButtonType() const { return imageButtonType_; }
  // Loads the picture set of the type (0 to 9); the same value reloads nothing, an unknown one keeps
  // the pictures.
  void setImageButtonType(int32_t type);
  void setFontColor(std::optional<appkit::Color> color);
  void setWithExtraArrow(bool arrow) { withExtraArrow_ = arrow; }
  const appkit::TextStyle& attributes() const { return attributes_; }
  // The three pictures of the state on show: disabled, pressed or normal.
  std::array<appkit::Image, 3> imagesForState() const;
  void cleanUp();
  void draw(appkit::Canvas& canvas) override;

 private:
  void resetImageButtonType();
  void prepareAttributes();

  int32_t imageButtonType_ = -1;
  std::array<appkit::Image, 3> normal_;
  std::array<appkit::Image, 3> pressed_;
  std::array<appkit::Image, 3> disabled_;
  std::optional<appkit::Color> fontColor_;
  appkit::TextStyle attributes_;
  bool withExtraArrow_ = false;
};

// The picture above the title (the shell main window's hangout, share, join and schedule buttons).
class JPPTImageButton : public JPSingleImageButton {
 public:
  using JPSingleImageButton::JPSingleImageButton;
  void cleanUp() override {}
  void draw(appkit::Canvas& canvas) override;
};

// The picture left of the title (the shell main window's settings button).
class JMPTLeftImageButton : public JPSingleImageButton {
 public:
  using JPSingleImageButton::JPSingleImageButton;
  void draw(appkit::Canvas& canvas) override;
};

// The picture centred 6 points below the top and the title on a line 8 points above the bottom (the
// shell navigator's settings button).
class JMPTMainSettingsButton : public JPSingleImageButton {
 public:
  using JPSingleImageButton::JPSingleImageButton;
  void draw(appkit::Canvas& canvas) override;
};

// The main television's back button: a platform button configured with a title and the back arrow.
class JRTabSwitchButton : public appkit::Button {
 public:
  explicit JRTabSwitchButton(std::string name, appkit::Rect frame = {});
  // Titled, with the arrow pictures when withImage is set and both exist; then shown.
  void showTabSwitchButtonWithTitle(const std::string& title, bool withImage);
};

// A text link (switching the sign-in type on the sign-in pages).
class JMRoomLinkButton : public appkit::Button {
 public:
  // Made in code: underlined; from an interface file (awakeFromNib): not.
  explicit JMRoomLinkButton(std::string name, appkit::Rect frame = {});
  void awakeFromNib() { hasUnderLine_ = false; }
  bool hasUnderLine() const { return hasUnderLine_; }
  void setHasUnderLine(bool underline) { hasUnderLine_ = underline; }
  void setCursor(std::optional<std::string> cursor) { cursor_ = std::move(cursor); }
  const std::optional<std::string>& cursor() const { return cursor_; }
  appkit::TextStyle titleAttributes() const;
  void draw(appkit::Canvas& canvas) override;

 private:
  bool hasUnderLine_ = true;
  std::optional<std::string> cursor_;
};

// A digit key of the join-meeting keypad: a white key with a grey border, blue while pressed.
class JMRoomJoinMeetingButton : public appkit::Button {
 public:
  explicit JMRoomJoinMeetingButton(std::string name, appkit::Rect frame = {});
  virtual void cleanup() {}
  void draw(appkit::Canvas& canvas) override;

 protected:
  void drawKey(appkit::Canvas& canvas);
  appkit::TextStyle titleAttributes_;
};

// The delete key of the keypad: the key with the delete picture and no title.
class JMRoomJoinMeetingBackSpaceButton : public JMRoomJoinMeetingButton {
 public:
  explicit JMRoomJoinMeetingBackSpaceButton(std::string name, appkit::Rect frame = {});
  void awakeFromNib();
  void cleanup() override;
  void draw(appkit::Canvas& canvas) override;

 private:
  appkit::Image normalBkImage_;
  appkit::Image pressedBkImage_;
};

// A large command button on a background picture (meet now, join).
class JMRoomJoinMeetingCmdButton : public appkit::Button {
 public:
  explicit JMRoomJoinMeetingCmdButton(std::string name, appkit::Rect frame = {});
  void setNormalBkImage(appkit::Image image) { normalBkImage_ = std::move(image); }
  void setPressedBkImage(appkit::Image image) { pressedBkImage_ = std::move(image); }
  void cleanup();
  void draw(appkit::Canvas& canvas) override;

 private:
  appkit::TextStyle titleAttributes_;
  appkit::Image normalBkImage_;
  appkit::Image pressedBkImage_;
};

// An avatar button with hover marking and a drop-down menu.
class JPFriendAvatarButton : public appkit::Button {
 public:
  explicit JPFriendAvatarButton(std::string name, appkit::Rect frame = {});
  bool hovered() const { return hovered_; }
  // Redraws only when the value changes.
  void setHovered(bool hovered);
  void mouseEntered() { setHovered(true); }
  void mouseExited() { setHovered(false); }
  void cleanUp() {}
  void draw(appkit::Canvas& canvas) override;

 private:
  bool hovered_ = false;
};

// A framed avatar picture; the default avatar without one.
class JPFriendAvatarImageView : public appkit::ImageView {
 public:
  explicit JPFriendAvatarImageView(std::string name, appkit::Rect frame = {});
  void draw(appkit::Canvas& canvas) override;
  // The picture of the default avatar.
  static appkit::Image defaultAvatarImage();
};
