/*
 * Forwards web sign-in work to the engine's authentication helper, fetched anew for each call.
 * Window operations pass straight through and do nothing without a helper. The four URL getters
 * let the engine fill a local string and return it, with an empty string turned into no value.
 */
#include "room/core/adapters/fb_auth_helper_adapter.h"

#include "engine/api/contacts_api.h"
#include "engine/api/pt_app_api.h"
#include "room/core/adapters/engine_text.h"

using room::adapters::fromEngine;

IFBAuthHelper* JPFBAuthHelperAdapter::getFBAuthHelper() const {
  IMXPTAppAPI* api = getptAppAPI();
  return api ? api->GetFBAuthHelper() : nullptr;
}

bool JPFBAuthHelperAdapter::initFacebookAuth(void* windowHandle) const {
  IFBAuthHelper* helper = getFBAuthHelper();
  return helper && helper->InitFacebookAuth(windowHandle);
}

void JPFBAuthHelperAdapter::updateAuthWindow(void* windowHandle) const {
  if (IFBAuthHelper* helper = getFBAuthHelper()) helper->UpdateAuthWindow(windowHandle);
}

// The handle is an untyped pointer passed on as received; this adapter neither keeps nor frees it.
void* JPFBAuthHelperAdapter::getUIHandle() const {
  IFBAuthHelper* helper = getFBAuthHelper();
  return helper ? helper->GetUIHandle() : nullptr;
}

void JPFBAuthHelperAdapter::term() const {
  if (IFBAuthHelper* helper = getFBAuthHelper()) helper->Term();
}

bool JPFBAuthHelperAdapter::navigateFBAuthURL() const {
  IFBAuthHelper* helper = getFBAuthHelper();
  return helper && helper->NavigateFBAuthURL();
}

void JPFBAuthHelperAdapter::showAuthWindow(bool show) const {
  if (IFBAuthHelper* helper = getFBAuthHelper()) helper->ShowAuthWindow(show);
}

std::optional<std::string> JPFBAuthHelperAdapter::generateFBLoginURL() const {
  IFBAuthHelper* helper = getFBAuthHelper();
  if (!helper) return std::nullopt;
  std::string url;
  // Facebook and Google share this engine call, and the flag picks the provider: false here, true
  // in generateGoogleLoginURL. Swapping it would return the other provider's address.
  helper->GenerateLoginURL(url, false);
  return fromEngine(url);
}

std::optional<std::string> JPFBAuthHelperAdapter::generateFBLogoutURL() const {
  IFBAuthHelper* helper = getFBAuthHelper();
  if (!helper) return std::nullopt;
  std::string url;
  // Sign-out has a separate engine call for each provider, so no flag is needed. The call's
  // outcome is seen only through url: if it stays empty, the caller gets no value.
  helper->GenerateFBLogoutURL(url);
  return fromEngine(url);
}

std::optional<std::string> JPFBAuthHelperAdapter::generateGoogleLoginURL() const {
  IFBAuthHelper* helper = getFBAuthHelper();
  if (!helper) return std::nullopt;
  std::string url;
  helper->GenerateLoginURL(url, true);
  return fromEngine(url);
}

std::optional<std::string> JPFBAuthHelperAdapter::generateGoogleLogoutURL() const {
  IFBAuthHelper* helper = getFBAuthHelper();
  if (!helper) return std::nullopt;
  std::string url;
  helper->GenerateGoogleLogoutURL(url);
  return fromEngine(url);
}
