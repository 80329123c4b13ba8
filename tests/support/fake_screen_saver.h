#pragma once

// A desktop screen saver (platform/desktop/screen_saver.h) whose state is plain fields: the test
// says whether it shows and whether the desktop answers, and reads what was asked of it.

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "platform/desktop/screen_saver.h"

namespace room::test {

class FakeScreenSaver : public platform::ScreenSaver {
 public:
  struct State {
    bool serviceUp = true;
    bool active = false;
    std::set<uint32_t> held;
    uint32_t nextCookie = 41;
    int inhibits = 0;
    int dismissals = 0;
    // What the room watches the service's start and stop announcements with (empty: nobody).
    std::function<void(bool)> activeChanged;
    // The service announces the screen saver started or stopped.
    void announce(bool nowActive) {
      active = nowActive;
      if (activeChanged) activeChanged(nowActive);
    }
  };
  // The state lives with the test, so it outlives the object the room owns.
  explicit FakeScreenSaver(State& state) : s_(state) {}

  std::optional<uint32_t> inhibit(const std::string&, const std::string&) override {
    if (!s_.serviceUp) return std::nullopt;
    ++s_.inhibits;
    s_.held.insert(++s_.nextCookie);
    return s_.nextCookie;
  }
  bool uninhibit(uint32_t cookie) override { return s_.serviceUp && s_.held.erase(cookie) == 1; }
  std::optional<bool> isActive() override {
    if (!s_.serviceUp) return std::nullopt;
    return s_.active;
  }
  bool watchActiveChanged(std::function<void(bool)> changed) override {
    s_.activeChanged = std::move(changed);
    return s_.serviceUp;
  }
  bool simulateUserActivity() override {
    if (!s_.serviceUp) return false;
    ++s_.dismissals;
    s_.active = false;
    return true;
  }

 private:
  State& s_;
};

}  // namespace room::test
