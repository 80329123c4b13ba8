// The room-application facade: sign-in, account and room setup.
#include <string>

#include "engine/api/engine_records.h"
#include "engine/api/pt_app_api.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/core/adapters/engine_text.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter_host.h"
#include "room/core/log_helper.h"

using room::adapters::fromEngine;
using room::adapters::secretFromEngine;
using room::adapters::toEngine;

namespace {

// The second argument of every sign-out.
constexpr int32_t kLogoutReason = 102;
// The SSO sign-out page kind of getURLByType.
constexpr int32_t kSSOLogoutPage = 9;

// The key is the English sentence itself, so changing the wording in a call below also changes
// which entry is looked up.
std::string localized(const std::string& key) { return JPBundleHelper::sharedInstance()->localizedString(key); }

// "%@" of a localized format replaced by the text.
std::string formatWith(const std::string& format, const std::string& text) {
  // Replaces the first "%@" and no later one: "Error Code:%@" with "1001" becomes "Error
  // Code:1001". A translation without the placeholder comes back unchanged, and the text is then
  // left out.
  std::string out = format;
  if (auto at = out.find("%@"); at != std::string::npos) out.replace(at, 2, text);
  return out;
}

}  // namespace

// Returns the engine's own answer, or 0 when there is no engine and nothing was sent. The other
// sign-ins that return a number do the same.
int32_t JPPTAppHelperAdapter::LoginDovaWithLocalToken() const {
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return 0;
  // Sent after the engine check, so a sign-in that cannot start produces no usage event, and
  // before the request, as the host expects. The arguments say that this is not a Google token and
  // that the sign-in is automatic.
  if (host_) host_->transpondLoginDovaRoomsWithToken(false, true);
  return api->LoginWithLocalToken();
}

bool JPPTAppHelperAdapter::LoginDovaWithToken(const Kit::CSensitiveString& token, const std::string& roomEmail,
                                              bool isGoogleType) const {
  // Refused before the usage event, so an empty token is not counted as a sign-in.
  if (token.empty()) return false;
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return false;
  if (host_) host_->transpondLoginDovaRoomsWithToken(false, false);
  // The flag chooses the account type that the engine is told the token belongs to; the token and
  // the room e-mail are passed the same way for both.
  const int32_t ret =
      api->LoginWithToken(token, toEngine(roomEmail), isGoogleType ? kLoginTypeGoogle : kLoginTypeVoduzo);
  JPLogHelperImp::infoLogWithInt("-[JPPTAppHelperAdapter LoginDovaWithToken:roomEmail:isGoogleType:], ret=", ret);
  // The engine answers 0 for an accepted request. The result is turned round here, so a caller
  // must not treat this method like the sign-ins that return the engine's number.
  return ret == 0;
}

int32_t JPPTAppHelperAdapter::LoginDovaWithEmail(const std::string& email, const Kit::CSensitiveString& password,
                                                 bool remember) const {
  // Both are needed. When either is empty the answer is 0, with no usage event and no request.
  if (email.empty() || password.empty()) return 0;
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return 0;
  if (host_) host_->transpondLoginDovaRooms(false);
  return api->LoginWithEmail(toEngine(email), password, remember);
}

int32_t JPPTAppHelperAdapter::LoginFacebookWithLocalToken() const {
  IMXPTAppAPI* api = getptAppHelper();
  // Like the partner and SSO sign-ins, this one sends the host no usage event.
  return api ? api->LoginFacebookWithLocalToken(0, 0) : 0;
}

int32_t JPPTAppHelperAdapter::loginFacebookWithUserIDAndToken(const std::string& userId,
                                                              const Kit::CSensitiveString& token) const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? api->LoginFacebookWithUserIDAndToken(userId, token, 3600, 0) : 0;
}

int32_t JPPTAppHelperAdapter::loginWithSSOToken(const Kit::CSensitiveString& token) const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? api->LoginWithSSOToken(token) : 0;
}

int32_t JPPTAppHelperAdapter::loginSSOWithLocalToken() const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? api->LoginSSOWithLocalToken() : 0;
}

std::optional<std::string> JPPTAppHelperAdapter::getSSOURL() const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? fromEngine(api->GetSSOURL(0)) : std::nullopt;
}

