#pragma once

// JMZeduzadLoginViewCtr: the partner sign-in page. It signs the room in with a partner account by
// phone number or e-mail and password, with the engine's stored token, or with the authorisation
// code that the single sign-on page or the Google page in the browser hands back through the
// host's redirect ("Noti_HVSSO_DovaHVProtocol"). It has a welcome state (card hidden) and a login
// state (card shown), shows the engine's sign-in errors and a busy overlay while a sign-in runs.
//
// A redirect signs in only when it answers a web flow this page started, carries that flow's
// state, and uses this edition's scheme; its query is split into exact keys and URL-decoded.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/controls.h"
#include "platform/commonkit/sensitive_string.h"
#include "platform/foundation/notification_center.h"
#include "room/signin/pages/zeduzad_code_helper.h"
#include "room/signin/pages/zeduzad_login_card.h"

class JMRoomPTLoginActionsProtocol;

class JMZeduzadLoginViewCtr {
 public:
  static constexpr const char* kRedirectPrefix = "vedire://open";
  // What a pre-filled password field shows for an account the engine keeps a token of.
  static constexpr const char* kPasswordMask = "******";
  static constexpr const char* kNetworkError = "Please check your network connection and try again.";

  explicit JMZeduzadLoginViewCtr(JMRoomPTLoginActionsProtocol* actionMgr);
  ~JMZeduzadLoginViewCtr();
  JMZeduzadLoginViewCtr(const JMZeduzadLoginViewCtr&) = delete;
  JMZeduzadLoginViewCtr& operator=(const JMZeduzadLoginViewCtr&) = delete;

  appkit::View* view() { return card_.pageView(); }
  // The card's views, as drawn.
  JMZeduzadLoginCard& card() { return card_; }
  void cleanUp();

  void initCountryArea();
  bool onAutoLogin();
  bool onReconnect() { return loginZeduzad(true); }
  // Signs in, with the stored token first when asked; YES when a sign-in started.
  bool loginZeduzad(bool useLocalToken);
  void onDovaLoginFailed(int32_t reason);
  void switchToLoginTab();
  void switchToWelcomeTab();
  void reset();
  void clear();
  void startConnectingView();
  void stopConnectingView();
  void showErrorMessage(const std::string& text);
  void hideError();
  // The field being edited, from the main window's editing timer: its underline is highlighted.
  void startDrawTextfieldLine(JMZeduzadLoginCard::Field edited) { card_.startDrawTextfieldLine(edited); }
  // The same for the window's first responder; a view that is none of the card's fields changes nothing.
  void startDrawTextfieldLine(const appkit::View* edited) {
    if (const auto field = card_.fieldOf(edited)) card_.startDrawTextfieldLine(*field);
  }

  // ---- The card's controls ----
  void onLoginEmailPhoneButtonClicked();
  void onLoginSSOButtonClicked();
  void onLoginGoogleButtonClicked();
  void onLoginButtonClicked();
  void setPhoneNumber(const std::string& text);
  void setExtension(const std::string& text);
  void setPhonePassword(const Kit::CSensitiveString& text);
  void setEmail(const std::string& text);
  void setEmailPassword(const Kit::CSensitiveString& text);
  // What a person typed into a field of the card: the field's value with the edit done.
  void onFieldEdited(JMZeduzadLoginCard::Field field, const appkit::TextEdit& edit);
  void selectCountry(const std::string& countryCode) { selectCountryCode_ = countryCode; }
  void onForgotPasswordButtonClicked();
  // Back to the welcome state.
  void onBackButtonClicked();
  // The arrow beside the flag (and the flag): the country menu pops up over the card.
  void onCountrySelectButtonClicked();
  // A country menu item, by its title "Name (+dial code)".
  void onCountrySelected(const std::string& title);
  // The page is left (another sign-in page, the room signed in): its country menu closes.
  void closeCountryMenu() { card_.hideCountryMenu(); }

  // ---- The host's redirect ----
  void onDovaHVProtocolCalled(const std::string& url);
  // The result of a web authorisation ("Noti_AuthSuccessful").
  void onAuthFinishedNotification(const platform::Dictionary& info);
  void onZeduzadCountryInfoReady();
  void onZeduzadAPIServerFailure();

  // ---- State, for the sign-in view and tests ----
  bool isPhoneLogin() const { return phoneLogin_; }
  bool isLoginState() const { return loginState_; }
  bool isConnecting() const { return connecting_; }
  bool isLoginButtonEnabled() const { return loginButtonEnabled_; }
  const std::optional<std::string>& errorText() const { return errorText_; }
  const std::string& selectCountryCode() const { return selectCountryCode_; }
  bool hasPendingWebFlow() const { return pendingWebFlow_; }
  // The country menu's item titles, in table order, and the flag the flag button shows.
  const std::vector<std::string>& countryMenu() const { return countryMenu_; }
  const std::string& flagImageName() const { return flagImageName_; }
  const JMZeduzadCodeHelper& zeduzadCodeHelper() const { return codeHelper_; }

  // The strict e-mail check of the form.
  static bool isValidEmailAddress(const std::string& text);
  // The exact keys of a URL query, URL-decoded; nullopt when a part does not decode.
  static std::optional<std::map<std::string, std::string>> parseQuery(const std::string& query);

 private:
  void updateLoginButtonStatus();
  void loginWithAuthCode(const std::string& code);
  bool formShowsSavedAccount() const;
  void startWebFlow(bool google);
  void initHVCountryArea();
  void updateZeduzadFlag(const std::string& flag, const std::string& dialCode);
  // Shows the page's state on the card.
  void updateCard();

  JMRoomPTLoginActionsProtocol* actionMgr_;
  JMZeduzadLoginCard card_;
  bool phoneLogin_ = false;
  bool loginState_ = false;
  bool connecting_ = false;
  bool loginButtonEnabled_ = false;
  bool autoLoginInHVPage_ = false;
  bool pendingWebFlow_ = false;
  int32_t authType_ = 0;  // 0 Google, 1 single sign-on
  std::optional<std::string> errorText_;
  std::string selectCountryCode_;
  std::string phoneNumber_;
  std::string extension_;
  Kit::CSensitiveString phonePassword_;
  std::string email_;
  Kit::CSensitiveString emailPassword_;
  JMZeduzadCodeHelper codeHelper_;
  std::vector<std::string> countryMenu_;
  std::string flagImageName_;
  bool countryListAleadyGet_ = false;
  // The busy view is up because this page asked for the country list and its answer has not come.
  bool waitingForCountryList_ = false;
};
