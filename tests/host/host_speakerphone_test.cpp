// The real host with a person's speakerphone from the scenario: a controller picks the speakerphone's
// microphone, the speakerphone is plugged in after the room started, the room finds it, and its mute
// button mutes the room's microphone input through the engine; once it is pulled out, its buttons reach
// nothing; plugged back in during a meeting, its mute button works again (there it mutes the room in
// the meeting).
#include <gtest/gtest.h>
#include <json/json.h>
#include <signal.h>

#include <string>

#include "jovobox_control.pb.h"
#include "tests/host/demo_room_fixture.h"

namespace speakerphone_test {

using namespace std::chrono_literals;

namespace pb = us::dova::virodizazare;

class HostSpeakerphoneTest : public room::test::DemoRoomHostFixture {
 protected:
  std::string microphoneState();
  // A controller's choice of the room's microphone.
  static room::test::ControllerTestClient::Envelope selectMicrophone(const std::string& id, const std::string& name) {
    room::test::ControllerTestClient::Envelope select;
    select.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
    select.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_SET_DEVICE);
    auto* setting = select.mutable_ptrequest()->mutable_setmedia()->mutable_setting();
    setting->set_devicetype(pb::MediaDeviceSetting::MICROPHONE);
    setting->set_operationtype(pb::MediaDeviceSetting::SELECT_DEVICE);
    setting->set_deviceid(id);
    setting->set_devicename(name);
    return select;
  }
  // The speakerphone's event `at` idle seconds in (scenarioAt).
  Json::Value hidEvent(double at, const char* type) const { return deviceEvent(at, type, "desk-speakerphone"); }
};

