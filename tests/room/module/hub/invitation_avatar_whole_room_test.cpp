// A contact's invitation shows the contact's own picture, in the whole room: the real hub on the
// simulated engine, on the manual clock. The contact's picture address names a picture on this
// computer; the simulated service downloads it for the contact, the invitation rings from the
// scenario, and the card's avatar is read from what the card draws. Fails when the service no
// longer hands the picture on (every card then shows the default avatar).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_messenger.h"
#include "platform/appkit/canvas.h"
#include "platform/appkit/image.h"
#include "room/messaging/avatar_loader.h"
#include "room/module/whole_room_fixture.h"
#include "room/telephony/incoming_call_controller.h"
#include "room/telephony/incoming_call_main_view.h"
#include "support/log_capture.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

struct PictureRow {
  const char* name;
  int width;
  int height;  // 0: a file that is not a picture
  bool shown;  // the card shows it; otherwise the default avatar
};

class InvitationAvatarTest : public WholeRoomFixture, public ::testing::WithParamInterface<PictureRow> {
 protected:
  // The picture of the row, written below the test's folder.
  std::string writePicture(const PictureRow& row) {
    const std::string path = folder_ + "/dana-picture.png";
    std::ofstream out(path, std::ios::binary);
    if (row.height == 0) {
      out << "not a picture at all";
    } else {
      const appkit::Size size{static_cast<double>(row.width), static_cast<double>(row.height)};
      out << appkit::Image::drawn(size, [&](appkit::Canvas& c) {
               c.fillRect(appkit::Rect{{0, 0}, size}, appkit::Color::rgb(0.2, 0.5, 0.3));
             }).pngData();
    }
    return path;
  }

  // The pictures the card draws now, by the file each came from.
  static std::vector<std::string> drawnPictures(JMIncomingCallMainView& card) {
    appkit::Canvas canvas(card.bounds().size);
    card.drawHierarchy(canvas);
    std::vector<std::string> out;
    for (const auto& c : canvas.commands()) {
      if (c.kind == appkit::DrawKind::Image) out.push_back(c.image.path());
    }
    return out;
  }
};

