/*
 * Runs the partner sign-in page: it keeps the form's values and state in its own members and
 * pushes them to the card. Card actions and notifications arrive through the callbacks that the
 * constructor sets. loginZeduzad uses the engine's stored token or sends the form, while
 * startWebFlow begins a web flow whose answer comes back as a redirect code or as a single sign-on
 * token. Failures end in showErrorMessage, which opens the login state. The country menu is built
 * from the code helper's table, so initCountryArea may have to ask the engine first and wait for
 * onZeduzadCountryInfoReady.
 */
#include "room/signin/pages/zeduzad_login_view_ctr.h"

#include <unicode/locid.h>

#include "platform/appkit/web_view.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "platform/foundation/utf8.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/string_extensions.h"
#include "room/core/util/pt_util_helper.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"
#include "room/signin/engine_access.h"
#include "room/signin/login_actions.h"

namespace {

// These strings are the stored keys themselves. The first two go through JPPTUtilHelper and the
// country code through UserDefaults; after a rename the old values are no longer found and the
// defaults apply.
constexpr const char* kLoginByPhone = "ZeduzadLoginByPhone";
constexpr const char* kUpgrade = "ZeduzadUpgrade";
constexpr const char* kCountryCodeDefault = "ZeduzadCountryCode";

using room::signin::roomApp;

// Cuts white space at both ends and keeps it inside: "  ab c " has first = 2 and last = 5, so 4
// characters are taken and "ab c" remains.
std::string trimmed(std::string_view text) {
  constexpr const char* kSpace = " \t\r\n\v\f";
  const auto first = text.find_first_not_of(kSpace);
  // Text of white space alone must leave here, because substr throws when it is given npos as its
  // start.
  if (first == std::string_view::npos) return "";
  const auto last = text.find_last_not_of(kSpace);
  return std::string(text.substr(first, last - first + 1));
}

// The phone fields keep digits, brackets, dashes and the plus sign at their ends.
std::string filteredPhoneText(const std::string& text) {
  constexpr const char* kAllowed = "1234567890()-+";
  // Only the ends are cut, so a foreign character between allowed ones stays: "x555 12y" becomes
  // "555 12". Text with no allowed character at all becomes empty.
  if (text.find_first_not_of(kAllowed) == std::string::npos) return text;
  const auto first = text.find_first_of(kAllowed);
  if (first == std::string::npos) return "";
  const auto last = text.find_last_of(kAllowed);
  return text.substr(first, last - first + 1);
}

// The two-letter country of the room's locale.
std::string icuDefaultCountry() { return icu::Locale::getDefault().getCountry(); }

// Asks the engine anew on each call. No engine and no saved account both give an empty map, so
// callers need no null check.
std::map<std::string, std::string> savedInfo() {
  JPPTAppHelperAdapter* app = roomApp();
  return app ? app->getHVSavedInfo().value_or(std::map<std::string, std::string>{})
             : std::map<std::string, std::string>{};
}

// A missing key and an empty value look the same to the caller, which is why the code here tests
// the result with empty().
std::string itemOf(const std::map<std::string, std::string>& info, const char* key) {
  const auto it = info.find(key);
  return it == info.end() ? "" : it->second;
}

}  // namespace

