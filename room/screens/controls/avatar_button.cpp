/*
 * Draws the account button from a picture, a user name, a state line and an arrow that follows the
 * state line. updateButtonWithImage prepares the normal and pressed pictures, then refreshes the
 * state text and the width, and draw picks a picture by the pressed flag. The name is fetched anew
 * for each drawing and sizing, while the state text stays cached until updateProfileTitle runs.
 * cleanup empties the pictures, texts and styles.
 */
#include "room/screens/controls/avatar_button.h"

#include <algorithm>
#include <cmath>

#include "platform/appkit/canvas.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/screens/controls/drawn_buttons.h"
#include "room/screens/screen_texts.h"

namespace {

using room::screens::localized;

// Truncating in the middle keeps both the start and the end of a name that is too long for its
// line.
appkit::TextStyle accountStyle(appkit::Font font) {
  appkit::TextStyle style = room::screens::textStyle(std::move(font), appkit::Color::white(0.1),
                                                     appkit::TextAlignment::Left, appkit::LineBreak::TruncateMiddle);
  style.shadow = appkit::Shadow{appkit::Color::white(1.0, 0.5), {0, -2}, 2};
  return style;
}

}  // namespace

JMPTAvatarImageButton::JMPTAvatarImageButton(std::string name, appkit::Rect frame) : Button(std::move(name), frame) {
  setBordered(false);
  highlightBackground_ = appkit::Image::named("pt_avatar_image_hightlight_background");
  infoText_ = localized("PT_AVATAR_PROFILE_TITLE", "Connecting...");
  drowdownImage_ = appkit::Image::named("icon_avatar_profile_dropdown");
  appkit::Font nameFont = appkit::Font::named("Lucida Grande", 15);
  nameFont.bold = true;
  nameAttributes_ = accountStyle(nameFont);
  profileAttributes_ = accountStyle(appkit::Font::named("Lucida Grande", 13).plain());
}

JMPTAvatarImageButton::~JMPTAvatarImageButton() { cleanup(); }

std::string JMPTAvatarImageButton::userName() const {
  // A missing name becomes an empty string, on which draw leaves the name out and
  // updateAvatarButtonSize keeps the present width.
  return JPPTUtilHelper::sharedHelper()->getPTUserName().value_or("");
}

void JMPTAvatarImageButton::updateButtonWithImage(const std::string& path) {
  appkit::Image picture = appkit::Image::fromFile(path);
  normalImage_ = picture.isValid() ? picture : JPFriendAvatarImageView::defaultAvatarImage();
  if (normalImage_.isValid()) {
    // The pressed look: the picture with the highlight laid over it at half strength.
    const appkit::Image normal = normalImage_;
    const appkit::Image highlight = highlightBackground_;
    pressedImage_ = appkit::Image::drawn(normal.size(), [&](appkit::Canvas& canvas) {
      const appkit::Rect all{{0, 0}, normal.size()};
      canvas.drawImage(normal, all);
      canvas.drawImage(highlight, all, 0.5);
    });
  } else {
    // Dropping the old pressed picture keeps an earlier account's face from showing up on a press.
    pressedImage_ = {};
  }
  updateProfileTitle();
  updateAvatarButtonSize();
  setNeedsDisplay();
}

std::string JMPTAvatarImageButton::profileTitle() {
  auto* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  // A missing helper and a web service that can't be reached yet both end in the connecting text;
  // the paid state is asked for only once access is there.
  if (facade && facade->canAccessDovaWebservice()) {
    return JPPTUtilHelper::sharedHelper()->isCurrentPaidUser()
               ? localized("PT_AVATAR_PROFILE_TITLE_PRO", "Pro Account")
               : localized("PT_AVATAR_PROFILE_TITLE_FREE", "Free Account");
  }
  return localized("PT_AVATAR_PROFILE_TITLE_CONNECT", "Connecting...");
}

void JMPTAvatarImageButton::updateProfileTitle() {
  infoText_ = profileTitle();
  setNeedsDisplay();
}

void JMPTAvatarImageButton::updateAvatarButtonSize() {
  const std::string name = userName();
  if (name.empty()) return;
  // The 60 covers the 55 points left of the text in draw plus 5 on its right. A name 143.6 wide
  // gives 203, one 20 wide is raised to 160 and one 300 wide is held at 320.
  const double width = std::clamp(std::trunc(appkit::measureText(name, nameAttributes_).width + 60), 160.0, 320.0);
  setFrame(appkit::Rect::make(frame().x(), frame().y(), width, frame().height()));
}

void JMPTAvatarImageButton::mouseDown() {
  mousePressed_ = true;
  setNeedsDisplay();
  // The menu opens under the button; opening blocks until it closes, which the headless layer
  // leaves to menuDidClose.
  if (menu_) menuOpen_ = true;
}

void JMPTAvatarImageButton::mouseUp() {
  mousePressed_ = false;
  setNeedsDisplay();
}

bool JMPTAvatarImageButton::mouseDown(const appkit::Point& local) {
  Button::mouseDown(local);
  mouseDown();
  return true;
}

// The pressed look ends wherever the mouse is released; only the base button is told whether that
// was inside.
void JMPTAvatarImageButton::mouseUp(const appkit::Point& local, bool inside) {
  Button::mouseUp(local, inside);
  mouseUp();
}

// Closing the menu counts as a release, so the pressed look ends even if no mouse-up reaches the
// button.
void JMPTAvatarImageButton::menuDidClose() {
  menuOpen_ = false;
  mouseUp();
}

// May run twice, since the destructor calls it again after an explicit call; each step only resets
// a member.
void JMPTAvatarImageButton::cleanup() {
  menu_.reset();
  mousePressed_ = false;
  normalImage_ = pressedImage_ = highlightBackground_ = drowdownImage_ = {};
  infoText_.clear();
  nameAttributes_ = profileAttributes_ = {};
}

void JMPTAvatarImageButton::draw(appkit::Canvas& canvas) {
  const auto b = bounds();
  canvas.drawImage(mousePressed_ ? pressedImage_ : normalImage_, appkit::Rect::make(5, (b.height() - 40) / 2, 40, 40));
  const std::string name = userName();
  if (!name.empty()) {
    const appkit::AttributedText text(name, nameAttributes_);
    canvas.drawText(text, appkit::Rect::make(55, 6, b.width() - 55, appkit::measureText(text).height));
  }
  // Stays 0 without a state text, which puts the arrow at x = 56 if the button is wide enough.
  double stateWidth = 0;
  if (!infoText_.empty()) {
    const appkit::AttributedText text(infoText_, profileAttributes_);
    const appkit::Size size = appkit::measureText(text);
    stateWidth = size.width;
    canvas.drawText(text, appkit::Rect::make(55, b.height() - size.height - 6, b.width() - 50, size.height));
  }
  if (!drowdownImage_.isNull()) {
    const appkit::Size arrow = drowdownImage_.size();
    // The arrow sits one point after the state text but stops 5 points before the right edge. In a
    // button 160 wide with an arrow 12 wide, a text of 80.4 gives x = 136, while one of 100 would
    // give 156 and is held at 143.
    const double x = std::min(std::trunc(stateWidth + 55 + 1), std::trunc(b.width() - arrow.width - 5));
    canvas.drawImage(drowdownImage_, appkit::Rect::make(x, b.height() - arrow.height - 5, arrow.width, arrow.height));
  }
}

void JMPTMainBackgroundView::draw(appkit::Canvas& canvas) {
  canvas.fillRect(bounds(), appkit::Color::rgb255(249, 249, 249));
}
