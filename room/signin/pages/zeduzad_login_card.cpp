/*
 * Builds and updates the partner sign-in page: a card with a phone or an email form, a country
 * menu and a busy overlay. The card keeps no typed values: an edit goes out through actions_.edit,
 * and what is to be shown comes back through setTexts, with passwords as mere lengths. Clicks
 * leave through the other actions_ slots, each tested when used, so an unset one does nothing. The
 * constructor builds both forms but attaches neither; showForm puts one on the card. While the
 * country menu is open an event monitor that refers to this object is installed, and
 * hideCountryMenu or the destructor removes it.
 */
#include "room/signin/pages/zeduzad_login_card.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/appkit/canvas.h"
#include "platform/appkit/window.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/signin/engine_access.h"

namespace {

using appkit::Color;
using appkit::Rect;

const Color kPartnerBlue = Color::rgb255(6, 132, 189);
const Color kErrorRed = Color::rgb255(230, 65, 60);
const Color kCaptionGrey = Color::white(47.0 / 255);
const Color kSeparatorGrey = Color::white(119.0 / 255);
const Color kLineGrey = Color::white(0.82);
const Color kPlaceholderGrey = Color::white(0.62);

constexpr double kMargin = 40;        // the card's left and right margin
constexpr double kFieldHeight = 30;   // a credential field, above its underline
constexpr double kRoundButton = 56;   // the three round buttons
constexpr double kRoundButtonY = 44;  // their bottom, above their captions
// Room for the error text, whose field ends at 86 + 54 = 140; below it stand the sign-in button
// from 34 to 82 and the password link from 4 to 28.
constexpr double kButtonRowHeight = 142;

using room::signin::text;

// A country's flag in the box, or, for a country without a flag picture, its two-letter code in a
// frame of the flag's size.
void drawFlag(appkit::Canvas& canvas, const Rect& box, const appkit::Image& flag, const std::string& code) {
  // With neither a valid image nor a code the box stays blank.
  if (flag.isValid()) {
    canvas.drawImage(flag, appkit::placeImage(flag.size(), box, appkit::ImageScaling::ProportionallyUpOrDown));
  } else if (!code.empty()) {
    // Half a point in, so that the 1-point stroke lies wholly inside the box.
    canvas.strokePath(appkit::Path::roundedRect(box.insetBy(0.5, 0.5), 3), kSeparatorGrey, 1);
    appkit::TextStyle style;
    style.font = appkit::Font::system(10);
    style.color = kCaptionGrey;
    style.alignment = appkit::TextAlignment::Center;
    const appkit::Size size = appkit::measureText(code, style);
    canvas.drawText(appkit::AttributedText(code, style),
                    Rect::make(box.x(), box.y() + (box.height() - size.height) / 2, box.width(), size.height));
  }
}

// The password field's dots.
std::string dots(size_t count) {
  std::string out;
  // The bullet takes three bytes in UTF-8, so it is appended as a string and not repeated as a
  // single char.
  for (size_t i = 0; i < count; ++i) out += "\u2022";
  return out;
}

}  // namespace

// Being a separator takes precedence over the edited state. A separator's 1-point line runs along
// the top of the view, an underline along the bottom; the blue one fills the 2-point height that
// addRow gives the underlines.
void JMZeduzadInputLine::draw(appkit::Canvas& canvas) {
  const Rect b = bounds();
  if (label_) {
    canvas.fillRect(Rect::make(0, b.height() - 1, b.width(), 1), kSeparatorGrey);
  } else if (responder_) {
    canvas.fillRect(Rect::make(0, 0, b.width(), 2), kPartnerBlue);
  } else {
    canvas.fillRect(Rect::make(0, 0, b.width(), 1), kLineGrey);
  }
}

JMImageButton::JMImageButton(std::string name, appkit::Rect frame) : Button(std::move(name), frame) {
  setBordered(false);
  setImagePosition(appkit::ImagePosition::ImageOnly);
}

void JMImageButton::draw(appkit::Canvas& canvas) {
  // Without a pressed picture the normal background stays while the button is held. Button::draw
  // comes last, so that the icon lies over the background.
  const appkit::Image& back = isHighlighted() && !backgroundPressed_.isNull() ? backgroundPressed_ : background_;
  if (!back.isNull()) canvas.drawImage(back, bounds());
  Button::draw(canvas);
}

JMCountryButton::JMCountryButton(std::string name, appkit::Rect frame) : Button(std::move(name), frame) {
  setBordered(false);
  setFont(appkit::Font::system(16));
  setTitleColor(kCaptionGrey);
}

