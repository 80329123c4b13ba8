#pragma once

// JRPairingCodeViewController: the page that shows the room's pairing code in six large digit
// boxes, with a title and a line of explanation above them and a spinner while no code is known.
// The page itself lives in a floating window over the television; the sign-in view's "pairingCode"
// tab holds only a placeholder text with the same words, for the screen reader. This edition shows
// the code through the television's code view and never selects the tab, so the page is built and
// kept up to date but not on screen. Main thread only.

#include <array>
#include <memory>
#include <string>

#include "platform/appkit/controls.h"
#include "platform/appkit/progress_indicator.h"

class JRPairingCodeViewController {
 public:
  static constexpr int kDigits = 6;
  static constexpr double kBoxWidth = 100;
  static constexpr double kBoxHeight = 128;
  static constexpr double kBoxSpacing = 20;
  static constexpr double kBoxCornerRadius = 24;

  JRPairingCodeViewController();
  JRPairingCodeViewController(const JRPairingCodeViewController&) = delete;
  JRPairingCodeViewController& operator=(const JRPairingCodeViewController&) = delete;

  // The page (900 x 700 until its window sizes it) and the placeholder of the sign-in view's tab.
  appkit::View* view() { return view_.get(); }
  appkit::View* placeholderView() { return &placeholderView_; }
  const appkit::TextField& placeholderText() const { return placeholder_; }
  const appkit::TextField& titleLabel() const { return title_; }
  const appkit::TextField& infoLabel() const { return info_; }
  const appkit::View& loadingBox() const { return loadingBox_; }
  const appkit::View& digitBoxView() const { return digitView_; }
  const appkit::TextField& digitBox(int index) const { return *digits_[static_cast<size_t>(index)]; }
  const std::string& pairingCode() const { return code_; }

  // Title, info and the digit boxes in the page's bounds; the boxes keep their size.
  void adjustItemsLayout();
  // Before the page shows: the code in the boxes, or the spinner while there is none.
  void viewWillAppear();
  // A new code: kept; shown at once when the page is on screen.
  void onPairingCodePrepare(const std::string& code);
  void onDovaBoxLoginFinshed() { code_.clear(); }
  // The first six characters of the code, one per box; a code shorter than six changes nothing.
  void showPairingCode(const std::string& code);

 private:
  void updatePlaceholder();
  void showLoading(bool loading);

  std::unique_ptr<appkit::LayoutView> view_;
  appkit::View placeholderView_;
  appkit::TextField placeholder_;
  appkit::TextField title_;
  appkit::TextField info_;
  appkit::View loadingBox_;
  ProgressIndicatorNotRead spinner_;
  appkit::View digitView_;
  std::array<std::unique_ptr<appkit::Box>, kDigits> boxes_;
  std::array<std::unique_ptr<appkit::TextField>, kDigits> digits_;
  std::string code_;
};