// The callbacks given to the card and to the notification center capture this. The page therefore
// has to stay at one address, and cleanUp has to remove the observers before the object goes.
JMZeduzadLoginViewCtr::JMZeduzadLoginViewCtr(JMRoomPTLoginActionsProtocol* actionMgr)
    : actionMgr_(actionMgr), card_(false) {
  card_.setActions(
      {.back = [this] { onBackButtonClicked(); },
       .switchMode = [this] { onLoginEmailPhoneButtonClicked(); },
       .google = [this] { onLoginGoogleButtonClicked(); },
       .sso = [this] { onLoginSSOButtonClicked(); },
       .signIn = [this] { onLoginButtonClicked(); },
       .forgotPassword = [this] { onForgotPasswordButtonClicked(); },
       .openCountryMenu = [this] { onCountrySelectButtonClicked(); },
       .chooseCountry = [this](const std::string& title) { onCountrySelected(title); },
       .edit = [this](JMZeduzadLoginCard::Field field, const appkit::TextEdit& edit) { onFieldEdited(field, edit); }});
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kNoti_HVSSO_DovaHVProtocol, [this](const platform::Notification& n) {
    onDovaHVProtocolCalled(platform::valueFor(n.userInfo, "param").asString());
  });
  center.addObserver(this, kNoti_Zeduzad_CountryInfo_Ready,
                     [this](const platform::Notification&) { onZeduzadCountryInfoReady(); });
  center.addObserver(this, kNoti_Zeduzad_APIServer_Failure,
                     [this](const platform::Notification&) { onZeduzadAPIServerFailure(); });
  center.addObserver(this, JPAuthSuccessfulNotification,
                     [this](const platform::Notification& n) { onAuthFinishedNotification(n.userInfo); });
  JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper();
  // The form used last is restored if it was ever stored; otherwise the page opens with the phone
  // form.
  if (util && util->existsSettingsItemValueForKey(kLoginByPhone)) {
    phoneLogin_ = util->getSettingsItemValueForKey(kLoginByPhone);
  } else {
    phoneLogin_ = true;
  }
  card_.showForm(phoneLogin_);
  updateCard();
}

JMZeduzadLoginViewCtr::~JMZeduzadLoginViewCtr() { cleanUp(); }

// Also runs from the destructor. Taking the observers away comes first, so that no notification
// reaches a page that is already half emptied.
void JMZeduzadLoginViewCtr::cleanUp() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  // From here on the page has no action manager, so each use of the pointer in this class is
  // guarded by a null check.
  actionMgr_ = nullptr;
  countryMenu_.clear();
  codeHelper_.cleanup();
}

// Prepares the country choice in two steps: a provisional country code at once, then the menu from
// the table. If the code helper has no table yet, the engine is asked and the work goes on in
// onZeduzadCountryInfoReady.
void JMZeduzadLoginViewCtr::initCountryArea() {
  // Until the country table is known: the stored choice, then the saved account's country, then "US".
  if (selectCountryCode_.empty() || countryMenu_.empty()) {
    std::string code = platform::UserDefaults::standard().stringFor(kCountryCodeDefault);
    if (code.empty()) code = itemOf(savedInfo(), "countrycode");
    if (code.empty()) code = "US";
    selectCountryCode_ = code;
  }
  // True means the helper's table can be used now, so neither a request nor a busy view is needed.
  if (codeHelper_.initCountryCode()) {
    initHVCountryArea();
    return;
  }
  if (JPPTAppHelperAdapter* app = roomApp()) app->requestHVCountryInfo();
  if (actionMgr_) actionMgr_->showConnectViewMainWindow();
  waitingForCountryList_ = true;
}

// Handles the engine's answer to requestHVCountryInfo, and also answers that this page did not
// wait for.
void JMZeduzadLoginViewCtr::onZeduzadCountryInfoReady() {
  // Has to be read before initHVCountryArea, which clears and refills the menu.
  const bool hadItems = !countryMenu_.empty();
  if (codeHelper_.initCountryCode()) initHVCountryArea();
  // The busy view shown while the list was asked for goes with its answer, even when a later
  // preparation built the menu from the list in the meantime: otherwise it stays over a room that
  // nobody signs in, and no control of the window answers again.
  const bool shownForTheList = waitingForCountryList_;
  waitingForCountryList_ = false;
  JPPTAppHelperAdapter* app = roomApp();
  // The busy view stays up while a sign-in is running, since it then belongs to that sign-in. It
  // is also left alone when the menu was already filled and this page was not waiting for the
  // list.
  if ((app && app->isAuthenticating()) || (hadItems && !shownForTheList)) return;
  if (actionMgr_) actionMgr_->hideConnectViewMainWindow();
}

