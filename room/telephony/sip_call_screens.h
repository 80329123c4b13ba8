#pragma once

// The full-screen call window the room phone shows on every display while it is in a call outside
// a meeting: the remote party's picture, name and number, and "Connected". Sizes are those of a
// display 1080 points high, scaled by the view's height.
//
//   JRSIPCallUIHelper windows(host);
//   windows.showSipCallMainView(call);   // one window per display, in the room's screen order
//   windows.hideSipCallMainView();
//
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/controls.h"
#include "platform/appkit/window.h"

namespace room {
class JRTelephonyHost;
}
class JRCallItemProtocol;

// The content of one call window.
class JRSIPCallMainView : public appkit::View {
 public:
  JRSIPCallMainView();
  // Name and number, or the number alone when there is no name or it is the number.
  void show(const std::string& displayName, const std::string& phoneNumber, appkit::Image avatar);
  bool isDrawSecondLine() const;
  void setFrame(const appkit::Rect& frame) override;
  void cleanup();
  appkit::TextField& firstLine() { return first_; }
  appkit::TextField& secondLine() { return second_; }
  appkit::TextField& connectedLine() { return connected_; }
  appkit::ImageView& avatar() { return avatar_; }

 private:
  std::string displayName_;
  std::string phoneNumber_;
  appkit::ImageView avatar_;
  appkit::TextField first_;
  appkit::TextField second_;
  appkit::TextField connected_;
};

// One call window on one display.
class JRSIPCallMainWindowController {
 public:
  explicit JRSIPCallMainWindowController(int64_t level);
  void show(const appkit::Rect& screen, const JRCallItemProtocol& call);
  void relayoutWithScreen(const appkit::Rect& screen);
  void cleanup();
  appkit::Window& window() { return window_; }
  JRSIPCallMainView& view() { return view_; }

 private:
  appkit::Window window_;
  JRSIPCallMainView view_;
};

// The call windows: one per display while shown.
class JRSIPCallUIHelper {
 public:
  explicit JRSIPCallUIHelper(room::JRTelephonyHost& host) : host_(host) {}
  ~JRSIPCallUIHelper() { cleanup(); }
  JRSIPCallUIHelper(const JRSIPCallUIHelper&) = delete;
  JRSIPCallUIHelper& operator=(const JRSIPCallUIHelper&) = delete;

  // Nothing for a call without a usable number.
  void showSipCallMainView(const JRCallItemProtocol& call);
  // Closes the windows; outside a meeting also the muted alert.
  void hideSipCallMainView();
  void relayoutSipCallMainView();
  // The call's microphone was muted or unmuted: outside a meeting the room's muted alert shows it.
  void mute(bool muted);
  void removeAllView();
  void cleanup() { removeAllView(); }
  const std::vector<std::unique_ptr<JRSIPCallMainWindowController>>& sipCallMainWindows() const { return windows_; }

 private:
  room::JRTelephonyHost& host_;
  std::vector<std::unique_ptr<JRSIPCallMainWindowController>> windows_;
};
