/*
 * Draws the room's custom buttons and the framed avatar picture. Set-up methods and setters put
 * pictures and text styles into members; draw then picks among them by the button's state and
 * works out the rectangles from the bounds and the measured sizes. JRTabSwitchButton differs: it
 * configures the platform button and leaves the drawing to it. Some classes load their pictures in
 * awakeFromNib and not in the constructor, so that call has to come before the first drawing.
 */
#include "room/screens/controls/drawn_buttons.h"

#include <algorithm>
#include <cmath>

#include "platform/appkit/canvas.h"
#include "platform/jcommonui/product_build.h"
#include "room/screens/screen_texts.h"

namespace {

appkit::Font plainFont(const std::string& face, double size) { return appkit::Font::named(face, size).plain(); }

appkit::TextStyle titleStyle(const appkit::Font& font, const appkit::Color& color) {
  return room::screens::textStyle(font, color, appkit::TextAlignment::Natural);
}

appkit::Image named(const char* name) { return appkit::Image::named(name); }

// The order is the one draw hands to drawThreePartImage: one end, the middle, the other end.
std::array<appkit::Image, 3> triple(const char* a, const char* b, const char* c) {
  return {named(a), named(b), named(c)};
}

// Draws the title of a key: the rectangle ((W - tw) / 2, (H + th / 2) / 2, tw, th) given to the
// platform's plain draw-in-rectangle call names the text's baseline origin, so the text stands on
// that point (about a fifth of its line height lies below the baseline).
void drawKeyTitle(appkit::Canvas& canvas, const appkit::Rect& b, const std::string& title,
                  const appkit::TextStyle& style) {
  if (title.empty()) return;
  const appkit::AttributedText text(title, style);
  const appkit::Size size = appkit::measureText(text);
  // Taking off a fifth of the line height turns the baseline position into the lower edge of the
  // text box. A title 30 by 60 on a key 100 by 80 gets x = 35 and y = 55 - 12 = 43.
  canvas.drawText(
      text, appkit::Rect::make((b.width() - size.width) / 2, (b.height() + size.height / 2) / 2 - size.height * 0.2,
                               size.width, size.height));
}

}  // namespace

// ---- JPImageButton ----

JPImageButton::JPImageButton(std::string name, appkit::Rect frame) : Button(std::move(name), frame) {
  setBordered(false);
}

void JPImageButton::awakeFromNib() {
  // The general disabled set has to come first: type 3 replaces it in resetImageButtonType, and
  // the reverse order would overwrite that type's own pictures.
  disabled_ = triple("btn_disabled_01", "btn_disabled_02", "btn_disabled_03");
  resetImageButtonType();
  prepareAttributes();
}

void JPImageButton::setImageButtonType(int32_t type) {
  // The type starts at -1, so the first call with a type from 0 to 9 gets past this check and
  // loads its pictures.
  if (type == imageButtonType_) return;
  // The number is stored even when it is unknown; imageButtonType then reports it while the
  // earlier pictures stay on show.
  imageButtonType_ = type;
  resetImageButtonType();
  setNeedsDisplay();
}

// Collects the new sets in locals and assigns them at the end, so the early return for an unknown
// type leaves the members untouched.
void JPImageButton::resetImageButtonType() {
  std::array<appkit::Image, 3> normal;
  std::array<appkit::Image, 3> pressed;
  switch (imageButtonType_) {
    case 0:
      normal = triple("green_normal_01", "green_normal_02", "green_normal_03");
      pressed = triple("green_click_01", "green_click_02", "green_click_03");
      break;
    case 1:
      normal = triple("red_normal_01", "red_normal_02", "red_normal_03");
      pressed = triple("red_click_01", "red_click_02", "red_click_03");
      break;
    case 2:
      normal = triple("blue_normal_01", "blue_normal_02", "blue_normal_03");
      pressed = triple("blue_click_01", "blue_click_02", "blue_click_03");
      break;
    case 3:
      normal = triple("blue2_normal_left", "blue2_normal_middle", "blue2_normal_right");
      pressed = triple("blue2_click_left", "blue2_click_middle", "blue2_click_right");
      // This is the one type that brings disabled pictures of its own; the other cases don't touch
      // disabled_.
      disabled_ = triple("blue2_disabled_left", "blue2_disabled_middle", "blue2_disabled_right");
      break;
    case 4:
      // From here on one set serves both states, so pressing a tab doesn't change its pictures.
      normal = pressed = triple("tab_normal_left", "tab_normal_middle", "tab_normal_right");
      break;
    case 5:
      normal = pressed = triple("tab_selected_left", "tab_selected_middle", "tab_selected_right");
      break;
    case 6:
      // The middle picture is repeated at the right, so this tab has a shaped end on the left
      // only; type 7 is its mirror image.
      normal = pressed = triple("bottomlefttab5_left", "bottomlefttab5_middle", "bottomlefttab5_middle");
      break;
    case 7:
      normal = pressed = triple("bottomrighttab5_middle", "bottomrighttab5_middle", "bottomrighttab5_right");
      break;
    case 8:
      normal = pressed = triple("bottomselectedtab6_left", "bottomselectedtab6_left", "bottomselectedtab6_left");
      break;
    case 9:
      normal = pressed = triple("bottomnormaltab6_left", "bottomnormaltab6_left", "bottomnormaltab6_left");
      break;
    default:
      return;  // an unknown type keeps the pictures
  }
  normal_ = normal;
  pressed_ = pressed;
}

