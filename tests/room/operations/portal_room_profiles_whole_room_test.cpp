// The web portal's room profiles in the whole room: the profiles the portal answers and a settings
// amendment that selects another one set the room's devices, volumes, echo cancellation and
// reverberation mode in the engine; what the portal changes during a meeting is what the room comes
// back to after it; a profile's device that goes away is flagged. Each test fails when the profiles
// object's step it shows, or the portal's route to it, is cut.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "engine/sim/sim_audio.h"
#include "engine/sim/sim_video.h"
#include "platform/commonkit/property_store.h"
#include "room/devices/rooms_profiles_helper.h"
#include "tests/room/operations/portal_property_store_fixture.h"
#include "tests/room/operations/portal_whole_room_fixture.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

constexpr int32_t kMicrophone = 0;

// Profiles "Huddle" (the second of each device, volumes 40 and 70, echo cancellation off, the
// reverberation mode on; selected) and "Town hall" (the first of each device).
constexpr const char* kProfiles = R"([
    {"id": "p-huddle", "name": "Huddle", "selected": true,
     "microphone": {"id": "mic-2", "name": "Ceiling Microphone"}, "speaker": {"id": "spk-2", "name": "TV Speaker"},
     "camera": {"id": "cam-2", "name": "Wide Camera"},
     "microphoneVolume": 70, "speakerVolume": 40, "aecDisabled": true, "hrrEnabled": true},
    {"id": "p-town", "name": "Town hall", "selected": false,
     "microphone": {"id": "mic-1", "name": "Table Microphone"}, "speaker": {"id": "spk-1", "name": "Room Speaker"},
     "camera": {"id": "cam-1", "name": "Front Camera"},
     "microphoneVolume": 55, "speakerVolume": 65, "aecDisabled": false, "hrrEnabled": false}])";

class PortalRoomProfilesWholeRoomTest : public PortalPropertyStoreFixture {
 protected:
  // The room with two of each device and the portal's profiles, and the scripted events.
  static engine::sim::Scenario withProfiles(const std::string& events) {
    engine::sim::Scenario devices;
    std::string error;
    EXPECT_TRUE(engine::sim::parseScenario(std::string(R"({"roomProfiles": )") + kProfiles + R"(,
        "audio": {"microphones": [{"id": "mic-1", "name": "Table Microphone"}, {"id": "mic-2", "name": "Ceiling Microphone"}],
                  "speakers": [{"id": "spk-1", "name": "Room Speaker"}, {"id": "spk-2", "name": "TV Speaker"}]},
        "video": {"cameras": [{"id": "cam-1", "name": "Front Camera"}, {"id": "cam-2", "name": "Wide Camera"}]}})",
                                           devices, &error))
        << error;
    engine::sim::Scenario s = withEvents(events);
    s.roomProfiles = devices.roomProfiles;
    s.audio = devices.audio;
    s.video = devices.video;
    return s;
  }
  JRRoomsProfilesHelper& profiles() { return *hub().roomsProfilesHelper(); }
  engine::sim::SimAudio& audio() { return engine_.audio(); }
  bool hrr() {
    bool on = false;
    audio().GetHighReverberation(on);
    return on;
  }
};