void JMCountryButton::setCountry(appkit::Image flag, std::string code, const std::string& dialCode) {
  flag_ = std::move(flag);
  code_ = std::move(code);
  // An empty dial code gives an empty title, for which draw leaves the text out; "48" becomes
  // "+48".
  setTitle(dialCode.empty() ? std::string() : "+" + dialCode);
  setNeedsDisplay();
}

Rect JMCountryButton::flagRect() const {
  return Rect::make(0, (bounds().height() - kFlagHeight) / 2, kFlagWidth, kFlagHeight);
}

void JMCountryButton::draw(appkit::Canvas& canvas) {
  canvas.save();
  // Between save and restore the alpha dims flag and text together and does not reach what is
  // drawn afterwards.
  if (!isEnabled()) canvas.multiplyAlpha(0.5);
  const Rect box = flagRect();
  drawFlag(canvas, box, flag_, code_);
  if (!title().empty()) {
    appkit::TextStyle style;
    style.font = font();
    style.color = isHighlighted() ? kPartnerBlue : kCaptionGrey;
    style.lineBreak = appkit::LineBreak::TruncateTail;
    const appkit::Size size = appkit::measureText(title(), style);
    const double x = box.width() + kGap;
    canvas.drawText(appkit::AttributedText(title(), style),
                    Rect::make(x, (bounds().height() - size.height) / 2, std::max(0.0, bounds().width() - x), size.height));
  }
  canvas.restore();
}

JMCountryMenuItem::JMCountryMenuItem(std::string name, appkit::Rect frame, appkit::Image flag, std::string code,
                                     std::string title)
    : Button(std::move(name), frame), flag_(std::move(flag)), code_(std::move(code)) {
  setBordered(false);
  // The title is painted by this class's own draw, and it is also the key by which
  // JMZeduzadLoginCard::button finds a menu row.
  setTitle(std::move(title));
}

void JMCountryMenuItem::draw(appkit::Canvas& canvas) {
  const Rect b = bounds();
  const Rect box = Rect::make(0, (b.height() - JMCountryButton::kFlagHeight) / 2, JMCountryButton::kFlagWidth,
                              JMCountryButton::kFlagHeight);
  drawFlag(canvas, box, flag_, code_);
  appkit::TextStyle style;
  style.font = appkit::Font::system(15);
  style.color = Color::black();
  style.alignment = appkit::TextAlignment::Left;
  style.lineBreak = appkit::LineBreak::TruncateTail;
  const double x = box.maxX() + 10;
  const appkit::Size size = appkit::measureText(title(), style);
  canvas.drawText(appkit::AttributedText(title(), style),
                  Rect::make(x, (b.height() - size.height) / 2, std::max(0.0, b.width() - x), size.height));
}

