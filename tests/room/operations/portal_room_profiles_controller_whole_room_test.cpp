// The web portal's room profiles with a touch controller beside them, in the whole room: the real hub
// on the simulated engine with the host's meeting window, on the manual clock, and a verified
// controller on loopback. The controller picks a profile of the portal's list, and in a meeting its
// device choices and lasting volume changes become what the room comes back to afterwards, while a
// volume it only tries out does not. A room without profiles tells its controller nothing of profiles
// when its devices change.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/sim/sim_audio.h"
#include "engine/sim/sim_video.h"
#include "jovobox_control.pb.h"
#include "platform/commonkit/property_store.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/devices/rooms_profiles_helper.h"
#include "tests/room/operations/portal_property_store_fixture.h"
#include "tests/room/operations/portal_whole_room_fixture.h"
#include "tests/support/controller_requests.h"
#include "tests/support/controller_test_client.h"

namespace room::test::profiles_controller {
namespace {

using namespace std::chrono_literals;
namespace pb = us::dova::virodizazare;
using Setting = pb::MediaDeviceSetting;

// "Huddle" (the second of each device; selected) and "Town hall" (the first of each device).
constexpr const char* kProfiles = R"([
    {"id": "p-huddle", "name": "Huddle", "selected": true,
     "microphone": {"id": "mic-2", "name": "Ceiling Microphone"}, "speaker": {"id": "spk-2", "name": "TV Speaker"},
     "camera": {"id": "cam-2", "name": "Wide Camera"},
     "microphoneVolume": 70, "speakerVolume": 40, "aecDisabled": false, "hrrEnabled": false},
    {"id": "p-town", "name": "Town hall", "selected": false,
     "microphone": {"id": "mic-1", "name": "Table Microphone"}, "speaker": {"id": "spk-1", "name": "Room Speaker"},
     "camera": {"id": "cam-1", "name": "Front Camera"},
     "microphoneVolume": 55, "speakerVolume": 65, "aecDisabled": false, "hrrEnabled": false}])";

constexpr const char* kDevices = R"(
    "audio": {"microphones": [{"id": "mic-1", "name": "Table Microphone"}, {"id": "mic-2", "name": "Ceiling Microphone"}],
              "speakers": [{"id": "spk-1", "name": "Room Speaker"}, {"id": "spk-2", "name": "TV Speaker"}]},
    "video": {"cameras": [{"id": "cam-1", "name": "Front Camera"}, {"id": "cam-2", "name": "Wide Camera"}]})";