void JPPTAppHelperAdapter::setSSOURL(const std::string& url) const {
  if (IMXPTAppAPI* api = getptAppHelper()) api->SetSSOURL(toEngine(url), 0);
}

// Goes through the general page lookup with a fixed kind, so a missing engine is handled there and
// not here.
std::optional<std::string> JPPTAppHelperAdapter::getSSOLogoutURLString() const { return getURLByType(kSSOLogoutPage); }

int32_t JPPTAppHelperAdapter::RetryLogin() const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? api->RetryLogin() : 0;
}

bool JPPTAppHelperAdapter::logout(int32_t option) const {
  JPLogHelperImp::infoLogWithInt("[JPPTAppHelperAdapter logout], option = ", option);
  IMXPTAppAPI* api = getptAppHelper();
  // The caller chooses the option, while the reason is the same for each sign-out made here. The
  // result is false when there is no engine.
  return api && api->Logout(option, kLogoutReason);
}

std::optional<std::string> JPPTAppHelperAdapter::getSavedDovaUserName() const {
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return std::nullopt;
  // The engine hands out the name and the password in one call, so the password has to be received
  // here although just the name is returned. getSavedDovaUserPassword does the reverse.
  Kit::CSensitiveString password;
  Kit::CString userName;
  api->GetSavedLoginInfo(password, userName);
  return fromEngine(userName);
}

std::optional<Kit::CSensitiveString> JPPTAppHelperAdapter::getSavedDovaUserPassword() const {
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return std::nullopt;
  Kit::CSensitiveString password;
  Kit::CString userName;
  api->GetSavedLoginInfo(password, userName);
  // The local password is not needed after this, so it is moved into the helper and not copied.
  return secretFromEngine(std::move(password));
}

void JPPTAppHelperAdapter::userInputUsernamePasswordForProxy(const std::string& proxy, uint32_t port,
                                                             const std::string& userName,
                                                             const Kit::CSensitiveString& password, bool cancel) const {
  if (IMXPTAppAPI* api = getptAppHelper()) {
    // The engine takes a signed port; port numbers end at 65535, so the cast keeps their value.
    // The name and password are passed even when cancel is set, and it is the flag that tells the
    // engine.
    api->UserInputUsernamePasswordForProxy(toEngine(proxy), static_cast<int32_t>(port), toEngine(userName), password,
                                           cancel == true);
  }
}

int32_t JPPTAppHelperAdapter::LoginGoogleWithLocalToken() const {
  JPLogHelperImp::infoLog("[JPPTAppHelperAdapter LoginGoogleWithLocalToken]");
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return 0;
  // Both arguments are true: a Google token, used for an automatic sign-in. As in
  // LoginDovaWithLocalToken, the event waits until the engine is known to be there.
  if (host_) host_->transpondLoginDovaRoomsWithToken(true, true);
  return api->LoginGoogleWithLocalToken(0, 0);
}

int32_t JPPTAppHelperAdapter::LoginGoogleWithAuthorizationCode(const std::string& code) const {
  JPLogHelperImp::infoLog("[JPPTAppHelperAdapter LoginGoogleWithAuthorizationCode]");
  IMXPTAppAPI* api = getptAppHelper();
  // The code is passed as not encrypted and is not checked for being empty.
  // LoginGoogleWithAuthCode checks it and lets the caller say whether it is encrypted.
  return api ? api->LoginGoogleWithAuthCode(code, false) : 0;
}

int32_t JPPTAppHelperAdapter::LoginGoogleWithAuthCode(const std::optional<std::string>& code, bool isEncrypted) const {
  // No value and an empty text are treated alike: 0 is returned and the engine is not asked.
  if (!code || code->empty()) return 0;
  IMXPTAppAPI* api = getptAppHelper();
  return api ? api->LoginGoogleWithAuthCode(*code, isEncrypted) : 0;
}