JMZeduzadLoginCard::JMZeduzadLoginCard(bool ostraEdition)
    : page_(std::make_unique<appkit::LayoutView>("zeduzadLoginView", [this] { layoutPage(); })),
      card_("loginView", Rect::make(0, 0, kCardWidth, kCardHeight)),
      backButton_("backButton", Rect::make(16, kCardHeight - 52, 96, 36)),
      signInLabel_("signInLabel", Rect::make(120, kCardHeight - 66, kCardWidth - 240, 40)),
      signInLine_("signInLine", Rect::make(kMargin, kCardHeight - 84, kCardWidth - 2 * kMargin, 1)),
      emailPhoneButton_("emailPhoneButton"),
      googleButton_("googleButton"),
      ssoButton_("ssoButton"),
      emailPhoneLabel_("emailPhoneLabel"),
      googleLabel_("googleLabel"),
      ssoLabel_("ssoLabel"),
      orSignInLeftLine_("orSignInLeftLine", Rect::make(0, 0, 0, 1)),
      orSignInRightLine_("orSignInRightLine", Rect::make(0, 0, 0, 1)),
      orSignInLabel_("orSignInLabel"),
      phoneLoginView_("phoneLoginView", Rect::make(0, 0, kCardWidth, 3 * kRowHeight + 8)),
      emailLoginView_("emailLoginView", Rect::make(0, 0, kCardWidth, 2 * kRowHeight + 8)),
      countryFlagButton_("countryFlagButton"),
      countrySelectButton_("countrySelectButton"),
      verticalLine_("verticalLine"),
      phoneNumField_("phoneNumField"),
      extensionNumField_("extensionNumField"),
      phonePasswordField_("phonePasswordField"),
      emailField_("emailField"),
      emailPasswordField_("emailPasswordField"),
      phoneLine_("phoneLine"),
      extensionNumLine_("extensionNumLine"),
      phonePasswordLine_("phonePasswordLine"),
      emailLine_("emailLine"),
      emailPasswordLine_("emailPasswordLine"),
      loginButtonView_("loginButtonView", Rect::make(0, 0, kCardWidth, kButtonRowHeight)),
      loginButton_("loginInButton", Rect::make(kMargin, 34, kCardWidth - 2 * kMargin, 48)),
      forgotPasswordButton_("forgotPasswordButton", Rect::make((kCardWidth - 240) / 2, 4, 240, 24)),
      errorField_("errorField", Rect::make(kMargin, 86, kCardWidth - 2 * kMargin, 54)),
      connectingView_("connectingView", Rect::make(0, 0, 240, 170)),
      connectingLabel_("label", Rect::make(10, 24, 220, 30)),
      indicator_("indicator", Rect::make(96, 80, 48, 48)),
      menu_("countryMenu"),
      menuHighlight_("countryMenuHighlight") {
  // 1. The card, white with curved corners, and its "Cancel" button in partner blue.
  card_.setHasFillet(true);
  card_.setColor(Color::whiteColor());
  backButton_.setBordered(false);
  backButton_.setTitle(text("Cancel"));
  backButton_.setFont(appkit::Font::system(18));
  backButton_.setTitleColor(kPartnerBlue);
  backButton_.setAction([this](appkit::Button&) {
    if (actions_.back) actions_.back();
  });

  // 2. The three round buttons and their captions.
  const struct {
    JMImageButton* button;
    appkit::TextField* caption;
    const char* image;
    const char* title;
    // A pointer to the slot, not its content: the function is looked up in actions_ at the click,
    // so it can be set after construction.
    std::function<void()> Actions::*action;
  } rounds[] = {{&emailPhoneButton_, &emailPhoneLabel_, "Email", "Email", &Actions::switchMode},
                {&googleButton_, &googleLabel_, "Google", "Google", &Actions::google},
                {&ssoButton_, &ssoLabel_, "SSO", "Single Sign-on", &Actions::sso}};
  for (size_t i = 0; i < std::size(rounds); ++i) {
    const auto& round = rounds[i];
    // The three centres lie 130 points apart around the card's middle: -130, 0 and +130.
    const double centre = kCardWidth / 2 + (static_cast<double>(i) - 1) * 130;
    round.button->setFrame(Rect::make(centre - kRoundButton / 2, kRoundButtonY, kRoundButton, kRoundButton));
    round.button->setBackgroundImages(appkit::Image::named("Circle_Normal"), appkit::Image::named("Circle_Pressed"));
    round.button->setImage(appkit::Image::named(round.image));
    round.button->setAction([this, action = round.action](appkit::Button&) {
      if (actions_.*action) (actions_.*action)();
    });
    // Captions 124 wide on centres 130 apart leave 6 points between neighbours, and their top at
    // 36 stays 8 below the buttons.
    round.caption->setFrame(Rect::make(centre - 62, 14, 124, 22));
    round.caption->setText(text(round.title));
    round.caption->setFont(appkit::Font::system(14));
    round.caption->setTextColor(kCaptionGrey);
    round.caption->setAlignment(appkit::TextAlignment::Center);
    round.caption->setLineBreakMode(appkit::LineBreak::TruncateTail);
  }

  // 3. The sign-in button starts disabled; the heading is black, partner blue in the other edition.
  loginButton_.setEnabled(false);
  loginButton_.setTitle(text("Sign In"));
  loginButton_.setFont(appkit::Font::system(20));
  signInLabel_.setText(text("Sign In"));
  signInLabel_.setFont(appkit::Font::system(28));
  signInLabel_.setTextColor(ostraEdition ? kPartnerBlue : Color::black());
  signInLabel_.setAlignment(appkit::TextAlignment::Center);
  signInLine_.setFillColor(kLineGrey);

  // 4. The separator over the round buttons.
  orSignInLabel_.setText(text("Or Sign In With"));
  orSignInLabel_.setFont(appkit::Font::system(16));
  orSignInLabel_.setTextColor(kSeparatorGrey);
  orSignInLabel_.setLineBreakMode(appkit::LineBreak::TruncateTail);
  orSignInLeftLine_.setIsLabel(true);
  orSignInRightLine_.setIsLabel(true);
  // Needs the label's text and font and the round buttons' frames, set above, because it measures
  // the label and places it over the buttons.
  layoutSeparator();

  // 5. and 6. The forms: the country area before the phone number (not in the other edition), the
  // placeholders, and the button row.
  // The flag with the longest dial codes ("+1-868" at 16 points is about 60 points) beside it.
  countryFlagButton_.setFrame(Rect::make(kMargin, 0, 96, 24));
  // From the margin the flag area takes 96 points, the arrow follows at 98, the dividing line at
  // 120 and the number field at 130. The y of 0 is provisional; the loop after the rows are added
  // centres the three on the number field.
  countrySelectButton_.setFrame(Rect::make(kMargin + 98, 0, 16, 24));
  countrySelectButton_.setImage(appkit::Image::named("DownArrow"));
  verticalLine_.setFrame(Rect::make(kMargin + 120, 0, 1, 26));
  verticalLine_.setFillColor(kLineGrey);
  for (appkit::Button* button : {static_cast<appkit::Button*>(&countryFlagButton_),
                                 static_cast<appkit::Button*>(&countrySelectButton_)}) {
    button->setAction([this](appkit::Button&) {
      if (actions_.openCountryMenu) actions_.openCountryMenu();
    });
  }
  addRow(phoneLoginView_, 0, Field::PhoneNumber, phoneLine_, kMargin + 130);
  addRow(phoneLoginView_, 1, Field::Extension, extensionNumLine_, kMargin);
  addRow(phoneLoginView_, 2, Field::PhonePassword, phonePasswordLine_, kMargin);
  addRow(emailLoginView_, 0, Field::Email, emailLine_, kMargin);
  addRow(emailLoginView_, 1, Field::EmailPassword, emailPasswordLine_, kMargin);
  const double firstRowY = phoneNumField_.frame().y();
  for (appkit::View* item :
       {static_cast<appkit::View*>(&countryFlagButton_), static_cast<appkit::View*>(&countrySelectButton_),
        static_cast<appkit::View*>(&verticalLine_)}) {
    Rect frame = item->frame();
    // Centred on the 30-point field: the 24-point flag and arrow rise by 3, the 26-point line by
    // 2.
    frame.origin.y = firstRowY + (kFieldHeight - frame.height()) / 2;
    item->setFrame(frame);
    item->setHidden(ostraEdition);
    phoneLoginView_.addSubview(item);
  }
  if (ostraEdition) {
    Rect frame = phoneNumField_.frame();
    frame.origin.x = phoneLine_.frame().x();
    frame.size.width = phoneLine_.frame().width();
    phoneNumField_.setFrame(frame);
  }
  // In the order of the arrays in setTexts, which pairs them by index. Filled before the setTexts
  // call that ends the constructor, or the empty fields would have no placeholder to show.
  placeholders_ = {text("Phone Number"), text("Extension (Optional)"), text("Password"), text("Email"),
                   text("Password")};
  forgotPasswordButton_.setBordered(false);
  forgotPasswordButton_.setTitle(text("Forgot Password?"));
  forgotPasswordButton_.setFont(appkit::Font::system(12));
  forgotPasswordButton_.setTitleColor(kPartnerBlue);
  forgotPasswordButton_.setAction([this](appkit::Button&) {
    if (actions_.forgotPassword) actions_.forgotPassword();
  });
  loginButton_.setAction([this](appkit::Button&) {
    if (actions_.signIn) actions_.signIn();
  });
  errorField_.setTextColor(kErrorRed);
  errorField_.setFont(appkit::Font::system(13));
  errorField_.setAlignment(appkit::TextAlignment::Center);
  errorField_.setLineBreakMode(appkit::LineBreak::WordWrap);
  errorField_.setHidden(true);
  loginButtonView_.addSubview(&errorField_);
  loginButtonView_.addSubview(&loginButton_);
  loginButtonView_.addSubview(&forgotPasswordButton_);

  for (appkit::View* item :
       {static_cast<appkit::View*>(&backButton_), static_cast<appkit::View*>(&signInLabel_),
        static_cast<appkit::View*>(&signInLine_), static_cast<appkit::View*>(&orSignInLeftLine_),
        static_cast<appkit::View*>(&orSignInLabel_), static_cast<appkit::View*>(&orSignInRightLine_),
        static_cast<appkit::View*>(&emailPhoneButton_), static_cast<appkit::View*>(&emailPhoneLabel_),
        static_cast<appkit::View*>(&googleButton_), static_cast<appkit::View*>(&googleLabel_),
        static_cast<appkit::View*>(&ssoButton_), static_cast<appkit::View*>(&ssoLabel_)}) {
    card_.addSubview(item);
  }

  // 9. The busy overlay: black at 80 % with curved corners, a white text and a white spinner.
  connectingView_.setHasFillet(true);
  connectingView_.setColor(Color::black().withAlpha(static_cast<float>(0.8)));
  connectingLabel_.setText(text("Please wait..."));
  connectingLabel_.setFont(appkit::Font::system(20));
  connectingLabel_.setTextColor(Color::whiteColor());
  connectingLabel_.setAlignment(appkit::TextAlignment::Center);
  indicator_.setColor(Color::whiteColor());
  connectingView_.addSubview(&indicator_);
  connectingView_.addSubview(&connectingLabel_);
  connectingView_.setHidden(true);

  menu_.setFillColor(Color::white(0.97));
  menu_.setBorderColor(Color::white(0.7));
  menu_.setCornerRadius(6);
  menu_.setHidden(true);
  menuHighlight_.setFillColor(kPartnerBlue.withAlpha(0.2));
  menuHighlight_.setCornerRadius(4);
  // The bar goes in before the rows that showCountryMenu adds, so that it lies behind them.
  menu_.addSubview(&menuHighlight_);

  card_.setHidden(true);
  // The order sets what covers what: the overlay lies over the card and the menu over both.
  page_->addSubview(&card_);
  page_->addSubview(&connectingView_);
  page_->addSubview(&menu_);
  setTexts("", "", 0, "", 0);
}