void JPImageButton::setFontColor(std::optional<appkit::Color> color) {
  fontColor_ = color;
  // The colour is stored inside the text style, so the style must be rebuilt before the redraw.
  // Without a colour the title is white.
  prepareAttributes();
  setNeedsDisplay();
}

void JPImageButton::prepareAttributes() {
  attributes_ = titleStyle(plainFont("Lucida Grande", 12), fontColor_.value_or(appkit::Color::whiteColor()));
}

std::array<appkit::Image, 3> JPImageButton::imagesForState() const {
  // Being disabled wins over being highlighted.
  if (!isEnabled()) return disabled_;
  return isHighlighted() ? pressed_ : normal_;
}

// The type number is kept, so setting the same type afterwards loads nothing; awakeFromNib brings
// back both pictures and style.
void JPImageButton::cleanUp() {
  normal_ = pressed_ = disabled_ = {};
  attributes_ = {};
}

void JPImageButton::draw(appkit::Canvas& canvas) {
  const auto b = bounds();
  const auto images = imagesForState();
  // The background goes first, because the arrow and the title are painted over it.
  canvas.drawThreePartImage(b, images[0], images[1], images[2]);
  if (withExtraArrow_) {
    const appkit::Image arrow = named("mainframe_tabArrow");
    const appkit::Size s = arrow.size();
    canvas.drawImage(arrow, appkit::Rect::make((b.width() - s.width) / 2, b.height() - s.height, s.width, s.height));
  }
  if (title().empty()) return;
  const appkit::AttributedText text(title(), attributes_);
  const appkit::Size s = appkit::measureText(text);
  canvas.drawText(text, appkit::Rect::make((b.width() - s.width) / 2, (b.height() - s.height) / 2, s.width, s.height));
}

// ---- The two subclasses of JPSingleImageButton ----

void JPPTImageButton::draw(appkit::Canvas& canvas) {
  const auto b = bounds();
  const appkit::Image& image = imageForState();
  const appkit::Size s = image.size();
  // An unstretched picture keeps its own size, centred and flush with the top edge; its lower
  // edge, r.y(), then limits the room for the title.
  const appkit::Rect r =
      stretchImage() ? b : appkit::Rect::make((b.width() - s.width) / 2, b.height() - s.height, s.width, s.height);
  canvas.drawImage(image, r);
  if (title().empty()) return;
  const appkit::AttributedText text(title(), titleAttributes());
  const appkit::Size t = appkit::measureText(text);
  // A positive left padding fixes the title's start; zero or less centres it.
  const double x = paddingLeft() > 0 ? paddingLeft() : (b.width() - t.width) / 2;
  // The title is centred in the strip under the picture: in a button 120 high, a picture 80 high
  // leaves 40, and a title 20 high gets y = 10.
  canvas.drawText(text, appkit::Rect::make(x, (r.y() - t.height) / 2, t.width, t.height));
}

void JMPTLeftImageButton::draw(appkit::Canvas& canvas) {
  const auto b = bounds();
  // Only the highlight counts here, so a disabled button shows its normal picture.
  const appkit::Image& image = isHighlighted() ? highlightImage() : normalImage();
  const appkit::Size s = image.size();
  canvas.drawImage(image, appkit::Rect::make(20, (b.height() - s.height) / 2, s.width, s.height));
  if (title().empty()) return;
  const appkit::AttributedText text(title(), titleAttributes());
  const appkit::Size t = appkit::measureText(text);
  // The offset uses the highlight picture's width in both states, so the title doesn't shift on a
  // press. With a width of 40 the picture spans 20 to 60 and the title starts at 70.
  canvas.drawText(
      text, appkit::Rect::make(highlightImage().size().width + 30, (b.height() - t.height) / 2, t.width, t.height));
}

