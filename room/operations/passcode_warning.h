#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/appkit/controls.h"
#include "platform/appkit/window_controller.h"
#include "platform/commonkit/sensitive_string.h"

namespace room::operations {
class JROperationsHost;
}

// A field whose typed text is kept to itself: it draws (and describes) one bullet per character.
// A person types into it once it is the window's first responder. It draws as a white box with a
// grey frame, blue while it takes the keys, the bullets centred in its height; when they do not fit,
// the last ones typed stay in view.
class JMPSecureTextField : public appkit::TextField {
 public:
  // Between the frame and the bullets on the left and right.
  static constexpr double kTextInset = 8;
  static constexpr double kCornerRadius = 4;

  explicit JMPSecureTextField(std::string name);
  const Kit::CSensitiveString& stringValue() const { return value_; }
  void setStringValue(const std::string& value);

  void draw(appkit::Canvas& canvas) override;

 private:
  Kit::CSensitiveString value_;
};

// The prompt's error line: its text wraps within its frame, and a text longer than the frame holds
// ends in an ellipsis on the last line that fits.
class JMPPasscodeErrorLine : public appkit::TextField {
 public:
  explicit JMPPasscodeErrorLine(std::string name) : appkit::TextField(std::move(name)) {}
  void draw(appkit::Canvas& canvas) override;
};

// The small window that asks for the room passcode before the room application quits (type 1) or
// the room signs out (type 2) from the television window. The expected passcode is read from the web
// profile at each confirmation; an empty or missing one accepts any entry. The passcode is never
// logged, drawn or kept beyond the field.
//
// Wrong entries are counted: after kFreeAttempts of them in a row each further one makes the prompt
// refuse confirmations for a while, doubling from kFirstBackOffSeconds up to kMaxBackOffSeconds. The
// count and the end of the wait are kept in the room's settings, so they survive closing the prompt
// and starting the room again; only a right passcode clears them.
class JMPPasscodeWarning : public appkit::WindowController {
 public:
  static constexpr double kWidth = 420;
  static constexpr double kHeight = 200;
  static constexpr int32_t kFreeAttempts = 3;
  static constexpr int64_t kFirstBackOffSeconds = 5;
  static constexpr int64_t kMaxBackOffSeconds = 300;

  explicit JMPPasscodeWarning(room::operations::JROperationsHost& host);
  ~JMPPasscodeWarning() override;

  void showTerminateAppWarning();
  void showSignOutWarning();
  void closeWarningWindow();
  void cleanup();
  // Loaded and visible; never loads the window.
  bool isWarningWindowOpen() const;

  void onApply();
  void onCancel();

  int32_t warningType() const { return warningType_; }
  int32_t wrongAttempts() const { return wrongAttempts_; }
  bool isBackingOff() const { return backingOff_; }
  JMPSecureTextField& passcodeField() { return passcode_; }
  appkit::TextField& title() { return title_; }
  appkit::TextField& errorInfo() { return errorInfo_; }
  appkit::Button& okButton() { return okBtn_; }
  appkit::Button& cancelButton() { return cancelBtn_; }

  void showWindow() override;

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  void open(int32_t type);
  bool passesCheck();
  void responseExitingApp();
  void responseSigningOut();
  void showErrorInfo(const std::string& key);
  void hideErrorInfo();
  void startBackOff();
  // Refuses confirmations for `wait`.
  void holdOff(std::chrono::milliseconds wait);
  // Reads the count and the wait kept from before; writes the count.
  void restoreBackOff();
  void storeAttempts();

  room::operations::JROperationsHost& host_;
  int32_t warningType_ = 0;
  int32_t wrongAttempts_ = 0;
  bool backingOff_ = false;
  appkit::TextField title_;
  JMPSecureTextField passcode_;
  JMPPasscodeErrorLine errorInfo_;
  appkit::Button okBtn_;
  appkit::Button cancelBtn_;
};