// Rebuilds the menu titles and picks the selected country in a single pass over the table, then
// shows its flag if this is the first fill.
void JMZeduzadLoginViewCtr::initHVCountryArea() {
  // Remembers whether there was a menu before this call; it must come before the clear on the next
  // line.
  countryListAleadyGet_ = !countryMenu_.empty();
  countryMenu_.clear();
  const std::string stored = platform::UserDefaults::standard().stringFor(kCountryCodeDefault);
  const std::string saved = itemOf(savedInfo(), "countrycode");
  const std::string locale = icuDefaultCountry();
  // The last row of each candidate, in the order of preference below.
  std::optional<size_t> byStored, bySaved, byLocale, byUS, firstNamed;
  const auto& table = codeHelper_.countryTable();
  for (size_t i = 0; i < table.size(); ++i) {
    const auto& row = table[i];
    if (!row.countryName.empty() && !row.dialcode.empty())
      countryMenu_.push_back(row.countryName + " (+" + row.dialcode + ")");
    // Rows without a code cannot be candidates. Without this skip, an empty stored or saved code
    // would match such a row and win over the locale and "US".
    if (row.countryCode.empty()) continue;
    if (!firstNamed) firstNamed = i;
    if (row.countryCode == "US") byUS = i;
    if (row.countryCode == saved) bySaved = i;
    if (row.countryCode == locale) byLocale = i;
    if (row.countryCode == stored) byStored = i;
  }
  // The fallback index below is 0, which would read past the end of an empty table.
  if (table.empty()) return;
  // Without a preferred country the first row the menu offers: a row the room cannot name (sorted
  // first) matches no country code, so the card would show a dial code the sign-in does not send.
  const size_t index = byStored.value_or(bySaved.value_or(byLocale.value_or(byUS.value_or(firstNamed.value_or(0)))));
  if (!table[index].countryCode.empty()) selectCountryCode_ = table[index].countryCode;
  // The flag is set only when the menu was empty before, so a repeated answer with the list does
  // not repaint the country button.
  if (!countryListAleadyGet_) updateZeduzadFlag(table[index].flag, table[index].dialcode);
}

void JMZeduzadLoginViewCtr::updateZeduzadFlag(const std::string& flag, const std::string& dialCode) {
  // A row without a flag leaves the button, and the name kept for it, as they were.
  if (flag.empty()) return;
  flagImageName_ = flag + "_Zeduzad";
  // The dial code goes beside the flag; a country without a flag picture shows its code instead.
  card_.setCountry(flagImageName_, flag, dialCode);
}

// Builds the entries from the table at each click and leaves out the same rows as
// initHVCountryArea, so the popup and countryMenu_ list the same titles.
void JMZeduzadLoginViewCtr::onCountrySelectButtonClicked() {
  size_t chosen = 0;
  std::vector<JMZeduzadLoginCard::CountryMenuEntry> entries;
  // The menu's items, in table order, each with the flag the country button would show for it.
  for (const auto& row : codeHelper_.countryTable()) {
    if (row.countryName.empty() || row.dialcode.empty()) continue;
    // The index counts menu entries, not table rows: if table row 0 is skipped, the country in row
    // 1 is entry 0. It is taken before the push, when the size equals the position the entry will
    // get. With no match the first entry stays chosen.
    if (row.countryCode == selectCountryCode_) chosen = entries.size();
    entries.push_back({.title = row.countryName + " (+" + row.dialcode + ")",
                       .flagImageName = row.flag.empty() ? std::string() : row.flag + "_Zeduzad",
                       .code = row.flag});
  }
  card_.showCountryMenu(entries, chosen);
}

void JMZeduzadLoginViewCtr::onBackButtonClicked() {
  hideError();
  switchToWelcomeTab();
}

// Resetting to nullopt means no error, which is not the same as an error with empty text.
void JMZeduzadLoginViewCtr::hideError() {
  errorText_.reset();
  card_.setError(errorText_);
}

