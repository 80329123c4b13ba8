// The web portal's settings amendments in the whole room: device settings (and those the room refuses
// for a missing id or name) reaching the engine's audio, operation hours with their options, and the
// share settings (HDMI text, direct-share encryption, security key) reaching the meeting window. Each
// test fails when the amendment's handler or the hub's forwarding is cut.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/sim/sim_audio.h"
#include "room/operations/operation_time_helper.h"
#include "tests/room/operations/portal_whole_room_fixture.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

class PortalSettingsWholeRoomTest : public PortalWholeRoomFixture {};

// One amendment with five device settings: the two without an id or a name are refused (logged), the
// others set the speaker's volume, switch echo cancellation off and the high-reverberation mode on in
// the engine's audio.
TEST_F(PortalSettingsWholeRoomTest, DeviceSettingsReachTheEnginesAudioAndIncompleteOnesAreRefused) {
  engine_.loadScenario(withEvents(
      R"({"at": "00:10", "type": "portalSettings", "amendment": {"id": "devices-1", "devices": [
            {"name": "Room Speaker", "deviceType": 1, "operationType": 0, "volume": 200},
            {"id": "sim-speaker-1", "deviceType": 1, "operationType": 0, "volume": 210},
            {"id": "sim-speaker-1", "name": "Room Speaker", "deviceType": 1, "operationType": 0, "volume": 180},
            {"id": "sim-mic-1", "name": "Room Microphone", "deviceType": 0, "operationType": 2, "aecDisabled": true},
            {"id": "sim-mic-1", "name": "Room Microphone", "deviceType": 0, "operationType": 7, "hrrEnabled": true}]}})"));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 20s));
  auto& audio = engine_.audio();
  bool hrr = true;
  audio.GetHighReverberation(hrr);
  ASSERT_FALSE(hrr);
  ASSERT_TRUE(audio.aecEnabled());
  ASSERT_NE(audio.GetSpeakerVolume(0), 180.0f);
  ASSERT_TRUE(advanceUntil([&] { return audio.GetSpeakerVolume(0) == 180.0f; }, 20s));
  audio.GetHighReverberation(hrr);
  EXPECT_TRUE(hrr);
  EXPECT_FALSE(audio.aecEnabled());
  EXPECT_EQ(log_.count("Device id is empty, stop parsing!"), 1);
  EXPECT_EQ(log_.count("Device name is empty, stop parsing!"), 1);
  EXPECT_FALSE(log_.contains("volume = 200"));
  EXPECT_FALSE(log_.contains("volume = 210"));
}

// Operation hours with their options reach the operation-hours object whole.
TEST_F(PortalSettingsWholeRoomTest, OperationHoursCarryTheirOptions) {
  engine_.loadScenario(withEvents(
      R"({"at": "00:05", "type": "portalSettings",
          "amendment": {"id": "hours-1", "userProfile": {"operationTime": {"start": 25200000, "end": 68400000,
                                                                              "options": 3, "days": 62}}}})"));
  startRoom();
  ASSERT_TRUE(advanceUntil(
      [&] {
        const auto* hours = hub().operationTimeHelper();
        return hours && hours->operationTime() && hours->operationTime()->end == 68400000;
      },
      30s));
  const auto& time = *hub().operationTimeHelper()->operationTime();
  EXPECT_EQ(time.start, 25200000);
  EXPECT_EQ(time.options, 3);
  EXPECT_EQ(time.days, 62);
}

// The portal's share settings reach the meeting window: the text on the HDMI cable, direct-share
// encryption (an unencrypted device is refused while it is on and taken once it is off again) and the
// share security key, which takes both its parts and is never written to the log.
TEST_F(PortalSettingsWholeRoomTest, TheShareSettingsReachTheMeetingWindow) {
  engine_.loadScenario(withEvents(
      R"({"at": "00:10", "type": "settingsChange", "webSettings": {"jr_share_customized_hdmi_text": "Use the cable by the window"}},
         {"at": "00:11", "type": "portalSettings", "amendment": {"userProfile": {"options": [
            {"key": "jr_share_customized_hdmi_text", "value": "Use the cable by the window"}]}}},
         {"at": "00:15", "type": "portalSettings", "amendment": {"changedBits": [{"kind": 4, "bits": 268435456, "value": true}]}},
         {"at": "00:20", "type": "shareReceiver", "action": "connect", "encrypted": false},
         {"at": "00:25", "type": "portalSettings", "amendment": {"changedBits": [{"kind": 4, "bits": 268435456, "value": false}]}},
         {"at": "00:30", "type": "shareReceiver", "action": "connect", "encrypted": false},
         {"at": "00:35", "type": "portalSettings", "amendment": {"userProfile": {"options": [
            {"key": "JRKey", "value": "8642"}, {"key": "JRKeyChars", "value": "Qx-chars-77"}]}}},
         {"at": "00:40", "type": "portalSettings", "amendment": {"userProfile": {"options": [
            {"key": "JRKey", "value": "9753"}]}}})"));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return window_.screenShareReceiverEnabled(); }, 20s));
  ASSERT_TRUE(window_.videoViews().overlay().hdmiText.empty());
  ASSERT_FALSE(window_.screenShareReceiverEncrypts());
  ASSERT_TRUE(advanceUntil([&] { return !window_.videoViews().overlay().hdmiText.empty(); }, 15s));
  EXPECT_EQ(window_.videoViews().overlay().hdmiText, "Use the cable by the window");

  ASSERT_TRUE(advanceUntil([&] { return window_.screenShareReceiverEncrypts(); }, 10s));
  advance(6s);
  EXPECT_FALSE(window_.shareReceiverClientConnected());
  EXPECT_TRUE(log_.contains("the screen-share receiver takes encrypted shares only"));
  ASSERT_TRUE(advanceUntil([&] { return !window_.screenShareReceiverEncrypts(); }, 10s));
  EXPECT_TRUE(advanceUntil([&] { return window_.shareReceiverClientConnected(); }, 10s));

  ASSERT_TRUE(advanceUntil([&] { return window_.securityKeyUpdates() == 1; }, 10s));
  EXPECT_TRUE(window_.hasSecurityKey());
  advance(10s);
  EXPECT_EQ(window_.securityKeyUpdates(), 1) << "a key without its characters is not a key";
  EXPECT_EQ(log_.count("the amendment carries a secret: its text is not passed to the controllers"), 2);
  for (const char* secret : {"8642", "Qx-chars-77", "9753"}) EXPECT_FALSE(log_.contains(secret)) << secret;
}

}  // namespace
}  // namespace room::test