TEST_F(HostSpeakerphoneTest, APluggedInSpeakerphonesMuteButtonMutesTheRoomsMicrophone) {
  const std::string scenario = demoScenarioWith([&](Json::Value& root) {
    Json::Value mic;
    mic["id"] = "mic-usb";
    mic["name"] = "Revolabs FLX UC 500";
    root["audio"]["microphones"] = Json::arrayValue;
    root["audio"]["microphones"].append(mic);
    Json::Value plug = hidEvent(12, "hidPlugged");
    plug["vendorId"] = 0x2ABF;
    plug["productId"] = 0x0001;
    plug["usagePage"] = 0x0B;
    plug["usage"] = 0x05;
    plug["name"] = "FLX UC 500";
    root["events"].append(plug);
    Json::Value mute = hidEvent(16, "hidInput");
    mute["report"].append(2);
    mute["report"].append(2);
    root["events"].append(mute);
    root["events"].append(hidEvent(20, "hidUnplugged"));
    Json::Value late = hidEvent(23, "hidInput");
    late["report"].append(2);
    late["report"].append(2);
    root["events"].append(late);
  });
  pid_ = start({"--scenario", scenario, "--run-seconds", scenarioSeconds(120)});
  ASSERT_GT(pid_, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  auto touch = pairTouchController();
  ASSERT_NE(touch, nullptr);
  // A person picks the speakerphone's microphone on the controller.
  ASSERT_TRUE(touch->send(selectMicrophone("mic-usb", "Revolabs FLX UC 500")));
  ASSERT_TRUE(waitForLog("JRAudioExtentionMgr::setTargetPluginID(), pluginID = 0x2ABF", 20s)) << log();
  ASSERT_TRUE(waitForLog("[ViroDizazare USB] device desk-speakerphone plugged in", 40s)) << log();
  // Plugged in, the speakerphone's microphone is put in step with the room's (not muted); its mute
  // button then mutes it.
  ASSERT_TRUE(waitForLog("[ViroDizazare USB] device desk-speakerphone sends a report of 2 bytes", 30s)) << log();
  EXPECT_TRUE(waitUntil([&] { return microphoneState() == "muted"; }, 20s)) << log();

  // Pulled out, the speakerphone's buttons reach nothing any more.
  EXPECT_TRUE(waitForLog("[ViroDizazare USB] device desk-speakerphone pulled out", 30s)) << log();
  EXPECT_TRUE(waitForLog("[ViroDizazare USB] no device desk-speakerphone is plugged in: hidInput dropped", 20s))
      << log();
}

// A speakerphone that only reads its mute button during a call (the telephony-page control) is
// pulled out in a meeting and plugged back in: the room does not tell the call state again, so the
// new control must learn it from the library, or the button is ignored for the rest of the meeting.
TEST_F(HostSpeakerphoneTest, ASpeakerphonePluggedBackInDuringAMeetingMutesAgain) {
  const std::string scenario = demoScenarioWith([&](Json::Value& root) {
    Json::Value mic;
    mic["id"] = "mic-usb";
    mic["name"] = "Jabra SPEAK 510";
    // Without the stand-up the demo account starts and ends by itself, the meeting joined lasts.
    Json::Value removed;
    ASSERT_EQ(root["calendar"][0]["id"].asString(), "demo-standup");
    root["calendar"].removeIndex(0, &removed);
    root["audio"]["microphones"] = Json::arrayValue;
    root["audio"]["microphones"].append(mic);
    auto plug = [&](double at) {
      Json::Value e = hidEvent(at, "hidPlugged");
      e["vendorId"] = 0x0B0E;
      e["productId"] = 0x0420;
      e["usagePage"] = 0x0B;
      e["usage"] = 0x05;
      e["name"] = "SPEAK 510";
      root["events"].append(e);
    };
    auto press = [&](double at) {
      Json::Value e = hidEvent(at, "hidInput");
      for (int byte : {3, 16, 0}) e["report"].append(byte);  // the mute button
      root["events"].append(e);
    };
    // Late enough for the room to sign in and join the meeting first.
    plug(16);
    press(22);
    root["events"].append(hidEvent(26, "hidUnplugged"));
    plug(29);
    press(34);
  });
  pid_ = start({"--scenario", scenario, "--run-seconds", scenarioSeconds(150)});
  ASSERT_GT(pid_, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 40s)) << log();
  auto touch = pairTouchController();
  ASSERT_NE(touch, nullptr);
  ASSERT_TRUE(touch->send(selectMicrophone("mic-usb", "Jabra SPEAK 510")));
  ASSERT_TRUE(waitForLog("JRAudioExtentionMgr::setTargetPluginID(), pluginID = 0x0B0E-HID-0x0420", 20s)) << log();
  room::test::ControllerTestClient::Envelope join;
  join.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  join.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_JOIN_MEETING);
  join.mutable_ptrequest()->mutable_joinmeeting()->set_meetingnumber(room::test::kWeeklySync);
  ASSERT_TRUE(touch->send(join));
  ASSERT_TRUE(waitForLog("JRAudioExtentionMgr::setDeviceCallState(), state = 1", 40s)) << log();
  ASSERT_EQ(log().find("[ViroDizazare USB] device desk-speakerphone plugged in"), std::string::npos)
      << "the meeting must run before the speakerphone comes: " << log();

  // In a meeting the button mutes the room in the meeting: the last state the room took from it.
  const auto meetingAudio = [&] {
    static const std::string kLine = "[JRExtentionHelper onAudioMuted:] muted = ";
    const std::string text = log();
    const size_t at = text.rfind(kLine);
    return at == std::string::npos ? std::string() : text.substr(at + kLine.size(), 1);
  };
  // Plugged in during the meeting, its button mutes the room.
  ASSERT_TRUE(waitForLog("[ViroDizazare USB] device desk-speakerphone sends a report of 3 bytes", 90s)) << log();
  ASSERT_TRUE(waitUntil([&] { return meetingAudio() == "1"; }, 20s)) << log();

  // Pulled out and plugged back in, the same button unmutes it.
  ASSERT_TRUE(waitForLog("[ViroDizazare USB] device desk-speakerphone pulled out", 30s)) << log();
  const auto pressedAgain = [&] {
    return occurrences(log(), "[ViroDizazare USB] device desk-speakerphone sends a report of 3 bytes") == 2;
  };
  ASSERT_TRUE(waitUntil(pressedAgain, 40s)) << log();
  EXPECT_TRUE(waitUntil([&] { return meetingAudio() == "0"; }, 20s)) << log();
}

// The room microphone's last state the engine logged: "muted", "unmuted", or empty before any.
std::string HostSpeakerphoneTest::microphoneState() {
  static const std::string kLine = "[SimEngine] microphone mic-usb input ";
  const std::string text = log();
  const size_t at = text.rfind(kLine);
  if (at == std::string::npos) return "";
  const size_t from = at + kLine.size();
  return text.substr(from, text.find('\n', from) - from);
}

}  // namespace speakerphone_test