// Sends the page's state to the card in one go. For the passwords only the number of characters
// goes over, not the text.
void JMZeduzadLoginViewCtr::updateCard() {
  // A bullet per character typed, not per byte.
  card_.setTexts(phoneNumber_, extension_, platform::utf8CharacterCount(phonePassword_.view()), email_,
                 platform::utf8CharacterCount(emailPassword_.view()));
  card_.setLoginButtonEnabled(loginButtonEnabled_);
  card_.setError(errorText_);
  card_.setConnecting(connecting_);
  card_.setCardShown(loginState_);
}

// Turns a menu title back into a table row by its country name, then updates the flag, the
// selected code, the engine and the stored choice together.
void JMZeduzadLoginViewCtr::onCountrySelected(const std::string& title) {
  hideError();
  card_.hideCountryMenu();
  if (title.empty()) return;
  // The name is the title before " (+dial code)": the last bracket, since a name may hold brackets
  // of its own ("Myanmar (Burma) (+95)").
  const size_t bracket = title.rfind('(');
  // "Canada (+1)" has its last bracket at 7, so the first 6 characters, "Canada", are the name.
  // The test for 0 keeps bracket - 1 from wrapping round to a huge length.
  const std::string name = bracket == std::string::npos ? "US" : title.substr(0, bracket == 0 ? 0 : bracket - 1);
  // The loop does not stop at a match, so when several rows share a name the last one decides, as
  // in initHVCountryArea.
  for (const auto& row : codeHelper_.countryTable()) {
    if (row.countryName.empty() || row.countryName != name) continue;
    updateZeduzadFlag(row.flag, row.dialcode);
    selectCountryCode_ = row.countryCode;
    if (JPPTAppHelperAdapter* app = roomApp()) app->setCountryCode(row.countryCode);
    // The stored code is the first preference in initHVCountryArea, so the choice outlives a
    // rebuild of the menu and a restart.
    platform::UserDefaults::standard().set(kCountryCodeDefault, platform::Value(row.countryCode));
  }
}

// Settles which form is used and then tries the stored token. The result is that of loginZeduzad.
bool JMZeduzadLoginViewCtr::onAutoLogin() {
  JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper();
  // With neither key stored, the phone form is chosen and both keys are written. Later calls find
  // the keys, take the other branch and leave the person's choice of form alone.
  if (util && !util->existsSettingsItemValueForKey(kLoginByPhone) && !util->existsSettingsItemValueForKey(kUpgrade)) {
    phoneLogin_ = true;
    card_.showForm(true);
    util->setSettingsItemBoolValueForKey(kLoginByPhone, true);
    util->setSettingsItemBoolValueForKey(kUpgrade, true);
  } else if (util) {
    util->setSettingsItemBoolValueForKey(kUpgrade, false);
  }
  return loginZeduzad(true);
}