// The monitor's handler holds a plain this, so it must not outlive the card. std::exchange leaves
// 0, the mark for no monitor.
JMZeduzadLoginCard::~JMZeduzadLoginCard() { appkit::EventMonitors::removeMonitor(std::exchange(menuMonitor_, 0)); }

void JMZeduzadLoginCard::setCardShown(bool shown) {
  card_.setHidden(!shown);
  // The menu is a child of the page and not of the card, so hiding the card alone would leave it
  // standing.
  if (!shown) hideCountryMenu();
}

void JMZeduzadLoginCard::setUpField(Field which) {
  appkit::TextField& field = fieldView(which);
  field.setFont(appkit::Font::system(18));
  field.setLineBreakMode(appkit::LineBreak::TruncateHead);
  // A person types into the field; the controller keeps the value and the card shows it back.
  field.setEditable(true);
  field.setEditor([this, which](const appkit::TextEdit& edit) {
    if (actions_.edit) actions_.edit(which, edit);
  });
}

void JMZeduzadLoginCard::addRow(appkit::View& form, int row, Field which, JMZeduzadInputLine& line, double fieldX) {
  // Rows from the top of the form, each a field over its underline.
  appkit::TextField& field = fieldView(which);
  const double bottom = form.frame().height() - (row + 1) * kRowHeight;
  line.setFrame(Rect::make(kMargin, bottom + 4, kCardWidth - 2 * kMargin, 2));
  // Above the row's bottom the underline takes 4 to 6 and the field 10 to 40. The width is
  // reckoned from fieldX, so a field pushed right by the country area still ends level with its
  // underline.
  field.setFrame(Rect::make(fieldX, bottom + 10, kCardWidth - kMargin - fieldX, kFieldHeight));
  setUpField(which);
  form.addSubview(&field);
  form.addSubview(&line);
}

