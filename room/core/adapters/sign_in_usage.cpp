/*
 * Forwards sign-in usage events to one process-wide reporter; events sent before one is installed,
 * or after nullptr replaces it, are dropped, not queued.
 */
#include "room/core/adapters/sign_in_usage.h"

namespace room::adapters {

namespace {

SignInUsageReporter* g_reporter = nullptr;

}  // namespace

void setSignInUsageReporter(SignInUsageReporter* reporter) { g_reporter = reporter; }

void reportLoginWithToken(bool flag, bool isAuto) {
  if (g_reporter) g_reporter->loginWithToken(flag, isAuto);
}

void reportLoginWithCredentials(bool flag1, bool flag2) {
  if (g_reporter) g_reporter->loginWithCredentials(flag1, flag2);
}

}  // namespace room::adapters
