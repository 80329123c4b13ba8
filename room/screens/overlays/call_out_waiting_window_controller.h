#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/appkit/controls.h"
#include "platform/appkit/window_controller.h"

// What the call-out waiting screen shows of the call being placed; the room phone fills it from its
// call item.
struct JRCallOutWaitingItem {
  // The number dialled, or the localised "CALL_UNKNOWN_NUMBER" when the call has none.
  std::string phoneNumber;
  std::string displayName;
  // A SIP call's avatar picture, "" for none.
  std::string avatarPath;
  bool isSIPCall = true;
};

// The call-out waiting screen's content, on the call screens' blue: the callee's picture, name and
// number (when it differs from the name) and "calling" below, laid out for a display 1080 points high
// and scaled by the view's height. Nothing shows before a number and a picture are set.
class JRCallOutWaitingView : public appkit::View {
 public:
  JRCallOutWaitingView();
  // Shows the item's name (its number when the name is the localised "CALL_UNKNOWN") and number, and
  // its avatar for a SIP call with one, else the default avatar.
  void showWaittingInfo(const JRCallOutWaitingItem& item);
  void cleanup();
  void setFrame(const appkit::Rect& frame) override;
  bool isDefaultAvatar() const { return isDefaultAvatar_; }
  appkit::TextField& nameField() { return name_; }
  appkit::TextField& numberField() { return number_; }
  appkit::TextField& infoField() { return info_; }
  appkit::ImageView& avatar() { return avatar_; }

 private:
  void layout();

  appkit::ImageView avatar_;
  appkit::TextField name_;
  appkit::TextField number_;
  appkit::TextField info_;
  bool isDefaultAvatar_ = true;
};

// The call-out waiting window: over the main television, above the screen-share receiver (level
// 107), while the room phone dials out. Main thread only.
class JRCallOutWaitingWindowController : public appkit::WindowController {
 public:
  JRCallOutWaitingWindowController();
  ~JRCallOutWaitingWindowController() override;

  // Nothing without an item or for a call whose number is unknown.
  void showCallOutWaitingView(const JRCallOutWaitingItem* item);
  void hideCallOutWaitingView();
  // While showing: opens the window again over the current main television.
  void relayoutWithScreen();
  void cleanup();
  bool isShowing() const { return isShowing_; }
  JRCallOutWaitingView* callOutView() const { return callOutView_.get(); }

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  void coverMainScreen();

  std::unique_ptr<JRCallOutWaitingView> callOutView_;
  bool isShowing_ = false;
};