void JMZeduzadLoginCard::layoutSeparator() {
  const appkit::Size size = orSignInLabel_.fittingSize();
  // A long label is cut to the column less 36 points, at which the lines at its sides shrink to 0
  // and not below.
  const double w = std::min(size.width, kSeparatorColumn - 2 - 34);
  const double h = size.height;
  const double x0 = (kCardWidth - kSeparatorColumn) / 2;
  // The column is line, 17 gap, label plus 2, 17 gap, line. In a column of 400 a label of 124
  // leaves each line (400 - 124 - 36) / 2 = 120, and 120 + 17 + 126 + 17 + 120 = 400.
  const double lw = (kSeparatorColumn - w - 2 - 34) / 2;
  // The round buttons end at 44 + 56 = 100, so the label stands at 121 and the lines at 130.
  const double top = emailPhoneButton_.frame().y() + emailPhoneButton_.frame().height();
  orSignInLabel_.setFrame(Rect::make(x0 + lw + 17, top + 21, w + 2, h));
  orSignInLeftLine_.setFrame(Rect::make(x0, top + 30, lw, orSignInLeftLine_.frame().height()));
  orSignInRightLine_.setFrame(
      Rect::make(x0 + kSeparatorColumn - lw, top + 30, lw, orSignInRightLine_.frame().height()));
}

