#pragma once

namespace room::adapters {

// The usage events the room-application facade reports just before a sign-in request. They belong
// to the usage event centre (JRUsageEventCenter shareInstance: transpondLoginDovaRoomsWithToken:isAuto:
// and its credentials sign-in event), which the usage-tracking subsystem builds; until it offers
// those two operations the events go to the reporter installed here, or nowhere.
class SignInUsageReporter {
 public:
  virtual ~SignInUsageReporter() = default;
  // A sign-in with a token: isAuto YES for an automatic sign-in, NO for a controller's token.
  virtual void loginWithToken(bool flag, bool isAuto) = 0;
  // A sign-in with e-mail and password.
  virtual void loginWithCredentials(bool flag1, bool flag2) = 0;
};

// Installs the reporter (nullptr removes it). The caller keeps it alive while installed.
void setSignInUsageReporter(SignInUsageReporter* reporter);
void reportLoginWithToken(bool flag, bool isAuto);
void reportLoginWithCredentials(bool flag1, bool flag2);

}  // namespace room::adapters