int32_t JPPTAppHelperAdapter::LoginGoogleWithAccessToken(const Kit::CSensitiveString& accessToken,
                                                         const Kit::CSensitiveString& refreshToken) const {
  // One of the two tokens is enough; the request is dropped just when both are empty. The engine
  // may therefore get a record in which one of them is empty.
  if (accessToken.empty() && refreshToken.empty()) return 0;
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return 0;
  GoogleTokenInfo_s info;
  info.accessToken = accessToken;
  info.refreshToken = refreshToken;
  return api->LoginGoogleWithTokenInfo(info, 0);
}

// Signs in with the same engine call as LoginGoogleWithAccessToken, but can also carry the room's
// e-mail and an app ID and secret of the caller's own.
bool JPPTAppHelperAdapter::LoginGoogleWithToken(const Kit::CSensitiveString& token, const std::string& roomEmail,
                                                const std::string& appID,
                                                const Kit::CSensitiveString& appSecret) const {
  if (token.empty()) return false;
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return false;
  GoogleTokenInfo_s info;
  // The token is sent as a refresh token; accessToken stays as the record was created.
  info.refreshToken = token;
  // These three are optional, each on its own. An empty one is not written, so the field keeps its
  // initial value. An app ID without its secret is passed on without complaint.
  if (!roomEmail.empty()) info.roomEmail = roomEmail;
  if (!appID.empty()) info.appId = appID;
  if (!appSecret.empty()) info.appSecret = appSecret;
  const int32_t ret = api->LoginGoogleWithTokenInfo(info, 0);
  JPLogHelperImp::infoLogWithInt("-[JPPTAppHelperAdapter LoginGoogleWithToken:roomEmail:appID:appSecret:], ret=", ret);
  // 0 from the engine means accepted, as in LoginDovaWithToken.
  return ret == 0;
}

std::optional<std::string> JPPTAppHelperAdapter::GetGoogleAppID() const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? fromEngine(api->GetGoogleAppID()) : std::nullopt;
}

std::optional<Kit::CSensitiveString> JPPTAppHelperAdapter::GetGoogleAppSecret() const {
  IMXPTAppAPI* api = getptAppHelper();
  // Secrets go through secretFromEngine, which keeps them in the sensitive string type; fromEngine
  // would turn them into an ordinary std::string.
  return api ? secretFromEngine(api->GetGoogleAppSecret()) : std::nullopt;
}

std::optional<Kit::CSensitiveString> JPPTAppHelperAdapter::GetGoogleRefreshToken() const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? secretFromEngine(api->GetGoogleRefreshToken()) : std::nullopt;
}

int32_t JPPTAppHelperAdapter::GetPTLoginType() const {
  IMXPTAppAPI* api = getptAppHelper();
  // A missing engine has a login type of its own here, while the isLogin tests below answer false
  // for it. A false from them therefore does not prove that another account type is signed in.
  return api ? api->GetPTLoginType() : kLoginTypeNoEngine;
}

bool JPPTAppHelperAdapter::isLoginFacebook() const {
  IMXPTAppAPI* api = getptAppHelper();
  return api && api->GetPTLoginType() == kLoginTypeFacebook;
}

bool JPPTAppHelperAdapter::isLoginGoogle() const {
  IMXPTAppAPI* api = getptAppHelper();
  return api && api->GetPTLoginType() == kLoginTypeGoogle;
}

bool JPPTAppHelperAdapter::isLoginVoduzo() const {
  IMXPTAppAPI* api = getptAppHelper();
  return api && api->GetPTLoginType() == kLoginTypeVoduzo;
}

bool JPPTAppHelperAdapter::isLoginSSO() const {
  IMXPTAppAPI* api = getptAppHelper();
  return api && api->GetPTLoginType() == kLoginTypeSSO;
}

bool JPPTAppHelperAdapter::isLoginZeduzad() const {
  IMXPTAppAPI* api = getptAppHelper();
  return api && api->GetPTLoginType() == kLoginTypeZeduzad;
}

// The HV names and the Zeduzad names stand for the same account type, so this must keep giving the
// same answer as isLoginZeduzad.
bool JPPTAppHelperAdapter::isLoginHV() const { return isLoginZeduzad(); }

bool JPPTAppHelperAdapter::needDoAutoLogin() const {
  IMXPTAppAPI* api = getptAppHelper();
  return api && api->NeedDoAutoLogin();
}