void JMPTMainSettingsButton::draw(appkit::Canvas& canvas) {
  const auto b = bounds();
  const appkit::Image& image = imageForState();
  const appkit::Size s = image.size();
  canvas.drawImage(image, stretchImage() ? b
                                         : appkit::Rect::make((b.width() - s.width) / 2, b.height() - s.height - 6,
                                                              s.width, s.height));
  if (title().empty()) return;
  const appkit::AttributedText text(title(), titleAttributes());
  // The title's y is fixed at 8, so the width is the only measure needed.
  const double tw = appkit::measureText(text).width;
  canvas.drawText(text, appkit::Point{b.x() + (paddingLeft() > 0 ? paddingLeft() : (b.width() - tw) / 2), 8});
}

// ---- JRTabSwitchButton ----

JRTabSwitchButton::JRTabSwitchButton(std::string name, appkit::Rect frame) : Button(std::move(name), frame) {
  setBordered(false);
}

void JRTabSwitchButton::showTabSwitchButtonWithTitle(const std::string& title, bool withImage) {
  appkit::TextStyle style = titleStyle(appkit::Font::system(28), appkit::Color::rgb255(215, 233, 255, 0.4));
  style.alignment = appkit::TextAlignment::Left;
  style.lineBreak = appkit::LineBreak::TruncateTail;
  setTitle(title);
  setAttributedTitle(appkit::AttributedText(title, style));
  // The pressed title reuses the style with its opacity raised from 0.4 to 0.8; the normal title
  // must be made before this change.
  style.color = style.color.withAlpha(0.8);
  setAttributedAlternateTitle(appkit::AttributedText(title, style));
  const appkit::Image normal = named("backNormal");
  const appkit::Image pressed = named("backPressed");
  // Both pictures are required, so that the button doesn't show an arrow in one state and nothing
  // in the other.
  if (withImage && normal.isValid() && pressed.isValid()) {
    setImageScaling(appkit::ImageScaling::ProportionallyUpOrDown);
    setImage(normal);
    setAlternateImage(pressed);
    setImagePosition(appkit::ImagePosition::ImageLeft);
  } else {
    // The button can be set up again, so arrows from an earlier call have to be removed here.
    setImage({});
    setAlternateImage({});
    setImagePosition(appkit::ImagePosition::NoImage);
  }
  setHidden(false);
}

// ---- JMRoomLinkButton ----

JMRoomLinkButton::JMRoomLinkButton(std::string name, appkit::Rect frame) : Button(std::move(name), frame) {
  setBordered(false);
}

// Built anew for each drawing, so a changed underline flag takes effect the next time the link is
// drawn; setHasUnderLine itself asks for no redraw.
appkit::TextStyle JMRoomLinkButton::titleAttributes() const {
  const bool ownBrand = JMProductBuildMgr::isBuildForQuarrow();
  appkit::TextStyle style = ownBrand ? titleStyle(appkit::Font::system(28), appkit::Color::rgb255(215, 233, 255, 0.4))
                                     : titleStyle(appkit::Font::system(18), appkit::Color::whiteColor());
  style.alignment = appkit::TextAlignment::Center;
  style.lineBreak = appkit::LineBreak::TruncateTail;
  style.underline = hasUnderLine_;
  return style;
}

void JMRoomLinkButton::draw(appkit::Canvas& canvas) {
  if (title().empty()) return;
  // The text gets the whole bounds, so that the style's centring and tail truncation work against
  // the button's full width.
  canvas.drawText(appkit::AttributedText(title(), titleAttributes()), bounds());
}

// ---- The keypad ----

JMRoomJoinMeetingButton::JMRoomJoinMeetingButton(std::string name, appkit::Rect frame)
    : Button(std::move(name), frame) {
  setBordered(false);
  titleAttributes_ = titleStyle(plainFont("Lucida Grande", 50), appkit::Color::white(0.5));
}

// Paints the grey over the whole key and then the face inside it, which leaves a border 1 point
// wide at the sides and 2 at top and bottom: a key of 100 by 80 has a face of 98 by 76.
void JMRoomJoinMeetingButton::drawKey(appkit::Canvas& canvas) {
  const auto b = bounds();
  canvas.fillRect(b, appkit::Color::white(0.9));
  canvas.fillRect(b.insetBy(1, 2), isHighlighted() ? appkit::Color::rgb255(42, 76, 140) : appkit::Color::whiteColor());
}

void JMRoomJoinMeetingButton::draw(appkit::Canvas& canvas) {
  drawKey(canvas);
  drawKeyTitle(canvas, bounds(), title(), titleAttributes_);
}

JMRoomJoinMeetingBackSpaceButton::JMRoomJoinMeetingBackSpaceButton(std::string name, appkit::Rect frame)
    : JMRoomJoinMeetingButton(std::move(name), frame) {}