// Centres card and overlay without resizing them; on a page smaller than the card the overhang is
// the same on opposite sides.
void JMZeduzadLoginCard::layoutPage() {
  const Rect page = page_->bounds();
  const appkit::Size card = card_.frame().size;
  card_.setFrame(
      Rect::make((page.width() - card.width) / 2, (page.height() - card.height) / 2, card.width, card.height));
  const appkit::Size overlay = connectingView_.frame().size;
  connectingView_.setFrame(Rect::make((page.width() - overlay.width) / 2, (page.height() - overlay.height) / 2,
                                      overlay.width, overlay.height));
  // Done after the card has moved, since the menu's place is worked out from the card's frame.
  if (isCountryMenuShown()) placeCountryMenu();
}

void JMZeduzadLoginCard::showForm(bool phone) {
  // The menu belongs to the phone form: a change of form closes it.
  hideCountryMenu();
  // Form and button row are both placed anew, as the forms differ in height: the email form has
  // one row less, so the button row stands one row height higher under it.
  appkit::View& form = phone ? phoneLoginView_ : emailLoginView_;
  (phone ? emailLoginView_ : phoneLoginView_).removeFromSuperview();
  loginButtonView_.removeFromSuperview();
  // The form hangs under the heading line; the button row under the form.
  const appkit::Size size = form.frame().size;
  form.setFrame(Rect::make(0, signInLine_.frame().y() - size.height, size.width, size.height));
  card_.addSubview(&form);
  const appkit::Size row = loginButtonView_.frame().size;
  loginButtonView_.setFrame(Rect::make(0, form.frame().y() - row.height, row.width, row.height));
  card_.addSubview(&loginButtonView_);
  // The mode button names the mode that is not shown.
  const char* other = phone ? "Email" : "Phone";
  emailPhoneButton_.setImage(appkit::Image::named(other));
  emailPhoneLabel_.setText(text(other));
  // The form that goes loses its edited underline, so it does not come back with a field still
  // marked.
  for (Field field : phone ? std::vector<Field>{Field::Email, Field::EmailPassword}
                           : std::vector<Field>{Field::PhoneNumber, Field::Extension, Field::PhonePassword}) {
    lineOf(field).setIsResponder(false);
  }
  card_.setNeedsDisplay();
}

void JMZeduzadLoginCard::setTexts(const std::string& phone, const std::string& extension, size_t phonePasswordLength,
                                  const std::string& email, size_t emailPasswordLength) {
  const std::string shown[] = {phone, extension, dots(phonePasswordLength), email, dots(emailPasswordLength)};
  appkit::TextField* fields[] = {&phoneNumField_, &extensionNumField_, &phonePasswordField_, &emailField_,
                                 &emailPasswordField_};
  for (size_t i = 0; i < std::size(fields); ++i) {
    const bool empty = shown[i].empty();
    // The placeholder is written as the field's real text, told apart by its grey colour alone. A
    // field's text must therefore not be read back as the typed value.
    fields[i]->setText(empty ? placeholders_[i] : shown[i]);
    fields[i]->setTextColor(empty ? kPlaceholderGrey : Color::black());
  }
}

void JMZeduzadLoginCard::setError(const std::optional<std::string>& message) {
  // No message hides the field; an empty message leaves it shown but blank.
  errorField_.setHidden(!message);
  errorField_.setText(message.value_or(""));
}

void JMZeduzadLoginCard::setConnecting(bool connecting) {
  // The menu lies above the overlay on the page and would stay open over it.
  if (connecting) hideCountryMenu();
  connectingView_.setHidden(!connecting);
  if (connecting) {
    indicator_.startAnimation();
  } else {
    indicator_.stopAnimation();
  }
}

void JMZeduzadLoginCard::setCountry(const std::string& flagImageName, const std::string& code,
                                    const std::string& dialCode) {
  appkit::Image flag = appkit::Image::named(flagImageName);
  // An unusable picture is replaced by an empty image, for which drawFlag shows the code in a
  // frame instead.
  countryFlagButton_.setCountry(flag.isValid() ? std::move(flag) : appkit::Image(), code, dialCode);
}