bool JPPTAppHelperAdapter::isAuthenticating() const {
  IMXPTAppAPI* api = getptAppHelper();
  return api && api->IsAuthenticating();
}

bool JPPTAppHelperAdapter::canAccessDovaWebservice() const {
  IMXPTAppAPI* api = getptAppHelper();
  return api && api->CanAccessDovaWebservice();
}

bool JPPTAppHelperAdapter::pingWeb() const {
  IMXPTAppAPI* api = getptAppHelper();
  return api && api->PingWeb();
}

std::optional<std::string> JPPTAppHelperAdapter::getDovaDomain() const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? fromEngine(api->GetDovaDomain(0)) : std::nullopt;
}

std::optional<std::string> JPPTAppHelperAdapter::getJRDeviceId() const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? fromEngine(api->GetJRDeviceId()) : std::nullopt;
}

// --- Zeduzad partner account ---

int32_t JPPTAppHelperAdapter::LoginZeduzadWithLocalToken() const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? api->LoginZeduzadWithLocalToken(0) : 0;
}

int32_t JPPTAppHelperAdapter::LoginZeduzad(const std::string& phoneNumber, const std::string& extension,
                                           const Kit::CSensitiveString& password, const std::string& countryCode,
                                           bool remember) const {
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return 0;
  tagZeduzadLoginParam param;
  // Kind 0 is a sign-in by phone number and kind 1, below, one by e-mail. The kind tells which
  // fields count, and getHVSavedInfo reads saved records by the same two values. The e-mail field
  // is left unset here.
  param.kind = 0;
  param.phoneNumber = toEngine(phoneNumber);
  param.extension = toEngine(extension);
  param.password = password;
  param.countryCode = toEngine(countryCode);
  // The record holds the choice as a number, so true is written as 1 and false as 0.
  param.remember = remember ? 1 : 0;
  return api->LoginZeduzad(param);
}

int32_t JPPTAppHelperAdapter::loginZeduzadWithEmail(const std::string& email, const Kit::CSensitiveString& password,
                                                    bool remember) const {
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return 0;
  tagZeduzadLoginParam param;
  // With kind 1 the phone number, extension and country code are left as the record was created.
  param.kind = 1;
  param.email = toEngine(email);
  param.password = password;
  param.remember = remember ? 1 : 0;
  return api->LoginZeduzad(param);
}

int32_t JPPTAppHelperAdapter::LoginZeduzadWithAuthCode(const std::string& code) const {
  IMXPTAppAPI* api = getptAppHelper();
  // The country argument is fixed, so a code given to setCountryCode is not passed along with this
  // call.
  return api ? api->LoginZeduzadWithAuthCode(toEngine(code), "US") : 0;
}

// Gives the saved sign-in as a map whose keys depend on its kind: countrycode, phonenum and
// extensionnum for a phone sign-in, or email alone. A caller can tell the two apart by the keys.
std::optional<std::map<std::string, std::string>> JPPTAppHelperAdapter::getHVSavedInfo() const {
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return std::nullopt;
  tagZeduzadLoginParam param;
  // The engine answers 0 on success, and with any other answer the record is not read.
  if (api->GetZeduzadSavedLoginInfo(param) != 0) return std::nullopt;
  if (param.kind == 0) {
    // A phone sign-in is of no use without both the country code and the number, so either one
    // missing gives no value. The extension may be empty and is then still in the map, as an empty
    // text.
    if (param.countryCode.empty() || param.phoneNumber.empty()) return std::nullopt;
    return std::map<std::string, std::string>{
        {"countrycode", param.countryCode}, {"phonenum", param.phoneNumber}, {"extensionnum", param.extension}};
  }
  if (param.kind == 1) {
    if (param.email.empty()) return std::nullopt;
    return std::map<std::string, std::string>{{"email", param.email}};
  }
  // A kind other than 0 and 1 is treated as if nothing were saved.
  return std::nullopt;
}

void JPPTAppHelperAdapter::setCountryCode(const std::string& code) const {
  if (IMXPTAppAPI* api = getptAppHelper()) api->SetZeduzadCountryCode(toEngine(code));
}

