// The real host on the demo scenario with a paired touch controller: each device setting and camera
// preset the controller asks for is a "Setting" usage event of the controller, which the simulated
// meeting service keeps (the host's log has each as it arrived).
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "jovobox_control.pb.h"
#include "tests/host/demo_room_fixture.h"

namespace {

using namespace std::chrono_literals;

namespace pb = us::dova::virodizazare;
using Envelope = room::test::ControllerTestClient::Envelope;

class HostDeviceUsageTest : public room::test::DemoRoomFixture {
 protected:
  bool send(pb::PTRequestProto::PtEvent code, const std::function<void(pb::PTRequestProto&)>& fill) {
    Envelope e;
    e.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
    e.mutable_ptrequest()->set_eventtype(code);
    fill(*e.mutable_ptrequest());
    return touch_->send(e);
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
  // Waits for the one event of that kind, which names the controller as its source and carries tag.
  void expectOneSettingEvent(const std::string& event, const std::string& sub, const std::string& tag) {
    ASSERT_TRUE(waitUntil([&] { return !settingEvents(event, sub).empty(); }, 20s)) << log();
    const std::vector<std::string> events = settingEvents(event, sub);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find("106:\"JRC\""), std::string::npos) << events[0];
    EXPECT_NE(events[0].find(tag), std::string::npos) << events[0];
  }

  std::unique_ptr<room::test::ControllerTestClient> touch_;
};

TEST_F(HostDeviceUsageTest, AControllersDeviceSettingsAndCameraPresetsAreSettingUsageEvents) {
  const pid_t pid = start({"--run-seconds", "120"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  touch_ = pairTouchController();
  ASSERT_NE(touch_, nullptr);

  // The demo room's devices.
  using Setting = pb::MediaDeviceSetting;
  const std::map<Setting::DeviceTypeEnum, std::pair<const char*, const char*>> devices = {
      {Setting::MICROPHONE, {"sim-mic-1", "Room Microphone"}},
      {Setting::SPEAKER, {"sim-speaker-1", "Room Speaker"}},
      {Setting::CAMERA, {"sim-camera-1", "Room Camera"}}};
  struct Case {
    Setting::DeviceTypeEnum type;
    Setting::OperationTypeEnum op;
    std::function<void(Setting&)> more;
    const char* event;
    const char* sub;
    const char* tag;  // a tag the event carries, besides the controller as its source
  };
  const Case cases[] = {
      {Setting::SPEAKER, Setting::SET_VOLUME, [](Setting& s) { s.set_volume(35); }, "Set Speaker", "Set Speaker Volume",
       "\"35\""},
      {Setting::CAMERA, Setting::SET_DEVICE_DISPLAY_NAME, [](Setting& s) { s.set_devicedisplayname("Front"); },
       "Set Camera", "Set Camera Display Name", "\"Room Camera\""},
      {Setting::MICROPHONE, Setting::DISABLE_AEC, [](Setting& s) { s.set_isaecdisabled(true); }, "Set Microphone",
       "Software Audio Processing ON-OFF", "\"true\""},
      {Setting::MICROPHONE, Setting::TEST_RECORD_START, nullptr, "Set Microphone", "Start Mic Recording Test", "11:"},
      {Setting::MICROPHONE, Setting::TEST_RECORD_END, nullptr, "Set Microphone", "Stop Mic Recording Test", "11:"},
      {Setting::SPEAKER, Setting::START_TEST_DEVICE, nullptr, "Set Speaker", "Test Speake Device", "106:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sub);
    ASSERT_TRUE(send(pb::PTRequestProto::PT_SET_DEVICE, [&](pb::PTRequestProto& r) {
      Setting& s = *r.mutable_setmedia()->mutable_setting();
      s.set_devicetype(c.type);
      s.set_operationtype(c.op);
      s.set_deviceid(devices.at(c.type).first);
      s.set_devicename(devices.at(c.type).second);
      if (c.more) c.more(s);
    }));
    expectOneSettingEvent(c.event, c.sub, c.tag);
  }

  // A camera preset saved: its action is the event's.
  ASSERT_TRUE(send(pb::PTRequestProto::PT_CAMERA_PRESET, [&](pb::PTRequestProto& r) {
    auto* preset = r.mutable_camerapreset();
    preset->set_actiontype(pb::CameraPresetREQ::CAMERA_PRESET_SAVE_POSITION);
    preset->mutable_camerainfo()->set_deviceid(devices.at(Setting::CAMERA).first);
    preset->mutable_camerainfo()->set_devicename(devices.at(Setting::CAMERA).second);
    preset->mutable_item()->set_index(1);
  }));
  expectOneSettingEvent("Set Camera", "Camera Perset", "23:\"1\"");

  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
}

}  // namespace