// Must agree with field(), which maps the same five values. The return after the switch serves a
// value outside the enumeration.
JMZeduzadInputLine& JMZeduzadLoginCard::lineOf(Field field) {
  switch (field) {
    case Field::PhoneNumber:
      return phoneLine_;
    case Field::Extension:
      return extensionNumLine_;
    case Field::PhonePassword:
      return phonePasswordLine_;
    case Field::Email:
      return emailLine_;
    case Field::EmailPassword:
      return emailPasswordLine_;
  }
  return phoneLine_;
}

const JMZeduzadInputLine& JMZeduzadLoginCard::underline(Field field) const {
  return const_cast<JMZeduzadLoginCard*>(this)->lineOf(field);
}

const appkit::TextField& JMZeduzadLoginCard::field(Field field) const {
  switch (field) {
    case Field::PhoneNumber:
      return phoneNumField_;
    case Field::Extension:
      return extensionNumField_;
    case Field::PhonePassword:
      return phonePasswordField_;
    case Field::Email:
      return emailField_;
    case Field::EmailPassword:
      return emailPasswordField_;
  }
  return phoneNumField_;
}

appkit::TextField& JMZeduzadLoginCard::fieldView(Field which) { return const_cast<appkit::TextField&>(field(which)); }

// Compares addresses, so a view that is none of the five fields, or null, gives nullopt.
std::optional<JMZeduzadLoginCard::Field> JMZeduzadLoginCard::fieldOf(const appkit::View* view) const {
  for (Field f : {Field::PhoneNumber, Field::Extension, Field::PhonePassword, Field::Email, Field::EmailPassword}) {
    if (&field(f) == view) return f;
  }
  return std::nullopt;
}

// Fixed buttons are found by view name, such as "loginInButton", and menu rows by title. Rows of
// the last menu can still be found after it closes, as hiding keeps them. An unknown name gives
// the back button.
appkit::Button& JMZeduzadLoginCard::button(const std::string& name) {
  for (appkit::Button* b :
       {&backButton_, static_cast<appkit::Button*>(&emailPhoneButton_), static_cast<appkit::Button*>(&googleButton_),
        static_cast<appkit::Button*>(&ssoButton_), static_cast<appkit::Button*>(&loginButton_), &forgotPasswordButton_,
        static_cast<appkit::Button*>(&countryFlagButton_), static_cast<appkit::Button*>(&countrySelectButton_)}) {
    if (b->name() == name) return *b;
  }
  for (auto& item : menuItems_) {
    if (item->title() == name) return *item;
  }
  return backButton_;
}

// Marks the edited field's underline and clears the others of the same form. The other form's
// lines are left alone, since showForm clears them when it takes that form off the card.
void JMZeduzadLoginCard::startDrawTextfieldLine(Field edited) {
  const bool phone = edited == Field::PhoneNumber || edited == Field::Extension || edited == Field::PhonePassword;
  const std::vector<Field> form = phone ? std::vector<Field>{Field::PhoneNumber, Field::Extension, Field::PhonePassword}
                                        : std::vector<Field>{Field::Email, Field::EmailPassword};
  for (Field field : form) lineOf(field).setIsResponder(field == edited);
}

