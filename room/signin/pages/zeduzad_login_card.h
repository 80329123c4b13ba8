#pragma once

// The face of the partner sign-in page: a white card centred in the page with a "Cancel" button,
// the heading "Sign In" over a line, one of two credential forms hanging under that line (phone
// number with its country flag and extension, or e-mail, each with a password), the row with the
// sign-in and forgot-password buttons and the error text under the form, and at the bottom the
// "Or Sign In With" separator over three round buttons (the other credential mode, Google, single
// sign-on). A busy overlay covers the page while a sign-in runs, and the country menu pops up over
// the card from the arrow beside the flag.
//
// The card only shows: JMZeduzadLoginViewCtr keeps the sign-in state and tells the card what to
// show; the card's buttons send the actions the controller gives it. Main thread only.
//
//   JMZeduzadLoginCard card(false);
//   card.setActions({.signIn = [&] { controller.onLoginButtonClicked(); }});
//   card.showForm(true);
//   page->addSubview(card.pageView());

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/controls.h"
#include "platform/appkit/events.h"
#include "platform/appkit/progress_indicator.h"
#include "room/signin/rooms_login_button.h"
#include "room/signin/zeduzad_background_view.h"

// The underline of a credential field: grey, partner blue and thicker while its field is edited,
// a thin separator grey in label mode.
class JMZeduzadInputLine : public appkit::View {
 public:
  explicit JMZeduzadInputLine(std::string name, appkit::Rect frame = {}) : View(std::move(name), frame) {}
  void setIsResponder(bool responder) {
    responder_ = responder;
    setNeedsDisplay();
  }
  bool isResponder() const { return responder_; }
  void setIsLabel(bool label) { label_ = label; }
  bool isLabel() const { return label_; }
  void draw(appkit::Canvas& canvas) override;

 private:
  bool responder_ = false;
  bool label_ = false;
};

// A round image button: a background picture (another while pressed) under a centred picture.
class JMImageButton : public appkit::Button {
 public:
  explicit JMImageButton(std::string name, appkit::Rect frame = {});
  void setBackgroundImages(appkit::Image normal, appkit::Image pressed) {
    background_ = std::move(normal);
    backgroundPressed_ = std::move(pressed);
  }
  void draw(appkit::Canvas& canvas) override;

 private:
  appkit::Image background_;
  appkit::Image backgroundPressed_;
};

// The country button before the phone number: the chosen country's flag with its dial code beside
// it ("+852"), so a person can tell which country the number is for. A country without a flag picture
// shows its two-letter code in the flag's place. The title is the dial code.
class JMCountryButton : public appkit::Button {
 public:
  static constexpr double kFlagWidth = 24;
  static constexpr double kFlagHeight = 16;
  static constexpr double kGap = 6;

  explicit JMCountryButton(std::string name, appkit::Rect frame = {});
  // The flag picture (null when the country has none), the two-letter code and the dial code without
  // its plus sign.
  void setCountry(appkit::Image flag, std::string code, const std::string& dialCode);
  const std::string& countryCode() const { return code_; }
  bool showsFlag() const { return flag_.isValid(); }
  // Where the flag, or the code standing in for it, is drawn.
  appkit::Rect flagRect() const;
  void draw(appkit::Canvas& canvas) override;

 private:
  appkit::Image flag_;
  std::string code_;
};

// An item of the country menu: the country's flag as the country button shows it (or its code in the
// flag's place), then its title "Name (+dial code)".
class JMCountryMenuItem : public appkit::Button {
 public:
  JMCountryMenuItem(std::string name, appkit::Rect frame, appkit::Image flag, std::string code, std::string title);
  const appkit::Image& flag() const { return flag_; }
  void draw(appkit::Canvas& canvas) override;

 private:
  appkit::Image flag_;
  std::string code_;
};

class JMZeduzadLoginCard {
 public:
  enum class Field { PhoneNumber, Extension, PhonePassword, Email, EmailPassword };
  struct Actions {
    std::function<void()> back, switchMode, google, sso, signIn, forgotPassword, openCountryMenu;
    std::function<void(const std::string&)> chooseCountry;
    // What a person typed into a credential field (the field shows what the controller gives it).
    std::function<void(Field, const appkit::TextEdit&)> edit;
  };

  static constexpr double kCardWidth = 480;
  static constexpr double kCardHeight = 600;
  static constexpr double kRowHeight = 64;
  static constexpr double kSeparatorColumn = 360;
  static constexpr double kMenuRowHeight = 28;
  static constexpr size_t kMenuRows = 10;
  static constexpr double kMenuWidth = 300;

  explicit JMZeduzadLoginCard(bool ostraEdition);
  ~JMZeduzadLoginCard();
  JMZeduzadLoginCard(const JMZeduzadLoginCard&) = delete;
  JMZeduzadLoginCard& operator=(const JMZeduzadLoginCard&) = delete;

  appkit::View* pageView() { return page_.get(); }
  void setActions(Actions actions) { actions_ = std::move(actions); }