class PortalRoomProfilesControllerTest : public PortalPropertyStoreFixture {
 protected:
  void TearDown() override {
    controller_.reset();
    PortalPropertyStoreFixture::TearDown();
  }
  // The room with two of each device, the portal's profiles when `profiles` is given (a JSON list),
  // and the scripted events.
  static engine::sim::Scenario withDevices(const char* profiles, const std::string& events) {
    engine::sim::Scenario devices;
    std::string error;
    std::string json = std::string("{") + kDevices;
    if (profiles) json += std::string(R"(, "roomProfiles": )") + profiles;
    json += "}";
    EXPECT_TRUE(engine::sim::parseScenario(json, devices, &error)) << error;
    engine::sim::Scenario s = withEvents(events);
    s.roomProfiles = devices.roomProfiles;
    s.audio = devices.audio;
    s.video = devices.video;
    return s;
  }
  // A verified touch controller on loopback.
  bool pairController() {
    JMRemoteListener* listener = hub().remoteControlHelper()->jpListener();
    if (!listener || !listener->isListening()) return false;
    auto client = std::make_unique<ControllerTestClient>();
    if (!client->connect(listener->listeningPort()) || !client->sendVerify(engine_.scenario().roomToken, 1)) {
      return false;
    }
    std::optional<ControllerTestClient::Envelope> answer;
    advanceUntil([&] { return (answer = client->tryReceive()).has_value(); }, 5s);
    if (!answer || answer->ptresponse().eventtype() != pb::PTRequestProto::PT_VERIFY_CONNECT ||
        answer->ptresponse().commonres().result() != 0) {
      return false;
    }
    if (!client->sendInitConnect(ControllerTestClient::fullFeatureList())) return false;
    controller_ = std::move(client);
    advance(2s);
    heardProfiles();
    return true;
  }
  // How many room-profile lists the controller heard since the last call.
  int heardProfiles() {
    int lists = 0;
    while (auto e = controller_->tryReceive()) {
      if (e->has_ptnotification() && e->ptnotification().eventtype() == pb::PTRequestProto::PT_UPDATE_ROOM_PROFILE) {
        ++lists;
      }
    }
    return lists;
  }
  // The controller's device setting, answered before this returns.
  void setDevice(Setting::DeviceTypeEnum type, Setting::OperationTypeEnum op, const std::string& id,
                 std::optional<int> volume = std::nullopt, std::optional<bool> persistent = std::nullopt) {
    ASSERT_TRUE(controller_->send(ptRequest(pb::PTRequestProto::PT_SET_DEVICE, [&](pb::PTRequestProto& r) {
      Setting& s = *r.mutable_setmedia()->mutable_setting();
      s.set_devicetype(type);
      s.set_operationtype(op);
      s.set_deviceid(id);
      if (volume) s.set_volume(*volume);
      if (persistent) s.set_ispersistentvalue(*persistent);
    })));
    bool answered = false;
    ASSERT_TRUE(advanceUntil(
        [&] {
          while (auto e = controller_->tryReceive()) {
            answered = answered || (e->has_ptresponse() && e->ptresponse().eventtype() == pb::PTRequestProto::PT_SET_DEVICE);
          }
          return answered;
        },
        5s));
  }
  JRRoomsProfilesHelper& profiles() { return *hub().roomsProfilesHelper(); }
  engine::sim::SimAudio& audio() { return engine_.audio(); }

  std::unique_ptr<ControllerTestClient> controller_;
};

