// The portal's announcements of a new version with parts left out, in the whole room: the real hub on
// the simulated engine with the host's meeting window, on the manual clock. The engine's new-version
// callback (a newVersion scenario event) becomes the room's release-note notice with only the parts
// the announcement has, and the room's updater acts on what is there: an older version is never
// fetched, an announcement without a version is fetched only from the account's own domain, and one
// without a package's address fetches nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "platform/foundation/notification_center.h"
#include "room/module/whole_room_fixture.h"
#include "room/notifications/room_app_notifications.h"
#include "support/log_capture.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

class VersionAnnouncementTest : public WholeRoomFixture {
 protected:
  void TearDown() override {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    WholeRoomFixture::TearDown();
  }

  // What one release-note notice carried: each part, or nullopt when the notice left it out.
  struct Notice {
    std::optional<std::string> version;
    std::optional<std::string> note;
    std::optional<std::string> packageURL;
  };
  static std::optional<std::string> part(const platform::Dictionary& info, const char* key) {
    const platform::Value& value = platform::valueFor(info, key);
    if (!value.isString()) return std::nullopt;
    return value.asString();
  }

  std::vector<Notice> notices_;
};

TEST_F(VersionAnnouncementTest, AnAnnouncementsMissingPartsAreLeftOutAndTheUpdaterActsOnWhatIsThere) {
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kNoti_ReleaseNoteForLatestVersion, [this](const platform::Notification& n) {
        notices_.push_back({part(n.userInfo, kParam_ReleaseNoteForLatestVersion),
                            part(n.userInfo, kParam_ReleaseNoteForLatestNote),
                            part(n.userInfo, kParam_ReleaseNoteForPackageURL)});
      });
  struct Case {
    const char* name;
    const char* version;
    const char* note;
    const char* packageURL;
    const char* roomSays;  // the updater's line for it ("" when it fetches nothing and says no more)
  } cases[] = {
      {"an older version", "1.0.0", "Old fixes", "https://updates.example.com/old.deb",
       "[JRAutoUpdateHelper onNotificationNewVersionAvailable], refused: version = 1.0.0 is not newer"},
      {"no version and no note, a package elsewhere", "", "", "https://elsewhere.example.net/room.deb",
       "[JRUpdateDownloadHelper startDownload], failed for wrong url request."},
      {"a version and no package", "99.0.0", "", "", ""},
  };
  std::string events;
  int second = 20;
  for (const auto& c : cases) {
    if (!events.empty()) events += ",";
    events += "{\"at\": \"00:" + std::to_string(second) + "\", \"type\": \"newVersion\", \"version\": \"" + c.version +
              "\", \"releaseNote\": \"" + c.note + "\", \"packageURL\": \"" + c.packageURL + "\"}";
    second += 10;
  }
  engine::sim::Scenario parsed;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario("{\"events\": [" + events + "]}", parsed, &error)) << error;
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.events = parsed.events;
  LogCapture capture;
  engine_.loadScenario(std::move(s));
  startRoom();

  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(advanceUntil([&] { return notices_.size() > i; }, 60s)) << [&] {
      std::string lines;
      for (const auto& text : capture.texts()) {
        if (text.find("ersion") != std::string::npos) lines += text + "\n";
      }
      return lines;
    }();
    advance(1s);
    const Notice& notice = notices_[i];
    const auto expected = [](const char* text) {
      return *text ? std::optional<std::string>(text) : std::optional<std::string>();
    };
    EXPECT_EQ(notice.version, expected(c.version));
    EXPECT_EQ(notice.note, expected(c.note));
    EXPECT_EQ(notice.packageURL, expected(c.packageURL));
    if (*c.roomSays) {
      EXPECT_TRUE(capture.contains(c.roomSays)) << c.roomSays;
    }
  }
  // Only the two announcements with a package were looked at further; nothing was fetched.
  size_t refusals = 0;
  for (const auto& text : capture.texts()) {
    refusals += text.find("refused: version =") != std::string::npos ||
                text.find("failed for wrong url request") != std::string::npos;
  }
  EXPECT_EQ(refusals, 2u);
  EXPECT_FALSE(capture.contains("[JRUpdateDownloadHelper downloadDidBegin]"));
}

}  // namespace
}  // namespace room::test