void JPPTAppHelperAdapter::requestHVCountryInfo() const {
  // The list does not come back from this call. getHVCountryInfo reads what the engine holds when
  // it is asked, and does not send a request itself.
  if (IMXPTAppAPI* api = getptAppHelper()) api->RequestZeduzadCountryInfo(1);
}

std::optional<std::map<std::string, std::string>> JPPTAppHelperAdapter::getHVCountryInfo() const {
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return std::nullopt;
  // The list belongs to the engine, so its entries are copied into a map of our own. No list and
  // an empty list both give no value.
  const std::vector<ZeduzadCountryInfo_s>* list = api->GetZeduzadCountryInfo();
  if (!list || list->empty()) return std::nullopt;
  std::map<std::string, std::string> countries;
  for (const auto& entry : *list) {
    // An entry without a code or a name is left out. If that happens to every entry, the result is
    // an empty map and not a missing value, so callers have to allow for both.
    if (entry.code.empty() || entry.name.empty()) continue;
    // The map is ordered by country code. When a code comes twice, the later name replaces the
    // earlier one.
    countries[entry.code] = entry.name;
  }
  return countries;
}

std::optional<std::string> JPPTAppHelperAdapter::getHVLastLoginErr(bool isPhoneLogin) const {
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return std::nullopt;
  int32_t code = 0;
  Kit::CString errorCode;
  // Two separate results: the number chooses the sentence below, and the text is shown to the user
  // as the error code. No value is returned just when there is no engine; with neither result set
  // the answer is an empty text.
  api->GetZeduzadLastLoginError(code, errorCode);
  std::string message;
  switch (code) {
    case 1:
      // The adjacent literals join into one string before the lookup, so each full sentence is a
      // single key. This is the one case where the kind of sign-in changes the wording.
      message = localized(isPhoneLogin ? "The phone number or password is incorrect. Please try to log in again or "
                                         "reset your password."
                                       : "The email or password is incorrect. Please try to log in again or reset "
                                         "your password.");
      break;
    case 2:
      message = localized("Login failed. Please try again later or contact support.");
      break;
    case 3:
      message = localized("Please check your network connection and try again.");
      break;
    case 4:
      message = localized("Only user with Rooms Access permission can log in, please contact IT admin for help.");
      break;
    default:
      break;
  }
  // The code follows the message directly, with nothing between them.
  if (!errorCode.empty()) message += formatWith(localized("Error Code:%@"), errorCode);
  return message;
}

// --- Room setup ---

bool JPPTAppHelperAdapter::queryPairingCode(const std::string& address, int32_t port) const {
  if (address.empty()) return false;
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return false;
  // The room's inventory fills the record.
  MX_webservice::JRDeviceInfo_s device;
  // Neither a missing host nor an unfilled record stops the query; the engine then gets the record
  // as it stands.
  if (host_) host_->fillDeviceInfo(device);
  // The engine writes its ID for the request here. It goes to the log and is not given to the
  // caller, who learns just whether the query was sent.
  Kit::CString requestId;
  const int32_t ret = api->QueryPairingCode(toEngine(address), port, device, requestId);
  JPLogHelperImp::infoLog(
      ("-[JPPTAppHelperAdapter queryPairingCode:port:] ret = " + std::to_string(ret) + ", request = " + requestId)
          .c_str());
  // Here a non-zero answer is success, the reverse of LoginDovaWithToken, where 0 is.
  return ret != 0;
}

bool JPPTAppHelperAdapter::updateViroDizazareServerInfo(const std::string& address, int32_t port) const {
  // The address must not be empty, while the port is passed on without a range check.
  if (address.empty()) return false;
  IMXPTAppAPI* api = getptAppHelper();
  return api && api->UpdateViroDizazareServerInfo(toEngine(address), port);
}

bool JPPTAppHelperAdapter::selectRoom4ViroDizazare(const std::string& roomEmail, bool isCancel) const {
  IMXPTAppAPI* api = getptAppHelper();
  // Choosing a room and cancelling the choice are the same engine call, told apart by the flag. An
  // empty e-mail is not refused here, unlike the empty address above.
  return api && api->SelectRoom4ViroDizazare(toEngine(roomEmail), isCancel);
}