// The controller picks "Town hall" by its id and name: the devices follow and the controller hears
// the list with the new choice. In a meeting, the speaker and camera the controller picks and the
// volumes it keeps are what the room returns to after the meeting; volumes it only tries out (not
// persistent) are not. Outside a meeting nothing is kept for later.
TEST_F(PortalRoomProfilesControllerTest, TheControllersChoicesInAMeetingAreWhatTheRoomReturnsTo) {
  engine_.loadScenario(withDevices(
      kProfiles,
      R"({"at": "00:20", "type": "portalCommand", "request": {"id": "join", "answer": true,
                                                             "join": {"meetingNumber": 81234567890}}},
         {"at": "01:00", "type": "portalCommand", "request": {"id": "leave", "leaveMeeting": {"endMeeting": false}}})"));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return profiles().currentRoomsProfile() != nullptr; }, 10s));
  ASSERT_EQ(profiles().currentRoomsProfile()->profileID(), "p-huddle");
  ASSERT_TRUE(pairController());

  // The controller's choice of profile.
  ASSERT_TRUE(controller_->send(ptRequest(pb::PTRequestProto::PT_UPDATE_ROOM_PROFILE, [](pb::PTRequestProto& r) {
    auto* p = r.mutable_updateroomprofile()->mutable_selectedprofile();
    p->set_profileid("p-town");
    p->set_profilename("Town hall");
  })));
  ASSERT_TRUE(advanceUntil([&] { return profiles().currentRoomsProfile()->profileID() == "p-town"; }, 5s));
  EXPECT_EQ(audio().selectedMicrophoneId(), "mic-1");
  EXPECT_EQ(audio().selectedSpeakerId(), "spk-1");
  EXPECT_EQ(engine_.video().selectedCameraId(), "cam-1");
  EXPECT_EQ(audio().GetSpeakerVolume(0), 65.0f);
  advance(1s);
  EXPECT_GE(heardProfiles(), 1) << "the controller hears the list with its choice";

  // Outside a meeting a lasting volume change keeps nothing for later.
  setDevice(Setting::SPEAKER, Setting::SET_VOLUME, "spk-1", 60, true);
  setDevice(Setting::MICROPHONE, Setting::SET_VOLUME, "mic-1", 50, true);
  EXPECT_EQ(profiles().afterMeetingProfile(), nullptr);

  ASSERT_TRUE(waitForAnswer("join"));
  ASSERT_TRUE(advanceUntil([&] { return profiles().afterMeetingProfile() != nullptr; }, 10s));
  const JRRoomsProfilesItem* after = profiles().afterMeetingProfile();
  EXPECT_EQ(after->profileID(), "p-town");
  const float speakerBefore = after->speakerVolume;
  const float micBefore = after->microphoneVolume;

  // Tried out: not kept.
  setDevice(Setting::SPEAKER, Setting::SET_VOLUME, "spk-1", 30, false);
  setDevice(Setting::MICROPHONE, Setting::SET_VOLUME, "mic-1", 20, false);
  ASSERT_NE(profiles().afterMeetingProfile(), nullptr);
  EXPECT_EQ(profiles().afterMeetingProfile()->speakerVolume, speakerBefore);
  EXPECT_EQ(profiles().afterMeetingProfile()->microphoneVolume, micBefore);
  // Lasting: kept (absent counts as lasting).
  setDevice(Setting::SPEAKER, Setting::SET_VOLUME, "spk-1", 35, true);
  setDevice(Setting::MICROPHONE, Setting::SET_VOLUME, "mic-1", 25);
  EXPECT_EQ(profiles().afterMeetingProfile()->speakerVolume, 35.0f);
  EXPECT_EQ(profiles().afterMeetingProfile()->microphoneVolume, 25.0f);
  // Each kind of device the controller picks is kept for its own kind.
  setDevice(Setting::SPEAKER, Setting::SELECT_DEVICE, "spk-2");
  setDevice(Setting::CAMERA, Setting::SELECT_DEVICE, "cam-2");
  after = profiles().afterMeetingProfile();
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->speakerSetting->deviceId.value_or(""), "spk-2");
  EXPECT_EQ(after->cameraSetting->deviceId.value_or(""), "cam-2");
  EXPECT_EQ(after->microphoneSetting->deviceId.value_or(""), "mic-1");
  setDevice(Setting::MICROPHONE, Setting::SELECT_DEVICE, "mic-2");
  after = profiles().afterMeetingProfile();
  EXPECT_EQ(after->microphoneSetting->deviceId.value_or(""), "mic-2");
  EXPECT_EQ(after->speakerSetting->deviceId.value_or(""), "spk-2");
  EXPECT_EQ(after->cameraSetting->deviceId.value_or(""), "cam-2");

  ASSERT_TRUE(advanceUntil([&] { return !window_.meeting().running(); }, 60s));
  ASSERT_TRUE(advanceUntil([&] { return profiles().afterMeetingProfile() == nullptr; }, 30s));
  EXPECT_EQ(audio().selectedSpeakerId(), "spk-2");
  EXPECT_EQ(engine_.video().selectedCameraId(), "cam-2");
  EXPECT_EQ(audio().selectedMicrophoneId(), "mic-2");
}

// A microphone plugged in while the room has no profiles (none from the portal, or an empty list):
// the controller hears no profile list.
class RoomWithoutProfilesTest : public PortalRoomProfilesControllerTest,
                                public ::testing::WithParamInterface<const char*> {};

