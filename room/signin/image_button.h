#pragma once

// Two of the family of drawn buttons (room/screens/controls/drawn_buttons.h, which lists them with
// the others) that the sign-in pages use; they live here, below the room screens, because the
// sign-in pages they serve are built before the screens that host them:
// - JRImageButton: the back arrow with a blue title, the room picker's BACK button;
// - JPSingleImageButton: a one-picture button with an optional title, the Google page's sign-in
//   button (and the idle view's close button and the shell's sign-in buttons).

#include <cstdint>
#include <optional>
#include <string>

#include "platform/appkit/controls.h"

// A back arrow (the "backButton" picture) and a 28-point blue title 12 points to its right; it sizes
// itself to that: arrow + 12 + title, never wider than it is allowed. Coordinates grow upwards.
class JRImageButton : public appkit::Button {
 public:
  // The cursor its owners give it: the pointing hand, over the whole button.
  static constexpr const char* kPointingHandCursor = "pointingHandCursor";
  // The room between the arrow and the title.
  static constexpr double kTitleGap = 12;

  explicit JRImageButton(std::string name, appkit::Rect frame = {});
  // The given width, or less: the arrow, 12 points and the title; the given height.
  appkit::Size calcButtonSize(appkit::Size size) const;
  // The cursor shown over the button (one cursor rectangle over its bounds); none: the platform's.
  void setCursor(std::optional<std::string> cursor) { cursor_ = std::move(cursor); }
  const std::optional<std::string>& cursor() const { return cursor_; }
  const appkit::TextStyle& titleAttributes() const { return titleAttributes_; }
  void draw(appkit::Canvas& canvas) override;

 private:
  appkit::TextStyle titleAttributes_;
  std::optional<std::string> cursor_;
};

// A one-picture button with an optional title: the picture of the state on show (disabled, pressed,
// normal) stretched over the bounds or at its own size at the left, vertically centred; the title
// 12 points grey 0.2 (or the font colour given), or 10 points white with a shadow over a dark
// background, centred on the picture or from a left padding onwards.
class JPSingleImageButton : public appkit::Button {
 public:
  explicit JPSingleImageButton(std::string name, appkit::Rect frame = {});
  void awakeFromNib() { prepareAttributes(); }

  void setNormalImage(appkit::Image image) { normalImage_ = std::move(image); }
  void setHighlightImage(appkit::Image image) { highlightImage_ = std::move(image); }
  void setDisabledImage(appkit::Image image) { disabledImage_ = std::move(image); }
  const appkit::Image& normalImage() const { return normalImage_; }
  const appkit::Image& highlightImage() const { return highlightImage_; }
  void setPaddingLeft(int32_t padding) { paddingLeft_ = padding; }
  int32_t paddingLeft() const { return paddingLeft_; }
  void setStretchImage(bool stretch) { stretchImage_ = stretch; }
  bool stretchImage() const { return stretchImage_; }
  void setIsDarkBackground(bool dark) { isDarkBackground_ = dark; }
  bool isDarkBackground() const { return isDarkBackground_; }
  void setFontColor(std::optional<appkit::Color> color);
  const appkit::TextStyle& attributes() const { return attributes_; }
  const appkit::TextStyle& attributesForDarkBackground() const { return attributesForDarkBackground_; }
  virtual void cleanUp();
  void draw(appkit::Canvas& canvas) override;

 protected:
  // The picture of the state on show.
  const appkit::Image& imageForState() const;
  const appkit::TextStyle& titleAttributes() const {
    return isDarkBackground_ ? attributesForDarkBackground_ : attributes_;
  }

 private:
  void prepareAttributes();

  appkit::Image normalImage_;
  appkit::Image highlightImage_;
  appkit::Image disabledImage_;
  appkit::TextStyle attributes_;
  appkit::TextStyle attributesForDarkBackground_;
  int32_t paddingLeft_ = 0;
  bool stretchImage_ = false;
  bool isDarkBackground_ = false;
  std::optional<appkit::Color> fontColor_;
};
