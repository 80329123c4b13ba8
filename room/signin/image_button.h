#pragma once

// JRImageButton: the back arrow with a blue title that the room picker uses as its BACK button. It
// belongs to the family of drawn buttons (room/screens/controls/drawn_buttons.h, which lists it with
// the others); it lives here, below the room screens, because the sign-in pages it serves are built
// before the screens that host them.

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