void JMRoomJoinMeetingBackSpaceButton::awakeFromNib() {
  setTitle("");
  normalBkImage_ = named("jovobox_joinmeeting_backspace_normal");
  pressedBkImage_ = named("jovobox_joinmeeting_backspace_pressed");
}

void JMRoomJoinMeetingBackSpaceButton::cleanup() { normalBkImage_ = pressedBkImage_ = {}; }

void JMRoomJoinMeetingBackSpaceButton::draw(appkit::Canvas& canvas) {
  // Sharing drawKey gives this key the same border and pressed colour as the digit keys. It must
  // run first, since it fills the area the picture lies on.
  drawKey(canvas);
  const appkit::Image& image = isHighlighted() ? pressedBkImage_ : normalBkImage_;
  const appkit::Size s = image.size();
  const auto b = bounds();
  canvas.drawImage(image,
                   appkit::Rect::make((b.width() - s.width) / 2, (b.height() - s.height) / 2, s.width, s.height));
}

JMRoomJoinMeetingCmdButton::JMRoomJoinMeetingCmdButton(std::string name, appkit::Rect frame)
    : Button(std::move(name), frame) {
  setBordered(false);
  titleAttributes_ = titleStyle(plainFont("Verdana", 26), appkit::Color::whiteColor());
}

// The pictures can be set again through the setters, but the title style is set in the constructor
// alone, so a title drawn after this call has a default style.
void JMRoomJoinMeetingCmdButton::cleanup() {
  normalBkImage_ = pressedBkImage_ = {};
  titleAttributes_ = {};
}

void JMRoomJoinMeetingCmdButton::draw(appkit::Canvas& canvas) {
  const appkit::Image& image = isHighlighted() ? pressedBkImage_ : normalBkImage_;
  // The picture is fitted to the whole button, whatever its own size, and the title is drawn on
  // top.
  canvas.drawImage(image, bounds());
  drawKeyTitle(canvas, bounds(), title(), titleAttributes_);
}

// ---- The avatar button and picture ----

JPFriendAvatarButton::JPFriendAvatarButton(std::string name, appkit::Rect frame) : Button(std::move(name), frame) {
  setBordered(false);
}

void JPFriendAvatarButton::setHovered(bool hovered) {
  // Repeated enter or exit events with the same value cause no redraw.
  if (hovered == hovered_) return;
  hovered_ = hovered;
  setNeedsDisplay();
}

void JPFriendAvatarButton::draw(appkit::Canvas& canvas) {
  const auto b = bounds();
  canvas.fillRect(b, appkit::Color::white(1.0, 0.0));
  canvas.save();
  const auto rounded = appkit::Path::roundedRect(b, 3);
  // The clip gives the square picture its rounded corners and also holds back the hover layer;
  // restore lifts it again at the end.
  canvas.clipToPath(rounded);
  canvas.drawImage(image(), b);
  appkit::Color stroke = appkit::Color::white(0.8);
  if (hovered_) {
    // Both ends of the gradient are the same colour, so this lays an even grey veil over the
    // picture.
    canvas.fillGradient(appkit::Path::rect(b),
                        appkit::Gradient{appkit::Color::white(0.5, 0.2), appkit::Color::white(0.5, 0.2), 90});
    canvas.drawImage(named("avatar_arrow_down"), appkit::Rect::make(b.width() - 10, 0, 10, 8), 0.8);
    // The frame turns darker while hovered, from 0.8 to 0.49; it is stroked last so that picture
    // and veil don't cover it.
    stroke = appkit::Color::white(0.49);
  }
  canvas.strokePath(rounded, stroke, 2);
  canvas.restore();
}

JPFriendAvatarImageView::JPFriendAvatarImageView(std::string name, appkit::Rect frame)
    : ImageView(std::move(name), frame) {}

appkit::Image JPFriendAvatarImageView::defaultAvatarImage() { return named("avatar_sip_call_default"); }

void JPFriendAvatarImageView::draw(appkit::Canvas& canvas) {
  const auto b = bounds();
  canvas.fillRect(b, appkit::Color::white(1.0, 0.0));
  // The default is chosen at each drawing and not stored, so image() stays null until a real
  // picture is set.
  const appkit::Image picture = image().isNull() ? defaultAvatarImage() : image();
  canvas.save();
  canvas.strokePath(appkit::Path::rect(b), appkit::Color::white(0.8));
  canvas.fillRect(b, appkit::Color::whiteColor());
  // Inset by one point, the picture leaves a thin white margin from the fill before it: a view of
  // 64 by 64 shows it at 62 by 62.
  canvas.drawImage(picture, b.insetBy(1, 1));
  canvas.restore();
}
