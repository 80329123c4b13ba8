// The machine's default browser as the simulated services answer the pages opened in it, and the
// application's open-URL event that brings the person back from it.

#include "engine/api/pt_app_sink.h"
#include "engine/sim/sim_contacts.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_partner_authorization.h"
#include "platform/commonkit/logging.h"

namespace engine::sim {

namespace {

// The address without its query or fragment: what may be logged and kept (a query carries the flow's
// state or its code).
std::string withoutQuery(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

// The error code Google's return carries when the person did not sign in there.
constexpr int32_t kGoogleAuthDeclined = 1;

}  // namespace

std::optional<std::string> SimEngine::browse(const std::string& url) {
  const std::string page = withoutQuery(url);
  record_.browsedPages.push_back(page);
  LOG_INFO_LINE << "[SimEngine] the default browser opens " << page;
  std::string google;
  if (fbAuthHelper_) fbAuthHelper_->GenerateLoginURL(google, true);
  if (google.empty() || page != google) return std::nullopt;
  // Google's sign-in: the person signs in there (or declines, without a code in the scenario), and
  // Google sends the browser back to the application with its answer.
  const std::string& code = scenario_.googleAuthCode;
  return std::string(kGoogleReturnURL) + "?" +
         (code.empty() ? std::string("error=access_denied") : "code=" + SimPartnerAuthorization::encoded(code));
}

bool SimEngine::handleApplicationURL(const std::string& url) {
  const std::string prefix = std::string(kGoogleReturnURL) + "?";
  const auto items = url.rfind(prefix, 0) == 0 ? SimPartnerAuthorization::queryOf(url) : std::nullopt;
  if (!items) {
    LOG_WARNING_LINE << "[SimEngine] an open-URL event the engine does not take: " << withoutQuery(url);
    return false;
  }
  const auto item = [&](const char* key) {
    const auto it = items->find(key);
    return it == items->end() ? std::string() : it->second;
  };
  const std::string code = item("code");
  const std::string error = code.empty() ? (item("error").empty() ? "invalid_response" : item("error")) : "";
  LOG_INFO_LINE << "[SimEngine] Google's sign-in returned " << (code.empty() ? "the error " + error : "a code");
  // Google's answer reaches the room from the idle processing, as every sink callback does, once the
  // person is done at Google's page (account.googleAuthMs after the page opened).
  if (scenario_.googleAuthAnswer == "tokens") {
    // The engine exchanges the code with Google itself and hands over the account's tokens: a fresh
    // access token and the refresh token Google keeps for the account, a fresh one for an account that
    // has none yet (neither when the person declined).
    Kit::CSensitiveString access;
    Kit::CSensitiveString refresh;
    if (!code.empty()) {
      const std::string n = std::to_string(++googleAccessTokens_);
      access = Kit::CSensitiveString("sim-google-access-" + n);
      refresh = Kit::CSensitiveString(scenario_.googleRefreshToken.empty() ? "sim-google-refresh-" + n
                                                                           : scenario_.googleRefreshToken);
    }
    schedule(scenario_.googleAuthMs, [access, refresh, code, error](IMXPTAppSink& sink) {
      sink.OnGoogleAuthReturn(access, refresh, code.empty() ? kGoogleAuthDeclined : 0, Kit::CString(error));
    });
    return true;
  }
  schedule(scenario_.googleAuthMs, [code, error](IMXPTAppSink& sink) {
    sink.OnGoogleAuthReturn(Kit::CString(code), code.empty() ? kGoogleAuthDeclined : 0, Kit::CString(error));
  });
  return true;
}

}  // namespace engine::sim