TEST_P(InvitationAvatarTest, TheCardShowsTheCallersPictureOrTheDefaultAvatar) {
  const PictureRow& row = GetParam();
  const std::string picture = writePicture(row);
  const std::string text = R"({
      "autoLogin": true,
      "room": { "name": "Aurora Conference Room", "shortName": "Aurora", "resourceEmail": "aurora@rooms.example.com" },
      "meetings": [ { "number": 81234567802, "topic": "Design review" } ],
      "contacts": [ { "userId": "u-dana", "jid": "dana@xmpp.example.com", "firstName": "Dana",
                      "lastName": "Whitfield", "online": true, "picURL": "file://)" +
                           picture + R"(" } ],
      "events": [ { "at": "00:10", "type": "contactInvitation", "from": "dana@xmpp.example.com",
                    "meetingNumber": 81234567802 } ] })";
  engine::sim::Scenario s;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(text, s, &error)) << error;
  engine_.loadScenario(std::move(s));
  startRoom();
  JMIncomingCallViewController* calls = nullptr;
  ASSERT_TRUE(advanceUntil(
      [&] {
        calls = hub().incomingCallController();
        return calls && calls->view().userName() == "Dana Whitfield";
      },
      30s));
  const std::vector<std::string> drawn = drawnPictures(calls->view());
  // The service's copy of the picture, in its own folder.
  const std::string folder = engine_.messenger().avatarFolder();
  const auto downloaded = [&](const std::string& path) { return !folder.empty() && path.rfind(folder + "/", 0) == 0; };
  if (row.shown) {
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), downloaded)) << ::testing::PrintToString(drawn);
  } else {
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), JPAvatarLoader::defaultAvatarPath()), drawn.end())
        << ::testing::PrintToString(drawn);
    EXPECT_FALSE(std::any_of(drawn.begin(), drawn.end(), downloaded)) << ::testing::PrintToString(drawn);
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, InvitationAvatarTest,
                         ::testing::Values(PictureRow{"TheLargestPictureIsShown", 4000, 2500, true},
                                           PictureRow{"ASmallPictureIsShown", 96, 96, true},
                                           PictureRow{"ATooWidePictureFallsBack", 4001, 2500, false},
                                           PictureRow{"ATooHighPictureFallsBack", 4000, 2501, false},
                                           PictureRow{"AFileThatIsNoPictureFallsBack", 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// An account without messaging: the room has no messenger to ask for a caller's picture, so the card
// looks for it among the contact cards the room keeps on this computer for its kind of sign-in.
class InvitationWithoutMessagingTest : public WholeRoomFixture {};

TEST_F(InvitationWithoutMessagingTest, TheCallersPictureIsLookedForAmongTheKeptContactCards) {
  LogCapture log;
  const std::string text = R"({
      "autoLogin": true, "messenger": { "available": false },
      "room": { "name": "Aurora Conference Room", "shortName": "Aurora" },
      "meetings": [ { "number": 81234567802, "topic": "Design review" } ],
      "events": [ { "at": "00:10", "type": "invitation", "from": "dana@xmpp.example.com", "fromName": "Dana",
                    "meetingNumber": 81234567802 } ] })";
  engine::sim::Scenario s;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(text, s, &error)) << error;
  engine_.loadScenario(std::move(s));
  startRoom();
  ASSERT_TRUE(advanceUntil(
      [&] { return log.contains("[JPPTUtilHelper getAvatarImagePath], jid = dana@xmpp.example.com"); }, 30s));
  EXPECT_FALSE(engine_.messenger().connected()) << "the account has no messenger";
  const int line = log.indexOf("[JPPTUtilHelper getAvatarImagePath], jid = dana@xmpp.example.com");
  EXPECT_NE(log.texts()[line].find("/VCard/"), std::string::npos) << log.texts()[line];
  EXPECT_NE(log.texts()[line].find("/dana@xmpp.example.com.jpg"), std::string::npos) << log.texts()[line];
}

// The invitation's intake names who calls in its log line: the caller's name, as the peer sent it,
// escaped so that a line end in it cannot start a line of its own.
class InvitationIntakeLogTest : public WholeRoomFixture {};

TEST_F(InvitationIntakeLogTest, TheIntakeLogsThePictureAndTheCallersNameOnItsOwnLine) {
  LogCapture log;
  const std::string text = R"({
      "autoLogin": true, "messenger": { "available": false },
      "room": { "name": "Aurora Conference Room", "shortName": "Aurora" },
      "meetings": [ { "number": 81234567802, "topic": "Design review" } ],
      "events": [ { "at": "00:10", "type": "invitation", "from": "dana@xmpp.example.com",
                    "fromName": "Dana Whitfield\n[JPCMDWindowManager cleanUp]", "meetingNumber": 81234567802 } ] })";
  engine::sim::Scenario s;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(text, s, &error)) << error;
  engine_.loadScenario(std::move(s));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return log.contains("[JPCMDWindowManager incomeaVideoCall]"); }, 30s));
  const int line = log.indexOf("[JPCMDWindowManager incomeaVideoCall]");
  const std::string logged = log.texts()[line];
  EXPECT_NE(logged.find("photo = /"), std::string::npos) << logged;
  EXPECT_NE(logged.find(", title = Dana Whitfield\\n[JPCMDWindowManager cleanUp]"), std::string::npos) << logged;
  EXPECT_EQ(logged.find('\n'), std::string::npos) << logged;
  for (const auto& other : log.texts()) {
    EXPECT_NE(other.rfind("[JPCMDWindowManager cleanUp]", 0), 0u) << "a line of the caller's making: " << other;
  }
}

}  // namespace
}  // namespace room::test