// Tries the token if asked, then the visible form, and shows the pairing code view if neither can
// start. True means only that a request was handed to the engine; the outcome arrives later.
bool JMZeduzadLoginViewCtr::loginZeduzad(bool useLocalToken) {
  hideError();
  if (actionMgr_) actionMgr_->markLoginType(2);
  JPPTAppHelperAdapter* app = roomApp();
  // A result of 0 means the engine took up the token. With any other result the code goes on to
  // the form's fields.
  if (useLocalToken && app && app->LoginZeduzadWithLocalToken() == 0) {
    LOG_INFO_LINE << "[JMZeduzadLoginViewCtr loginZeduzad:] with the stored token";
    // Set by onLoginButtonClicked, so a press on the card shows the overlay on the card, while an
    // automatic sign-in uses the main window's connect view. It is used up here so that the next
    // automatic sign-in is not taken for a press.
    if (autoLoginInHVPage_) {
      autoLoginInHVPage_ = false;
      startConnectingView();
    } else if (actionMgr_) {
      actionMgr_->showConnectViewMainWindow();
    }
    return true;
  }
  // The fields go to the service as they stand: a mask still in the password field (the person changed
  // only the number, extension or country of the saved account) is sent as typed and refused by the
  // service, whose answer the card then shows, rather than leaving the press without any answer.
  const auto password = [](const Kit::CSensitiveString& field) { return Kit::CSensitiveString(trimmed(field.view())); };
  if (phoneLogin_) {
    const std::string number = trimmed(phoneNumber_);
    const std::string extension = trimmed(extension_);
    const Kit::CSensitiveString secret = password(phonePassword_);
    // All three are needed; an empty field or a missing engine leads past this block to the
    // pairing code view.
    if (!number.empty() && !secret.empty() && app) {
      LOG_INFO_LINE << "[JMZeduzadLoginViewCtr loginZeduzad:] by phone, country = " << selectCountryCode_;
      app->LoginZeduzad(number, extension, secret, selectCountryCode_, true);
      startConnectingView();
      return true;
    }
  } else {
    const std::string email = trimmed(email_);
    const Kit::CSensitiveString secret = password(emailPassword_);
    if (!email.empty() && !secret.empty() && app) {
      LOG_INFO_LINE << "[JMZeduzadLoginViewCtr loginZeduzad:] by e-mail";
      app->loginZeduzadWithEmail(email, secret, true);
      startConnectingView();
      return true;
    }
  }
  if (actionMgr_) actionMgr_->showPairingCodeView();
  return false;
}

// Turns an engine reason into text for the card: one group asks the engine for its own message,
// another gets the fixed network text, and the rest get none.
void JMZeduzadLoginViewCtr::onDovaLoginFailed(int32_t reason) {
  std::string text;
  switch (reason) {
    case 300:
    case 1000:
    case 1001:
    case 1002:
    case 1006:
    case 5101: {
      JPPTAppHelperAdapter* app = roomApp();
      // The engine's message is asked for by form, phone or e-mail. If it has none, the network
      // text stands in so that the card is not left without a reason.
      text = app ? app->getHVLastLoginErr(phoneLogin_).value_or("") : "";
      if (text.empty()) text = kNetworkError;
      break;
    }
    case -1:
    case 1012:
    case 5000:
    case 5003:
      text = kNetworkError;
      break;
    // Other reasons still open the login state, with an empty error text.
    default:
      break;
  }
  LOG_INFO_LINE << "[JMZeduzadLoginViewCtr onDovaLoginFailed:] " << reason;
  showErrorMessage(text);
}

void JMZeduzadLoginViewCtr::showErrorMessage(const std::string& text) {
  switchToLoginTab();
  errorText_ = text;
  updateCard();
}

// Shows the card and fills in the saved account. A saved number or e-mail replaces what is in the
// field, and when nothing is saved the fields stay as they are.
void JMZeduzadLoginViewCtr::switchToLoginTab() {
  const auto info = savedInfo();
  const std::string number = itemOf(info, "phonenum");
  if (!number.empty()) {
    phoneNumber_ = number;
    extension_ = itemOf(info, "extensionnum");
    // The mask goes in only when the field is empty, so a password already typed is kept.
    // formShowsSavedAccount later compares with this same mask.
    if (phonePassword_.empty()) phonePassword_ = Kit::CSensitiveString(kPasswordMask);
  }
  const std::string email = itemOf(info, "email");
  if (!email.empty()) {
    email_ = email;
    if (emailPassword_.empty()) emailPassword_ = Kit::CSensitiveString(kPasswordMask);
  }
  // Has to follow the filling, because the button's state is worked out from the fields.
  updateLoginButtonStatus();
  platform::NotificationCenter::defaultCenter().post("ZeduzadBackgroundImageLogin");
  loginState_ = true;
  updateCard();
}

void JMZeduzadLoginViewCtr::switchToWelcomeTab() {
  platform::NotificationCenter::defaultCenter().post("ZeduzadBackgroundImageWelcome");
  if (actionMgr_) actionMgr_->showPairingCodeView();
  loginState_ = false;
  card_.hideCountryMenu();
  updateCard();
}