void JMZeduzadLoginCard::showCountryMenu(const std::vector<CountryMenuEntry>& entries, size_t chosen) {
  for (auto& item : menuItems_) item->removeFromSuperview();
  menuItems_.clear();
  if (entries.empty()) return;
  // A window of the menu's rows with the chosen one in it, as a scrolled menu shows.
  const size_t rows = std::min(entries.size(), kMenuRows);
  // Puts the chosen row near the middle, held within the list's ends. With 10 rows out of 200
  // entries, chosen 50 starts at 45, chosen 3 at 0 and chosen 198 at 190. The test against rows /
  // 2 comes first because the unsigned subtraction would otherwise wrap.
  const size_t first = std::min(chosen >= rows / 2 ? chosen - rows / 2 : 0, entries.size() - rows);
  const double height = static_cast<double>(rows) * kMenuRowHeight + 8;
  menu_.setFrame(Rect::make(0, 0, kMenuWidth, height));
  menuHighlight_.setHidden(true);
  for (size_t i = 0; i < rows; ++i) {
    const CountryMenuEntry& entry = entries[first + i];
    const Rect row =
        Rect::make(4, height - 4 - static_cast<double>(i + 1) * kMenuRowHeight, kMenuWidth - 8, kMenuRowHeight);
    if (first + i == chosen) {
      // The chosen country stands on a light blue bar.
      menuHighlight_.setFrame(row);
      menuHighlight_.setHidden(false);
    }
    appkit::Image flag = appkit::Image::named(entry.flagImageName);
    auto item = std::make_unique<JMCountryMenuItem>("countryMenuItem", row.insetBy(8, 0),
                                                    flag.isValid() ? std::move(flag) : appkit::Image(), entry.code,
                                                    entry.title);
    // The menu closes before the choice is reported, so the handler finds it shut. The title is
    // captured by value, as entries belongs to the caller and may be gone by the click.
    item->setAction([this, title = entry.title](appkit::Button&) {
      hideCountryMenu();
      if (actions_.chooseCountry) actions_.chooseCountry(title);
    });
    menu_.addSubview(item.get());
    menuItems_.push_back(std::move(item));
  }
  menu_.setHidden(false);
  placeCountryMenu();
  // A menu opened again while open keeps its monitor; a second one would overwrite the only handle
  // to the first.
  if (menuMonitor_ != 0) return;
  // As a menu does, the open menu hears the person first: Escape closes it (and goes no further), a
  // press outside it closes it and goes on to what it was aimed at.
  const appkit::EventMask watched =
      appkit::eventMaskFor(appkit::EventType::KeyDown) | appkit::eventMaskFor(appkit::EventType::LeftMouseDown) |
      appkit::eventMaskFor(appkit::EventType::RightMouseDown) | appkit::eventMaskFor(appkit::EventType::OtherMouseDown);
  menuMonitor_ = appkit::EventMonitors::addLocalMonitor(
      watched,
      [this](const appkit::Event& event) {
        if (event.type == appkit::EventType::KeyDown) {
          if (appkit::keys::commandForKey(event.characters) != "cancelOperation:") {
            return std::optional<appkit::Event>(event);
          }
          // Read before the menu is hidden, or it would be false each time. Escape is swallowed
          // when the menu was really on screen; with the page hidden it goes on to others.
          const bool seen = menu_.window() && !menu_.isHiddenOrHasHiddenAncestor();
          hideCountryMenu();
          return seen ? std::nullopt : std::optional<appkit::Event>(event);
        }
        // A press inside the menu leaves it open, so that the row beneath can take the click and
        // close it through its action.
        if (!countryMenuTakesScreenPoint(event.location)) hideCountryMenu();
        return std::optional<appkit::Event>(event);
      },
      menu_.name());
}

// The rows are kept until the next showCountryMenu: a row's own action calls this, and destroying
// the row here would destroy the handler that is running. Other callers use it whether or not a
// menu is open; menuMonitor_ is 0 when none is.
void JMZeduzadLoginCard::hideCountryMenu() {
  menu_.setHidden(true);
  appkit::EventMonitors::removeMonitor(std::exchange(menuMonitor_, 0));
}

bool JMZeduzadLoginCard::countryMenuTakesScreenPoint(const appkit::Point& screen) const {
  const appkit::Window* window = menu_.window();
  if (!window || !window->isVisible() || menu_.isHiddenOrHasHiddenAncestor()) return false;
  // The bounds go to window coordinates and then, by adding the window's origin, to screen ones: a
  // menu at 300, 200 in a window at 100, 50 lies at 400, 250.
  const Rect inWindow = menu_.convertRectToRoot(menu_.bounds());
  return Rect::make(window->frame().x() + inWindow.x(), window->frame().y() + inWindow.y(), inWindow.width(),
                    inWindow.height())
      .contains(screen);
}

void JMZeduzadLoginCard::placeCountryMenu() {
  // Opened 12 points into the arrow with its top one menu height above the arrow's foot, the menu
  // stands on that foot; it is kept inside the page.
  const Rect arrow = countrySelectButton_.frame();
  // The arrow sits in the form, the form in the card and the card in the page, so the three
  // origins add up to page coordinates.
  const appkit::Point foot = {card_.frame().x() + phoneLoginView_.frame().x() + arrow.x() + 12,
                              card_.frame().y() + phoneLoginView_.frame().y() + arrow.y()};
  const Rect page = page_->bounds();
  const appkit::Size size = menu_.frame().size;
  // std::clamp needs an upper limit that is not below the lower one, hence the inner maximum. A
  // 300-point menu on a 900-point page gets an x of at most 600, and one wider than the page
  // starts at 0.
  const double x = std::clamp(foot.x, 0.0, std::max(0.0, page.width() - size.width));
  const double y = std::clamp(foot.y, 0.0, std::max(0.0, page.height() - size.height));
  menu_.setFrame(Rect::make(x, y, size.width, size.height));
}
