// The real host on the demo scenario with a paired touch controller: each device setting and camera
// preset the controller asks for is a "Setting" usage event of the controller, which the simulated
// meeting service keeps (the host's log has each as it arrived).
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <regex>
#include <string>

#include "jovobox_control.pb.h"
#include "tests/host/demo_room_fixture.h"

namespace {

using namespace std::chrono_literals;

namespace pb = us::dova::virodizazare;
using Envelope = room::test::ControllerTestClient::Envelope;

class HostDeviceUsageTest : public room::test::DemoRoomFixture {
 protected:
  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      EXPECT_EQ(wait(pid_), 0);
    }
    DemoRoomFixture::TearDown();
  }

  bool send(pb::PTRequestProto::PtEvent code, const std::function<void(pb::PTRequestProto&)>& fill) {
    Envelope e;
    e.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
    e.mutable_ptrequest()->set_eventtype(code);
    fill(*e.mutable_ptrequest());
    return touch_->send(e);
  }
  bool setDevice(const std::function<void(pb::MediaDeviceSetting&)>& fill) {
    return send(pb::PTRequestProto::PT_SET_DEVICE,
                [&](pb::PTRequestProto& r) { fill(*r.mutable_setmedia()->mutable_setting()); });
  }

  // The usage lines the service received with this event and sub-event, in the setting location.
  std::vector<std::string> settingEvents(const std::string& event, const std::string& sub) {
    const std::regex line(R"(\[SimEngine usage\] loc="Setting" event=")" + event + R"(" sub=")" + sub +
                          R"(" tags=\{[^\n]*)");
    std::vector<std::string> out;
    const std::string text = log();
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) out.push_back(it->str());
    return out;
  }

  pid_t pid_ = -1;
  std::unique_ptr<room::test::ControllerTestClient> touch_;
};

TEST_F(HostDeviceUsageTest, AControllersDeviceSettingsAndCameraPresetsAreSettingUsageEvents) {
  pid_ = start({"--run-seconds", "120"});
  ASSERT_GT(pid_, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  touch_ = pairTouchController();
  ASSERT_NE(touch_, nullptr);

  struct Case {
    const char* what;
    std::function<bool()> request;
    const char* event;
    const char* sub;
    const char* tag;  // a tag the event carries, besides the controller as its source
  };
  using Setting = pb::MediaDeviceSetting;
  auto device = [](Setting& s, Setting::DeviceTypeEnum type, Setting::OperationTypeEnum op, const char* id,
                   const char* name) {
    s.set_devicetype(type);
    s.set_operationtype(op);
    s.set_deviceid(id);
    s.set_devicename(name);
  };
  const Case cases[] = {
      {"speaker volume",
       [&] {
         return setDevice([&](Setting& s) {
           device(s, Setting::SPEAKER, Setting::SET_VOLUME, "sim-speaker-1", "Room Speaker");
           s.set_volume(35);
         });
       },
       "Set Speaker", "Set Speaker Volume", "\"35\""},
      {"camera display name",
       [&] {
         return setDevice([&](Setting& s) {
           device(s, Setting::CAMERA, Setting::SET_DEVICE_DISPLAY_NAME, "sim-camera-1", "Room Camera");
           s.set_devicedisplayname("Front of room");
         });
       },
       "Set Camera", "Set Camera Display Name", "\"Room Camera\""},
      {"software audio processing",
       [&] {
         return setDevice([&](Setting& s) {
           device(s, Setting::MICROPHONE, Setting::DISABLE_AEC, "sim-mic-1", "Room Microphone");
           s.set_isaecdisabled(true);
         });
       },
       "Set Microphone", "Software Audio Processing ON-OFF", "\"true\""},
      {"microphone recording test start",
       [&] {
         return setDevice([&](Setting& s) {
           device(s, Setting::MICROPHONE, Setting::TEST_RECORD_START, "sim-mic-1", "Room Microphone");
         });
       },
       "Set Microphone", "Start Mic Recording Test", "11:"},
      {"microphone recording test stop",
       [&] {
         return setDevice([&](Setting& s) {
           device(s, Setting::MICROPHONE, Setting::TEST_RECORD_END, "sim-mic-1", "Room Microphone");
         });
       },
       "Set Microphone", "Stop Mic Recording Test", "11:"},
      {"speaker test",
       [&] {
         return setDevice([&](Setting& s) {
           device(s, Setting::SPEAKER, Setting::START_TEST_DEVICE, "sim-speaker-1", "Room Speaker");
         });
       },
       "Set Speaker", "Test Speake Device", "106:"},
      {"camera preset saved",
       [&] {
         return send(pb::PTRequestProto::PT_CAMERA_PRESET, [](pb::PTRequestProto& r) {
           auto* preset = r.mutable_camerapreset();
           preset->set_actiontype(pb::CameraPresetREQ::CAMERA_PRESET_SAVE_POSITION);
           preset->mutable_camerainfo()->set_deviceid("sim-camera-1");
           preset->mutable_camerainfo()->set_devicename("Room Camera");
           preset->mutable_item()->set_index(1);
         });
       },
       "Set Camera", "Camera Perset", "\"1\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.request());
    ASSERT_TRUE(waitUntil([&] { return !settingEvents(c.event, c.sub).empty(); }, 20s)) << log();
    const std::vector<std::string> events = settingEvents(c.event, c.sub);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find("106:\"JRC\""), std::string::npos) << events[0];
    EXPECT_NE(events[0].find(c.tag), std::string::npos) << events[0];
  }
}

}  // namespace