// Drops the password of the visible form only; the names and the other form's password stay.
void JMZeduzadLoginViewCtr::reset() {
  if (phoneLogin_) {
    phonePassword_ = Kit::CSensitiveString();
  } else {
    emailPassword_ = Kit::CSensitiveString();
  }
  updateLoginButtonStatus();
}

void JMZeduzadLoginViewCtr::clear() {
  phoneNumber_.clear();
  extension_.clear();
  email_.clear();
  phonePassword_ = Kit::CSensitiveString();
  emailPassword_ = Kit::CSensitiveString();
  updateLoginButtonStatus();
}

// Starting a sign-in returns with this view still up and the main window disabled, so each start
// needs a later stopConnectingView.
void JMZeduzadLoginViewCtr::startConnectingView() {
  connecting_ = true;
  card_.setConnecting(true);
  if (actionMgr_) actionMgr_->disableMainWindow();
}

void JMZeduzadLoginViewCtr::stopConnectingView() {
  connecting_ = false;
  card_.setConnecting(false);
  if (actionMgr_) actionMgr_->enableMainWindow();
}

// ---- The card ----

void JMZeduzadLoginViewCtr::onLoginEmailPhoneButtonClicked() {
  hideError();
  phoneLogin_ = !phoneLogin_;
  // Each form has its own members, so switching back and forth loses nothing that was typed.
  card_.showForm(phoneLogin_);
  updateLoginButtonStatus();
  if (JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper())
    util->setSettingsItemBoolValueForKey(kLoginByPhone, phoneLogin_);
}

// The flow's kind is kept in authType_, because the redirect brings only a code and
// loginWithAuthCode must know which busy view to show.
void JMZeduzadLoginViewCtr::startWebFlow(bool google) {
  authType_ = google ? 0 : 1;
  hideError();
  // Set before the flow is opened; onDovaHVProtocolCalled refuses a code while this is false.
  pendingWebFlow_ = true;
  if (actionMgr_) actionMgr_->loginZeduzadRoom(google);
}

void JMZeduzadLoginViewCtr::onLoginSSOButtonClicked() { startWebFlow(false); }

void JMZeduzadLoginViewCtr::onForgotPasswordButtonClicked() {
  JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper();
  const std::optional<std::string> url = util ? util->getZeduzadForgotPasswordURL(phoneLogin_) : std::nullopt;
  if (actionMgr_) actionMgr_->showForgetPasswordView(url.value_or(""));
}
void JMZeduzadLoginViewCtr::onLoginGoogleButtonClicked() { startWebFlow(true); }

// Tells whether the form still stands as switchToLoginTab filled it. One changed field, the
// country included, makes it false, and the form is then sent instead of the token.
bool JMZeduzadLoginViewCtr::formShowsSavedAccount() const {
  const auto info = savedInfo();
  if (info.empty()) return false;
  if (phoneLogin_) {
    return phoneNumber_ == itemOf(info, "phonenum") && extension_ == itemOf(info, "extensionnum") &&
           selectCountryCode_ == itemOf(info, "countrycode") && phonePassword_.view() == kPasswordMask;
  }
  return email_ == itemOf(info, "email") && emailPassword_.view() == kPasswordMask;
}

void JMZeduzadLoginViewCtr::onLoginButtonClicked() {
  hideError();
  if (formShowsSavedAccount()) {
    // Must be set before the call, which reads it to choose the busy view.
    autoLoginInHVPage_ = true;
    loginZeduzad(true);
    return;
  }
  loginZeduzad(false);
}

void JMZeduzadLoginViewCtr::setPhoneNumber(const std::string& text) {
  hideError();
  // The filter works on the whole new value, so pasted text is cut in the same way as typed text.
  phoneNumber_ = filteredPhoneText(text);
  updateLoginButtonStatus();
}