  // ---- What the controller shows ----
  void setCardShown(bool shown);
  bool isCardShown() const { return !card_.isHidden(); }
  // Puts the form of the mode into the card under the heading line, the button row under it, and
  // names the other mode on the mode button.
  void showForm(bool phone);
  // The fields' texts; passwords show one dot per character.
  void setTexts(const std::string& phone, const std::string& extension, size_t phonePasswordLength,
                const std::string& email, size_t emailPasswordLength);
  void setLoginButtonEnabled(bool enabled) { loginButton_.setEnabled(enabled); }
  void setError(const std::optional<std::string>& text);
  void setConnecting(bool connecting);
  // The country button: the image of that name (when there is one) or else the code, and the dial code.
  void setCountry(const std::string& flagImageName, const std::string& code, const std::string& dialCode);
  // Highlights the underline of the field being edited and clears the others of its form.
  void startDrawTextfieldLine(Field edited);
  // An item of the country menu: its title, and the flag picture and code the country button shows
  // for the country.
  struct CountryMenuEntry {
    std::string title;
    std::string flagImageName;
    std::string code;
  };
  // The country menu over the card, from the arrow beside the flag, with the chosen item in view. It
  // closes as a menu does: on Escape, and on a press anywhere outside it (the press goes on to what
  // it was aimed at), besides a choice, a change of form and the card going away.
  void showCountryMenu(const std::vector<CountryMenuEntry>& entries, size_t chosen);
  void hideCountryMenu();
  bool isCountryMenuShown() const { return !menu_.isHidden(); }

  // ---- The views, for the controller's tests ----
  const JPZeduzadBackgroundView& card() const { return card_; }
  const appkit::View& headingLine() const { return signInLine_; }
  const appkit::View& phoneForm() const { return phoneLoginView_; }
  const appkit::View& emailForm() const { return emailLoginView_; }
  const appkit::View& buttonRow() const { return loginButtonView_; }
  const appkit::TextField& orSignInLabel() const { return orSignInLabel_; }
  const JMZeduzadInputLine& orSignInLeftLine() const { return orSignInLeftLine_; }
  const JMZeduzadInputLine& orSignInRightLine() const { return orSignInRightLine_; }
  const JMImageButton& emailPhoneButton() const { return emailPhoneButton_; }
  const appkit::TextField& emailPhoneLabel() const { return emailPhoneLabel_; }
  const JMCountryButton& countryFlagButton() const { return countryFlagButton_; }
  const appkit::TextField& errorField() const { return errorField_; }
  const JMRoomsLoginButton& loginButton() const { return loginButton_; }
  appkit::Button& button(const std::string& name);
  const JMZeduzadInputLine& underline(Field field) const;
  const appkit::TextField& field(Field field) const;
  // Which credential field the view is, if it is one.
  std::optional<Field> fieldOf(const appkit::View* view) const;
  const JPZeduzadBackgroundView& connectingView() const { return connectingView_; }
  const appkit::TextField& connectingLabel() const { return connectingLabel_; }
  const appkit::View& countryMenu() const { return menu_; }

 private:
  void layoutPage();
  void layoutSeparator();
  void placeCountryMenu();
  // Whether a press at the point of the screen lands on the country menu as it shows.
  bool countryMenuTakesScreenPoint(const appkit::Point& screen) const;
  JMZeduzadInputLine& lineOf(Field field);
  void setUpField(Field which);
  void addRow(appkit::View& form, int row, Field which, JMZeduzadInputLine& line, double fieldX);
  appkit::TextField& fieldView(Field field);

  Actions actions_;
  std::unique_ptr<appkit::LayoutView> page_;
  JPZeduzadBackgroundView card_;
  appkit::Button backButton_;
  appkit::TextField signInLabel_;
  appkit::Box signInLine_;
  JMImageButton emailPhoneButton_, googleButton_, ssoButton_;
  appkit::TextField emailPhoneLabel_, googleLabel_, ssoLabel_;
  JMZeduzadInputLine orSignInLeftLine_, orSignInRightLine_;
  appkit::TextField orSignInLabel_;
  appkit::View phoneLoginView_, emailLoginView_;
  JMCountryButton countryFlagButton_;
  JMImageButton countrySelectButton_;
  appkit::Box verticalLine_;
  appkit::TextField phoneNumField_, extensionNumField_, phonePasswordField_, emailField_, emailPasswordField_;
  JMZeduzadInputLine phoneLine_, extensionNumLine_, phonePasswordLine_, emailLine_, emailPasswordLine_;
  appkit::View loginButtonView_;
  JMRoomsLoginButton loginButton_;
  appkit::Button forgotPasswordButton_;
  appkit::TextField errorField_;
  JPZeduzadBackgroundView connectingView_;
  JPZeduzadBusyLabel connectingLabel_;
  ProgressIndicatorNotRead indicator_;
  appkit::Box menu_;
  appkit::Box menuHighlight_;
  std::vector<std::unique_ptr<JMCountryMenuItem>> menuItems_;
  // Watches the person's keys and presses while the country menu shows.
  appkit::EventMonitors::Token menuMonitor_ = 0;
  std::vector<std::string> placeholders_;
};
