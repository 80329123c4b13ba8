#pragma once

// What a desktop played on this machine does where a real desktop's session and kernel would act:
// the host stand-in's scenario has the person at the room go idle long enough for the screen saver
// to start and the displays to sleep, or come back; and it cuts or restores the way out to the
// internet. The desktop library's screen-saver and network watches (platform/desktop) hear these as
// they hear the session bus and the kernel, so the room takes the same roads for both. It lives
// here, in the shared foundation library, because the host plays the desktop and the room module
// it loads watches it: both reach the one instance.
//
//   auto& desktop = platform::PlayedDesktop::shared();
//   desktop.watchScreenSaver(this, [this](bool active) { ... });   // until unwatchScreenSaver(this)
//   desktop.playScreenSaver(true);                                  // the host, on a scenario event
//
// One per process, used on the main queue only. A watch may remove itself or another one while it
// hears a change.

#include <functional>
#include <map>
#include <optional>

namespace platform {

class PlayedDesktop {
 public:
  static PlayedDesktop& shared();

  // Whether the played screen saver shows (false until one is played).
  bool screenSaverActive() const { return screenSaverActive_; }
  // Starts (true) or ends (false) the played screen saver; the watches hear only a change.
  void playScreenSaver(bool active);
  void watchScreenSaver(const void* owner, std::function<void(bool active)> changed);
  void unwatchScreenSaver(const void* owner);

  // Whether the played network reaches the internet; nullopt until a change is played, when only
  // the machine's own routes tell.
  std::optional<bool> networkUp() const { return networkUp_; }
  // Cuts (false) or restores (true) the way out; every watch hears it as a change.
  void playNetwork(bool up);
  void watchNetwork(const void* owner, std::function<void()> changed);
  void unwatchNetwork(const void* owner);

 private:
  bool screenSaverActive_ = false;
  std::optional<bool> networkUp_;
  std::map<const void*, std::function<void(bool)>> screenSaverWatches_;
  std::map<const void*, std::function<void()>> networkWatches_;
};

}  // namespace platform