// Before the meeting the selected profile sets the devices; in the meeting the portal changes the
// speaker's volume, the microphone, echo cancellation and the reverberation mode, which the room keeps
// for after the meeting; once the meeting is over the room comes back to them.
TEST_F(PortalRoomProfilesWholeRoomTest, ThePortalsChangesDuringAMeetingAreWhatTheRoomReturnsToAfterIt) {
  engine_.loadScenario(withProfiles(
      R"({"at": "00:10", "type": "portalCommand", "request": {"id": "join", "answer": true,
                                                             "join": {"meetingNumber": 81234567890}}},
         {"at": "00:25", "type": "portalSettings", "amendment": {"id": "in-meeting", "devices": [
            {"id": "spk-2", "name": "TV Speaker", "deviceType": 1, "operationType": 0, "volume": 90},
            {"id": "mic-1", "name": "Table Microphone", "deviceType": 0, "operationType": 1},
            {"id": "mic-1", "name": "Table Microphone", "deviceType": 0, "operationType": 2, "aecDisabled": false},
            {"id": "mic-1", "name": "Table Microphone", "deviceType": 0, "operationType": 7, "hrrEnabled": false}]}},
         {"at": "00:35", "type": "portalCommand", "request": {"id": "leave", "leaveMeeting": {"endMeeting": false}}})"));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return profiles().currentRoomsProfile() != nullptr; }, 10s));
  EXPECT_EQ(profiles().currentRoomsProfile()->profileID(), "p-huddle");
  EXPECT_EQ(audio().selectedMicrophoneId(), "mic-2");
  EXPECT_EQ(audio().selectedSpeakerId(), "spk-2");
  EXPECT_EQ(engine_.video().selectedCameraId(), "cam-2");
  EXPECT_EQ(audio().GetSpeakerVolume(0), 40.0f);
  EXPECT_EQ(audio().microphoneVolume(), 70.0f);
  EXPECT_FALSE(audio().aecEnabled());
  EXPECT_TRUE(hrr());

  // In the meeting: the room keeps what it had for after it, then takes the portal's changes into it.
  ASSERT_TRUE(waitForAnswer("join"));
  ASSERT_NE(profiles().afterMeetingProfile(), nullptr);
  ASSERT_TRUE(advanceUntil([&] { return audio().selectedMicrophoneId() == "mic-1"; }, 20s));
  advance(1s);
  const JRRoomsProfilesItem* after = profiles().afterMeetingProfile();
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->profileID(), "p-huddle");
  EXPECT_EQ(after->speakerVolume, 90.0f);
  EXPECT_EQ(after->microphoneSetting->deviceId.value_or(""), "mic-1");
  EXPECT_FALSE(after->isAecDisable);
  EXPECT_FALSE(after->isHrrEnable);

  // The speaker's volume drifts without the room hearing of it, so that its restoration shows.
  audio().SetSpeakerVolume(20);
  ASSERT_TRUE(advanceUntil([&] { return !window_.meeting().running(); }, 30s));
  ASSERT_TRUE(advanceUntil([&] { return profiles().afterMeetingProfile() == nullptr; }, 30s));
  EXPECT_EQ(audio().selectedMicrophoneId(), "mic-1");
  EXPECT_EQ(audio().GetSpeakerVolume(0), 90.0f);
  EXPECT_TRUE(audio().aecEnabled());
  EXPECT_FALSE(hrr());
  ASSERT_NE(profiles().currentRoomsProfile(), nullptr);
  EXPECT_EQ(profiles().currentRoomsProfile()->profileID(), "p-huddle");
}

// The portal selects another profile in a meeting: the devices follow at once and the room will come
// back to that profile after the meeting. A profile's microphone that goes away is flagged.
TEST_F(PortalRoomProfilesWholeRoomTest, AProfileSelectedInAMeetingIsAppliedAndAMissingDeviceIsFlagged) {
  std::string selected = kProfiles;
  selected.replace(selected.find(R"("selected": true)"), 16, R"("selected": false)");
  selected.replace(selected.rfind(R"("selected": false)"), 17, R"("selected": true, "renderBitOptions": 1)");
  engine_.loadScenario(withProfiles(
      R"({"at": "00:10", "type": "portalCommand", "request": {"id": "join", "answer": true,
                                                             "join": {"meetingNumber": 81234567890}}},
         {"at": "00:25", "type": "portalSettings", "amendment": {"id": "select", "changedItems": 64,
                                                                "roomProfiles": )" +
      selected + R"(}},
         {"at": "00:40", "type": "microphoneRemoved", "id": "mic-1"})"));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return profiles().currentRoomsProfile() != nullptr; }, 10s));
  ASSERT_EQ(profiles().currentRoomsProfile()->profileID(), "p-huddle");
  ASSERT_TRUE(waitForAnswer("join"));
  ASSERT_TRUE(advanceUntil([&] { return profiles().currentRoomsProfile()->profileID() == "p-town"; }, 20s));
  EXPECT_EQ(audio().selectedMicrophoneId(), "mic-1");
  EXPECT_EQ(audio().selectedSpeakerId(), "spk-1");
  EXPECT_EQ(engine_.video().selectedCameraId(), "cam-1");
  EXPECT_EQ(audio().GetSpeakerVolume(0), 65.0f);
  EXPECT_TRUE(audio().aecEnabled());
  EXPECT_FALSE(hrr());
  ASSERT_NE(profiles().afterMeetingProfile(), nullptr);
  EXPECT_EQ(profiles().afterMeetingProfile()->profileID(), "p-town");
  EXPECT_TRUE(window_.meeting().running());
  // The meeting follows the new profile's screen-render options (mirrored), not the first one's.
  ASSERT_NE(window_.renderOptions(), nullptr);
  EXPECT_EQ(window_.renderOptions()->bitOptions & 1, 1);

  auto townHall = [&]() -> const JRRoomsProfilesItem* {
    for (const auto& p : *profiles().roomsProfilesList()) {
      if (p->profileID() == "p-town") return p.get();
    }
    return nullptr;
  };
  ASSERT_NE(townHall(), nullptr);
  ASSERT_FALSE(townHall()->hasIssue(kMicrophone));
  EXPECT_TRUE(advanceUntil([&] { return townHall()->hasIssue(kMicrophone); }, 30s));
}

}  // namespace
}  // namespace room::test