TEST_P(RoomWithoutProfilesTest, TellsNothingOfProfilesWhenADeviceComes) {
  const char* profiles = GetParam()[0] ? GetParam() : nullptr;
  engine_.loadScenario(withDevices(
      profiles, R"({"at": "00:30", "type": "microphoneAdded", "id": "mic-3", "name": "Desk Microphone"})"));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 10s));
  ASSERT_TRUE(pairController());
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("Desk Microphone"); }, 30s));
  advance(2s);
  EXPECT_EQ(heardProfiles(), 0);
  EXPECT_EQ(this->profiles().currentRoomsProfile(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Lists, RoomWithoutProfilesTest, ::testing::Values("", "[]"),
                         [](const auto& info) { return std::string(info.param[0] ? "EmptyList" : "NoList"); });

// What the portal is told of the room's selected profile, as the simulated service logs it: the one the
// web list selects, the controller's choice outside a meeting, never its choice during one, and after
// the meeting the state the room returns to, "preMeeting" when no profile was applied before it.
struct ReportCase {
  const char* name;
  const char* profiles;  // the portal's list
  bool pickOutside;      // the controller picks "Town hall" before the meeting
  std::vector<std::string> told;
};
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

constexpr const char* kNoneSelected = R"([
    {"id": "p-huddle", "name": "Huddle", "selected": false,
     "microphone": {"id": "mic-2", "name": "Ceiling Microphone"}, "speaker": {"id": "spk-2", "name": "TV Speaker"},
     "camera": {"id": "cam-2", "name": "Wide Camera"}},
    {"id": "p-town", "name": "Town hall", "selected": false,
     "microphone": {"id": "mic-1", "name": "Table Microphone"}, "speaker": {"id": "spk-1", "name": "Room Speaker"},
     "camera": {"id": "cam-1", "name": "Front Camera"}}])";

class SelectedProfileReportTest : public PortalRoomProfilesControllerTest,
                                  public ::testing::WithParamInterface<ReportCase> {
 protected:
  void pick(const char* id, const char* name) {
    ASSERT_TRUE(controller_->send(ptRequest(pb::PTRequestProto::PT_UPDATE_ROOM_PROFILE, [&](pb::PTRequestProto& r) {
      auto* p = r.mutable_updateroomprofile()->mutable_selectedprofile();
      p->set_profileid(id);
      p->set_profilename(name);
    })));
    ASSERT_TRUE(advanceUntil(
        [&] { return profiles().currentRoomsProfile() && profiles().currentRoomsProfile()->profileID() == id; }, 5s));
  }
  // The profile ids the service logged as told to the portal, in order.
  std::vector<std::string> told() const {
    const std::string mark = "[SimEngine] the portal is told the room's selected profile: \"";
    std::vector<std::string> ids;
    for (const std::string& line : log_.texts()) {
      const size_t at = line.find(mark);
      if (at == std::string::npos) continue;
      const size_t begin = at + mark.size();
      ids.push_back(line.substr(begin, line.find('"', begin) - begin));
    }
    return ids;
  }
};

TEST_P(SelectedProfileReportTest, ThePortalIsToldTheSelectedProfileButNotAControllersChoiceInAMeeting) {
  const ReportCase& c = GetParam();
  engine_.loadScenario(withDevices(c.profiles,
                                   R"({"at": "00:20", "type": "portalCommand", "request": {"id": "join", "answer": true,
                                                             "join": {"meetingNumber": 81234567890}}},
         {"at": "01:00", "type": "portalCommand", "request": {"id": "leave", "leaveMeeting": {"endMeeting": false}}})"));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return profiles().roomsProfilesList().has_value(); }, 10s));
  ASSERT_TRUE(pairController());
  if (c.pickOutside) pick("p-town", "Town hall");
  ASSERT_TRUE(waitForAnswer("join"));
  ASSERT_TRUE(advanceUntil([&] { return profiles().afterMeetingProfile() != nullptr; }, 10s));
  pick("p-huddle", "Huddle");
  ASSERT_TRUE(advanceUntil([&] { return !window_.meeting().running(); }, 60s));
  ASSERT_TRUE(advanceUntil([&] { return profiles().afterMeetingProfile() == nullptr; }, 30s));
  advance(2s);
  EXPECT_EQ(told(), c.told);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, SelectedProfileReportTest,
    ::testing::Values(
        ReportCase{"SelectedOnTheWebThenByTheController", kProfiles, true, {"p-huddle", "p-town", "p-town"}},
        ReportCase{"NoneSelectedBeforeTheMeeting", kNoneSelected, false, {"preMeeting"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace room::test::profiles_controller