void JMZeduzadLoginViewCtr::setExtension(const std::string& text) {
  hideError();
  extension_ = filteredPhoneText(text);
  updateLoginButtonStatus();
}

void JMZeduzadLoginViewCtr::setPhonePassword(const Kit::CSensitiveString& text) {
  hideError();
  phonePassword_ = text;
  updateLoginButtonStatus();
}

void JMZeduzadLoginViewCtr::setEmail(const std::string& text) {
  hideError();
  email_ = text;
  updateLoginButtonStatus();
}

void JMZeduzadLoginViewCtr::setEmailPassword(const Kit::CSensitiveString& text) {
  hideError();
  emailPassword_ = text;
  updateLoginButtonStatus();
}

// Applies the edit to the value held by the page and passes it through the setters, so filtering,
// hiding the error and the button's state work the same for each way in.
void JMZeduzadLoginViewCtr::onFieldEdited(JMZeduzadLoginCard::Field field, const appkit::TextEdit& edit) {
  using Field = JMZeduzadLoginCard::Field;
  switch (field) {
    case Field::PhoneNumber:
      return setPhoneNumber(edit.appliedTo(phoneNumber_));
    case Field::Extension:
      return setExtension(edit.appliedTo(extension_));
    case Field::Email:
      return setEmail(edit.appliedTo(email_));
    // The plain copy of a password lasts the one call.
    case Field::PhonePassword:
      return setPhonePassword(Kit::CSensitiveString(edit.appliedTo(phonePassword_.view())));
    case Field::EmailPassword:
      return setEmailPassword(Kit::CSensitiveString(edit.appliedTo(emailPassword_.view())));
  }
}

// The shared check refuses an address longer than any real one before its pattern runs, so a
// pasted page of text cannot carry the matcher off the stack.
bool JMZeduzadLoginViewCtr::isValidEmailAddress(const std::string& text) {
  return room::text::isValidEmailAddress(text, true);
}

// Runs after each change of a field or form and ends in updateCard, so callers need not refresh
// the card themselves.
void JMZeduzadLoginViewCtr::updateLoginButtonStatus() {
  if (phoneLogin_) {
    // Trimmed as in loginZeduzad, so a field of spaces does not enable a press that could send
    // nothing.
    loginButtonEnabled_ = !trimmed(phoneNumber_).empty() && !trimmed(phonePassword_.view()).empty();
  } else {
    loginButtonEnabled_ = !email_.empty() && !emailPassword_.empty() && isValidEmailAddress(email_);
  }
  updateCard();
}

// ---- The redirect ----

std::optional<std::map<std::string, std::string>> JMZeduzadLoginViewCtr::parseQuery(const std::string& query) {
  return appkit::parseURLQuery(query);
}

// Sorts the redirect by its query: a code comes first, then an error, then an action. Anything
// else is dropped without a change to the page.
void JMZeduzadLoginViewCtr::onDovaHVProtocolCalled(const std::string& url) {
  if (url.empty()) return;
  LOG_INFO_LINE << "[JMZeduzadLoginViewCtr onDovaHVProtocolCalled:], length = " << url.size();
  const std::string prefix = std::string(kRedirectPrefix) + "?";
  // The prefix includes the "?", so a longer host or path after the same beginning does not match,
  // and neither does an address with nothing after the "?".
  if (url.compare(0, prefix.size(), prefix) != 0 || url.size() == prefix.size()) {
    LOG_WARNING_LINE << "[JMZeduzadLoginViewCtr onDovaHVProtocolCalled:], not this room's redirect, ignored";
    return;
  }
  const auto items = parseQuery(url.substr(prefix.size()));
  if (!items) {
    LOG_WARNING_LINE << "[JMZeduzadLoginViewCtr onDovaHVProtocolCalled:], malformed query, ignored";
    return;
  }
  const auto value = [&](const char* key) -> std::string {
    const auto it = items->find(key);
    return it == items->end() ? "" : it->second;
  };
  const std::string code = value("code");
  if (!code.empty()) {
    JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper();
    const std::string expected = util ? util->lastSignInState() : "";
    // A code counts only while a flow is open and its state equals the one the helper kept. The
    // test for an empty expected value matters: without it, a redirect with no state would equal a
    // missing one.
    if (!pendingWebFlow_ || expected.empty() || value("state") != expected) {
      LOG_WARNING_LINE << "[JMZeduzadLoginViewCtr onDovaHVProtocolCalled:], a code without a matching sign-in flow, "
                          "ignored";
      return;
    }
    // Cleared before the sign-in, so the same redirect arriving twice signs in once.
    pendingWebFlow_ = false;
    loginWithAuthCode(code);
    return;
  }
  const std::string error = value("error");
  if (!error.empty()) {
    pendingWebFlow_ = false;
    if (error == "invalid_request") showErrorMessage("Invalid Request");
    if (actionMgr_) actionMgr_->showLoginVoduzoView();
    return;
  }
  if (value("action") == "login_restart") {
    if (actionMgr_) actionMgr_->showLoginVoduzoView();
    loginZeduzad(true);
  }
}

