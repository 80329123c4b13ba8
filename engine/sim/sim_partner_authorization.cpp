#include "engine/sim/sim_partner_authorization.h"

#include "engine/sim/sim_engine.h"
#include "platform/appkit/application.h"
#include "platform/appkit/web_view.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/notification_center.h"

namespace engine::sim {

namespace {

constexpr const char* kAuthorizePath = "/restapi/oauth/authorize?";

}  // namespace

std::string SimPartnerAuthorization::encoded(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

SimPartnerAuthorization::SimPartnerAuthorization(SimEngine& engine) : engine_(engine) {
  appkit::WebView::setPageServer([this](appkit::WebView& view, const appkit::URLRequest& request) {
    if (request.url.find(kAuthorizePath) == std::string::npos) return;
    if (engine_.scenario().partnerAuthorizationUnreachable) return;  // the web view times out
    view.finishLoad(pageText(request.url));
    // The page's links that open windows of their own: followed by the person, or opened by the page.
    for (const Scenario::PageWindow& window : engine_.scenario().partnerPageWindows) {
      const bool opened = view.requestNewWindow(window.url, window.byPerson);
      LOG_INFO_LINE << "[SimEngine] the partner's sign-in page asks for a new window"
                    << (window.byPerson ? " for the person's click" : "") << ": " << (opened ? "opened" : "refused");
    }
    if (ssoTokenAnswer(request.url)) {
      handSSOToken(view);
    } else if (auto redirect = redirectFor(request.url)) {
      postRedirect(*redirect);
    }
  });
}

SimPartnerAuthorization::~SimPartnerAuthorization() { appkit::WebView::setPageServer(nullptr); }

std::string SimPartnerAuthorization::pageText(const std::string& url) {
  std::string entrance;
  if (const auto items = queryOf(url)) {
    const auto it = items->find("selected_entrance");
    if (it != items->end()) entrance = it->second;
  }
  if (entrance.rfind("forgot_password", 0) == 0) {
    const bool byNumber = entrance == "forgot_password_by_number";
    return std::string("Reset your password. On the partner's service this page asks for the ") +
           (byNumber ? "phone number" : "e-mail address") +
           " of the account and sends it a code to choose a new password. Resetting a password is not offered "
           "here: go back and sign in with the account's password, or ask the room's administrator for it.";
  }
  return "Single sign-on. On the partner's service you sign in here with your organisation's account, and the "
         "service hands the room its answer.";
}

std::optional<std::map<std::string, std::string>> SimPartnerAuthorization::queryOf(const std::string& url) {
  const size_t mark = url.find('?');
  if (mark == std::string::npos) return std::nullopt;
  return appkit::parseURLQuery(std::string_view(url).substr(mark + 1));
}

std::optional<std::string> SimPartnerAuthorization::redirectFor(const std::string& url) const {
  if (url.find(kAuthorizePath) == std::string::npos) return std::nullopt;
  const auto items = queryOf(url);
  if (!items) return std::nullopt;
  const auto item = [&](const char* key) {
    const auto it = items->find(key);
    return it == items->end() ? std::string() : it->second;
  };
  const std::string entrance = item("selected_entrance");
  if (entrance.rfind("forgot_password", 0) == 0) return std::nullopt;
  if (item("response_type") != "code" || item("redirect_uri").empty()) return std::nullopt;
  const std::string& code = engine_.scenario().partnerAuthCode;
  std::string redirect = item("redirect_uri") + "?";
  const std::string& answer = engine_.scenario().partnerAuthorizationAnswer;
  if (answer == "invalid_request") {
    redirect += "error=invalid_request";
  } else if (answer == "login_restart") {
    // The person chose to sign in with the application's own form again.
    redirect += "action=login_restart";
  } else {
    redirect += code.empty() ? "error=access_denied" : "code=" + encoded(code);
  }
  // A service that answers with both: the code and, after it, an error.
  if (answer == "codeAndError" && !code.empty()) redirect += "&error=access_denied";
  if (answer == "wrong_state") {
    // A redirect the room did not ask for (another flow's, or a forged one): its state is not the
    // request's.
    redirect += "&state=" + encoded("not-" + item("state"));
  } else if (!item("state").empty()) {
    redirect += "&state=" + encoded(item("state"));
  }
  return redirect;
}

bool SimPartnerAuthorization::ssoTokenAnswer(const std::string& url) const {
  const std::string& answer = engine_.scenario().partnerAuthorizationAnswer;
  if (answer != "ssoToken" && answer != "ssoCancelled") return false;
  const auto items = queryOf(url);
  if (!items) return false;
  const auto entrance = items->find("selected_entrance");
  return entrance == items->end() || entrance->second.rfind("forgot_password", 0) != 0;
}

void SimPartnerAuthorization::handSSOToken(appkit::WebView& view) const {
  // An account of the person's organisation that signs in by single sign-on: the page's script hands
  // the room the account's token (never logged), or says that the account has none.
  if (engine_.scenario().partnerAuthorizationAnswer == "ssoCancelled") {
    // The person cancels the sign-on on the page: its script says so with the cancel's error id.
    LOG_INFO_LINE << "[SimEngine] the partner's single sign-on page: the person cancelled the sign-on";
    view.postScriptMessage(platform::Dictionary{{"logged", platform::Value(false)},
                                                {"type", platform::Value("sso")},
                                                {"err_id", platform::Value("2001")},
                                                {"error", platform::Value("The sign-on was cancelled.")}});
    return;
  }
  const std::string& token = engine_.scenario().ssoToken;
  platform::Dictionary message{{"logged", platform::Value(!token.empty())}, {"type", platform::Value("sso")}};
  if (token.empty()) {
    message["error"] = platform::Value("This account does not sign in by single sign-on.");
  } else {
    message["ssoToken"] = platform::Value(token);
  }
  LOG_INFO_LINE << "[SimEngine] the partner's single sign-on page "
                << (token.empty() ? "refuses: the account does not sign in by single sign-on"
                                  : "hands the room the account's single sign-on token");
  view.postScriptMessage(message);
}

void SimPartnerAuthorization::onBrowserOpened(const std::string& url) {
  if (engine_.scenario().partnerAuthorizationUnreachable) return;
  if (auto redirect = redirectFor(url)) postRedirect(*redirect, true);
}

void SimPartnerAuthorization::postRedirect(const std::string& redirect, bool fromBrowser) const {
  LOG_INFO_LINE << "[SimEngine] the partner's authorisation redirects to " << redirect.substr(0, redirect.find('?'));
  // The host hands the redirect over from its own turn of the main queue, never the caller's stack.
  platform::mainQueue().post([redirect, fromBrowser] {
    // The browser hands the answer to the application as an address of its own: the application, which
    // stepped aside for the browser, comes to the front, as it does for any address it is handed.
    if (fromBrowser) appkit::Application::shared().activateIgnoringOtherApps();
    platform::NotificationCenter::defaultCenter().post(kRedirectNotification, nullptr,
                                                       {{"param", platform::Value(redirect)}});
  });
}

}  // namespace engine::sim
