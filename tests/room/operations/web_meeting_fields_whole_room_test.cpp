// The web portal's requests with fields left out, in the whole room: the real hub on the simulated
// engine with the host's meeting window, on the manual clock. A meeting to schedule or cancel without
// its name, start or number is refused with the portal told why; a meeting the service schedules but
// the room's calendar will not take is answered as not booked; a security key without its code is not
// set; a room profile template without its id or name is kept but never applied.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "room/devices/rooms_profiles_helper.h"
#include "tests/room/operations/portal_whole_room_fixture.h"

namespace room::test::web_meeting_fields {
namespace {

using namespace std::chrono_literals;

class WebMeetingFieldsTest : public PortalWholeRoomFixture {};

TEST_F(WebMeetingFieldsTest, RequestsWithoutTheirFieldsAreRefusedAndTheCalendarsRefusalIsAnswered) {
  const int64_t start = (nowSeconds() + 3600) / 60 * 60;
  engine::sim::Scenario s = withEvents(
      R"({"at": "00:05", "type": "portalCommand", "request": {"id": "bare-schedule", "answer": true,
                                                              "schedule": {"duration": 30}}},
         {"at": "00:08", "type": "portalCommand", "request": {"id": "bare-cancel", "answer": true, "cancel": {}}},
         {"at": "00:12", "type": "portalCommand", "request": {"id": "unbooked", "answer": true,
             "schedule": {"name": "Board review", "startMs": )" +
      std::to_string(start * 1000) + R"(, "duration": 30}}},
         {"at": "00:30", "type": "portalSettings", "amendment": {"id": "key", "userProfile": {"options": [
             {"key": "JRKey"}, {"key": "JRKeyChars", "value": "abcdef"}, {"value": "no key"}, {"key": "", "value": "x"}]}}},
         {"at": "00:34", "type": "portalSettings", "amendment": {"id": "template", "changedItems": 64, "roomProfiles": [
             {"selected": true, "microphone": {"id": "mic-1"}, "speaker": {"id": "spk-1"}, "camera": {"id": "cam-1"}}]}})");
  // The calendar refuses the room's first booking outright.
  s.calendarFaults = {{"insert", 0, true, 1}};
  engine_.loadScenario(std::move(s));
  startRoom();

  struct Expected {
    const char* request;
    int32_t resultCode;
    const char* message;
    int32_t errorCode;
  };
  for (const Expected& e : {Expected{"bare-schedule", 500, "input parameter is invalid", 0},
                            Expected{"bare-cancel", 500, "input parameter is invalid", 0},
                            Expected{"unbooked", 500, "schedule meeting failed", 5017}}) {
    SCOPED_TRACE(e.request);
    ASSERT_TRUE(waitForAnswer(e.request));
    const auto* a = answer(e.request);
    EXPECT_EQ(a->resultCode, e.resultCode);
    EXPECT_EQ(std::string(a->message.c_str()), e.message);
    EXPECT_EQ(a->errorCode, e.errorCode);
  }
  EXPECT_TRUE(log_.contains("[JRRemoteManagementHelper requestScheduleDovaMeeting], name = , startTime = 0"));
  EXPECT_TRUE(log_.contains("[JRRemoteManagementHelper requestCancelMeeting], name = , meetingNumber = , startTime = 0"));
  EXPECT_TRUE(engine_.calendar().events().empty()) << "nothing booked";

  // The key's code came without its value: the key is not set.
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("handleSecurityKeyUpdate, code = "); }, 30s));
  EXPECT_TRUE(log_.contains("handleSecurityKeyUpdate, code = , securityString = "));

  // The template without id or name is listed, never applied.
  JRRoomsProfilesHelper* profiles = hub().roomsProfilesHelper();
  ASSERT_TRUE(advanceUntil([&] { return profiles->roomsProfilesList() && !profiles->roomsProfilesList()->empty(); },
                           30s));
  const auto& listed = *profiles->roomsProfilesList();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_TRUE(listed.front()->profileID().empty());
  EXPECT_TRUE(listed.front()->name.empty());
  EXPECT_EQ(profiles->currentRoomsProfile(), nullptr);
}

}  // namespace
}  // namespace room::test::web_meeting_fields
