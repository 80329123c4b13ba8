#pragma once

// The whole room around restarts of the computer: the real hub on the simulated engine with the host's
// meeting window, on the manual clock, no daemon, so a restart goes through the guard and the room
// quits (counted in terminations_). The computer has been up for a day; its uptime and the display
// manager's automatic sign-in are files below the room's root.

#include <time.h>

#include <string>

#include "platform/appkit/application.h"
#include "platform/system/path_resolver.h"
#include "room/module/whole_room_fixture.h"
#include "tests/support/text_file.h"

namespace room::test {

class NightlyRestartFixture : public WholeRoomFixture {
 protected:
  void SetUp() override {
    WholeRoomFixture::SetUp();
    terminations_ = 0;
    appkit::Application::shared().setTerminateHandler([this](const void*) { ++terminations_; });
    // The computer has been up for a day: no restart by hand today.
    clock().setUptime(std::chrono::hours(24));
  }
  void TearDown() override {
    WholeRoomFixture::TearDown();
    appkit::Application::shared().setTerminateHandler(nullptr);
  }

  // The display manager signs `user` in by itself.
  static void automaticSignInFor(const std::string& user) {
    writeTextFile(
        platform::sys::PathResolver::shared().root() + "/etc/lightdm/lightdm.conf.d/50-zeduzad-autologin.conf",
        "[Seat:*]\nautologin-user=" + user + "\n");
  }

  // The local time of a day in December 2026 at that hour, as the room's local clock reads it.
  static time_t localTime(int day, int hour, int minute) {
    tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return ::mktime(&t);
  }

  int terminations_ = 0;
};

}  // namespace room::test