// The busy view goes up before the engine is called: the card's own overlay for Google, the action
// manager's view for single sign-on.
void JMZeduzadLoginViewCtr::loginWithAuthCode(const std::string& code) {
  LOG_INFO_LINE << "[JMZeduzadLoginViewCtr loginWithAuthCode], flow = " << authType_;
  if (authType_ == 0) {
    startConnectingView();
  } else if (actionMgr_) {
    actionMgr_->showConnectViewSSO();
  }
  if (JPPTAppHelperAdapter* app = roomApp()) app->LoginZeduzadWithAuthCode(code);
}

// ---- Web authorisation results and the partner's API server ----

void JMZeduzadLoginViewCtr::onAuthFinishedNotification(const platform::Dictionary& info) {
  if (actionMgr_) actionMgr_->showLoginVoduzoView();
  const bool logged = platform::valueFor(info, "logged").asBool();
  const std::string type = platform::valueFor(info, "type").asString();
  // Only a single sign-on token goes on to a sign-in here. Any other answer (Google's, or a refusal)
  // ends the wait its flow put up, which no sign-in result would end, and gives the card back.
  if (!logged || type != "sso") stopConnectingView();
  const platform::Value error = platform::valueFor(info, "error");
  LOG_INFO_LINE << "[JMZeduzadLoginViewCtr onAuthFinishedNotification:], logged = " << logged << ", type = " << type;
  if (!logged) {
    pendingWebFlow_ = false;
    // A single sign-on refusal with this id counts as cancelled, so the card comes back without
    // the error text.
    const bool cancelled = type == "sso" && platform::valueFor(info, "err_id").asString() == "2001";
    if (error.isString() && !cancelled) {
      showErrorMessage(error.asString());
    } else {
      switchToLoginTab();
    }
    return;
  }
  if (type != "sso") return;
  // The token is wrapped before it goes to the engine and is not written to the log.
  const std::string token = platform::valueFor(info, "ssoToken").asString();
  startConnectingView();
  if (JPPTAppHelperAdapter* app = roomApp()) app->loginWithSSOToken(Kit::CSensitiveString(token));
}

// Ends the wait, returns to the login view and announces the sign-out before the error is shown,
// so the card is in its login state when the text appears.
void JMZeduzadLoginViewCtr::onZeduzadAPIServerFailure() {
  stopConnectingView();
  if (actionMgr_) actionMgr_->showLoginVoduzoView();
  platform::NotificationCenter::defaultCenter().post(JPSignOutNotification, nullptr,
                                                     {{"param", platform::Value(false)}});
  JPPTAppHelperAdapter* app = roomApp();
  std::string text = app ? app->getHVLastLoginErr(phoneLogin_).value_or("") : "";
  showErrorMessage(text.empty() ? kNetworkError : text);
}
