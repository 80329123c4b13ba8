#pragma once

// The full-screen incoming-call card on the main television: the caller's picture, name, number (a
// phone call only) and one line saying what kind of call it is, on the call screens' blue. Laid out
// for a display 1080 points high and scaled by the view's height.
//
//   JMIncomingCallMainView card;
//   card.setFrame(mainVideoBounds);
//   card.updateUserWithName("Front desk", "+1 555 0142", picture, /*isVideoCall=*/false);
//
// The placeholder of a meeting or a screen share draws nothing at all, so the television behind it
// stays visible while calls show as small cards. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "platform/appkit/graphics.h"
#include "platform/appkit/image.h"
#include "platform/appkit/view.h"

class JMIncomingCallMainView : public appkit::View {
 public:
  // The sizes of the card's lines on a display 1080 points high.
  static constexpr double kNameFontSize = 70;
  static constexpr double kNumberFontSize = 44;
  static constexpr double kInfoFontSize = 30;
  static constexpr double kAvatarSide = 300;

  JMIncomingCallMainView();

  // A call's card. A video call is a meeting invitation: its card has no number line.
  void updateUserWithName(const std::string& name, const std::string& phoneNumber, appkit::Image avatar,
                          bool isVideoCall);
  // Whether the call on the card is the placeholder (nothing is drawn) and whether its picture is
  // the phone's default one (drawn at its own size, not cut to a circle).
  void setIsFakeCall(bool fake) { isFakeCall_ = fake; }
  void setIsDefaultAvatar(bool isDefault) { isDefaultAvatar_ = isDefault; }
  // Drops the name, number, picture and the information line.
  void clearCallInfo();
  void cleanup();
  void draw(appkit::Canvas& canvas) override;
  // The shapes, in the view's coordinates, that the card leaves clear at each drawing: the main
  // television's Exit and Sign Out buttons while they show. Through them the person at the room sees
  // and clicks those buttons while a call rings (the card's window lets the pointer through where it
  // leaves its pixels clear).
  void setClearShapes(std::function<std::vector<appkit::Path>()> shapes) { clearShapes_ = std::move(shapes); }

  const std::string& userName() const { return userName_; }
  const std::string& userPhoneNumber() const { return userPhoneNumber_; }
  const std::string& displayingCallingInfo() const { return displayingCallingInfo_; }
  bool isVideoCall() const { return isVideoCall_; }
  bool isFakeCall() const { return isFakeCall_; }

 private:
  std::string userName_;
  std::string userPhoneNumber_;
  std::string callingInfo_;
  std::string displayingCallingInfo_;
  appkit::Image userAvatar_;
  bool isVideoCall_ = false;
  bool isFakeCall_ = false;
  bool isDefaultAvatar_ = false;
  std::function<std::vector<appkit::Path>()> clearShapes_;
};
