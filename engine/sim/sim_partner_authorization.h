#pragma once

// The partner's OAuth authorisation service, simulated. A load of its authorisation page
// (".../restapi/oauth/authorize?...") in the room's embedded web view, or its Google entrance
// opened in the default browser, ends as the partner's service ends it: the page finishes loading
// and the host hands the room the redirect to the request's redirect URI, carrying the scenario's
// authorisation code (`partner.authCode`) and the request's state, or "error=access_denied" when
// the scenario has no code. With `partner.authorizationAnswer` "ssoToken" the sign-on page's script
// hands the room the account's single sign-on token instead (`account.ssoToken`; a refusal without
// one). The password-reset entrances only finish loading. Each page finishes with
// a text that stands in its place (what the partner's page asks for there). With
// `partner.authorizationUnreachable` set, the page never answers, so the web view times out.

#include <map>
#include <optional>
#include <string>

namespace appkit {
class WebView;
}

namespace engine::sim {

class SimEngine;

class SimPartnerAuthorization {
 public:
  // The host's notification that carries a redirect to the room, with the URL under "param".
  static constexpr const char* kRedirectNotification = "Noti_HVSSO_DovaHVProtocol";

  // Installs itself as the process's web page server; the destructor removes it.
  explicit SimPartnerAuthorization(SimEngine& engine);
  ~SimPartnerAuthorization();
  SimPartnerAuthorization(const SimPartnerAuthorization&) = delete;
  SimPartnerAuthorization& operator=(const SimPartnerAuthorization&) = delete;

  // A URL opened in the default browser: the Google entrance answers with a redirect.
  void onBrowserOpened(const std::string& url);

  // The redirect the service answers an authorisation request with; nullopt when the URL is not an
  // authorisation request or asks for no code (password reset).
  std::optional<std::string> redirectFor(const std::string& url) const;
  // The decoded query items of a URL; nullopt without a query or when an item does not decode.
  static std::optional<std::map<std::string, std::string>> queryOf(const std::string& url);
  // A text as a URL query value (letters, digits and "-_.~" as they are, every other byte %XX).
  static std::string encoded(const std::string& text);
  // What stands in the room's web view for the authorisation page of the URL (a password reset by
  // phone number or e-mail, or the sign-on).
  static std::string pageText(const std::string& url);

 private:
  // fromBrowser: the answer comes back from the default browser, which brings the application back.
  void postRedirect(const std::string& redirect, bool fromBrowser = false) const;
  // Whether the page of the URL ends with its script handing over a single sign-on token.
  bool ssoTokenAnswer(const std::string& url) const;
  void handSSOToken(appkit::WebView& view) const;

  SimEngine& engine_;
};

}  // namespace engine::sim
