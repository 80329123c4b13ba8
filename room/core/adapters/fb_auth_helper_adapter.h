#pragma once

#include <optional>
#include <string>

#include "room/core/adapters/app_adapter_base.h"

class IFBAuthHelper;

// The engine's web sign-in helper, above all for the Facebook and Google sign-in and sign-out URLs.
class JPFBAuthHelperAdapter : public JPAppAdapterBase {
 public:
  IFBAuthHelper* getFBAuthHelper() const;
  bool initFacebookAuth(void* windowHandle) const;
  void updateAuthWindow(void* windowHandle) const;
  void* getUIHandle() const;
  void term() const;
  bool navigateFBAuthURL() const;
  void showAuthWindow(bool show) const;
  std::optional<std::string> generateFBLoginURL() const;
  std::optional<std::string> generateFBLogoutURL() const;
  std::optional<std::string> generateGoogleLoginURL() const;
  std::optional<std::string> generateGoogleLogoutURL() const;
};
