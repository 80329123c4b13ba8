#pragma once

#include <string>

#include "platform/appkit/view.h"

namespace appkit {
class Canvas;
class Path;
}

// The speech-bubble hint under the settings window's speaker-test button: "press to hear the test
// sound" while no test runs, "pick another speaker if you heard nothing" while one runs, with the
// bubble's notch under the button the hint is about.
//
//   JMSettingsSpeakerIndicator hint("speakerIndicator", frame);
//   hint.awakeFromNib();        // loads both texts
//   hint.setIsTesting(true);    // the notch moves right, the select hint shows
//
// Main thread only.
class JMSettingsSpeakerIndicator final : public appkit::View {
 public:
  // The bubble lies this far inside the bounds on each side; its notch is this wide each side of
  // its tip and this high.
  static constexpr double kInset = 8;
  static constexpr double kNotchHalfWidth = 6;
  static constexpr double kNotchHeight = 6;
  // The notch tip's distance from the bubble's left edge (no test) or right edge (a test runs).
  static constexpr double kIdleTipFromLeft = 55;
  static constexpr double kTestingTipFromRight = 35;

  JMSettingsSpeakerIndicator(std::string name, appkit::Rect frame);

  // Loads the two hint texts.
  void awakeFromNib();
  // Clears both texts.
  void cleanup();
  void setIsTesting(bool testing);
  bool isTesting() const { return isTesting_; }
  const std::string& testIndicatorString() const { return testIndicatorString_; }
  const std::string& selectIndicatorString() const { return selectIndicatorString_; }

  // The bubble's outline for bounds of that size: a closed path from the bottom-left corner up, along
  // the top with the notch, and down the right side.
  static appkit::Path bubblePath(const appkit::Rect& bounds, bool testing);
  // The x of the notch tip, a whole number.
  static double notchTipX(const appkit::Rect& bounds, bool testing);

  void draw(appkit::Canvas& canvas) override;

 private:
  std::string testIndicatorString_;
  std::string selectIndicatorString_;
  bool isTesting_ = false;
};
