#pragma once

#include "platform/commonkit/sensitive_string.h"

// Keeps the saved account password that the masked password field stands for, until the user
// types a password of their own. The password is held in a wiping string and never shown: the
// field shows "******" in its place.
class JMDovaUsLoginHelper {
 public:
  JMDovaUsLoginHelper() { reset(); }
  // An empty password resets; otherwise the helper keeps it.
  void beginWithPassword(const Kit::CSensitiveString& password) {
    if (password.empty()) {
      reset();
      return;
    }
    password_ = password;
    isInitialized_ = true;
  }
  bool shouldUseOriginalPassword() const { return isInitialized_ && !password_.empty(); }
  const Kit::CSensitiveString& password() const { return password_; }
  void onPasswordChangedByUser() { reset(); }
  void reset() {
    password_.clear();
    isInitialized_ = false;
  }
  void cleanup() { reset(); }

 private:
  Kit::CSensitiveString password_;
  bool isInitialized_ = false;
};
