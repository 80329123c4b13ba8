// The real host with a person's speakerphone that is read through the telephony page of its report
// descriptor, among other USB devices: a controller picks the speakerphone's microphone while the
// room's speaker is the same speakerphone, then devices arrive one after the other (another maker's,
// the speakerphone's own keyboard interface, the speakerphone itself, a second one of the same kind).
// Only the speakerphone's telephony interface is opened, once. In a meeting the room attends view-only
// the meeting refuses the speakerphone's mute, and the room shows the meeting's state on it again; a
// microphone that stops giving the engine callbacks has the device restarted, which the telephony-page
// control answers by writing nothing.
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "jovobox_control.pb.h"
#include "tests/host/demo_room_fixture.h"
#include "tests/support/controller_requests.h"

namespace speakerphone_arrivals_test {

using namespace std::chrono_literals;

namespace pb = us::dova::virodizazare;
using Envelope = room::test::ControllerTestClient::Envelope;

constexpr const char* kName = "Jabra SPEAK 510";
constexpr const char* kLog = "[ViroDizazare USB] device ";

class HostSpeakerphoneArrivalsTest : public room::test::DemoRoomHostFixture {
 protected:
  // A device plugged in `at` idle seconds in (scenarioAt).
  struct Plug {
    double at;
    const char* id;
    int vendorId;
    int productId;
    int usagePage;
    int usage;
  };
  static Envelope selectDevice(pb::MediaDeviceSetting_DeviceTypeEnum type, const std::string& id) {
    Envelope select;
    select.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
    select.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_SET_DEVICE);
    auto* setting = select.mutable_ptrequest()->mutable_setmedia()->mutable_setting();
    setting->set_devicetype(type);
    setting->set_operationtype(pb::MediaDeviceSetting::SELECT_DEVICE);
    setting->set_deviceid(id);
    setting->set_devicename(kName);
    return select;
  }
  // The log from the first occurrence of `text` on; empty when it is not there.
  std::string logFrom(const std::string& text) {
    const std::string all = log();
    const size_t at = all.find(text);
    return at == std::string::npos ? std::string() : all.substr(at);
  }
};

TEST_F(HostSpeakerphoneArrivalsTest, OnlyTheNamedDeviceOpensAndARefusedMuteIsShownAgain) {
  // Spaced wider than the library's once-a-second watch, so each arrival is seen on its own.
  const std::vector<Plug> plugs = {
      {12, "desk-dock", 0x1234, 0x0001, 0x0B, 0x05},          // another maker's phone
      {15, "desk-keyboard", 0x0B0E, 0x0420, 0x01, 0x06},      // the speakerphone's keyboard interface
      {18, "desk-speakerphone", 0x0B0E, 0x0420, 0x0B, 0x05},  // the speakerphone's telephony interface
      {21, "desk-second", 0x0B0E, 0x0420, 0x0B, 0x05},        // a second one, while the first is open
  };
  const std::string scenario = demoScenarioWith([&](Json::Value& root) {
    Json::Value removed;
    ASSERT_EQ(root["calendar"][0]["id"].asString(), "demo-standup");
    root["calendar"].removeIndex(0, &removed);
    // The room attends the weekly sync view-only.
    for (auto& m : root["meetings"]) {
      if (m["number"].asString() == room::test::kWeeklySync) m["viewOnly"] = true;
    }
    Json::Value events(Json::arrayValue);
    for (auto& e : root["events"]) {
      if (e["type"].asString() != "invitation") events.append(e);
    }
    root["events"] = events;
    Json::Value mic;
    mic["id"] = "mic-usb";
    mic["name"] = kName;
    root["audio"]["microphones"] = Json::arrayValue;
    root["audio"]["microphones"].append(mic);
    Json::Value speaker;
    speaker["id"] = "spk-usb";
    speaker["name"] = kName;
    root["audio"]["speakers"] = Json::arrayValue;
    root["audio"]["speakers"].append(speaker);
    for (const Plug& p : plugs) {
      Json::Value e = deviceEvent(p.at, "hidPlugged", p.id);
      e["vendorId"] = p.vendorId;
      e["productId"] = p.productId;
      e["usagePage"] = p.usagePage;
      e["usage"] = p.usage;
      e["name"] = "SPEAK 510";
      root["events"].append(e);
    }
    // The mute button, in the meeting.
    Json::Value press = deviceEvent(32, "hidInput", "desk-speakerphone");
    for (int byte : {3, 0x10, 0}) press["report"].append(byte);
    root["events"].append(press);
    Json::Value silent;
    silent["at"] = scenarioAt(40);
    silent["type"] = "deviceNoCallback";
    silent["kind"] = "microphone";
    root["events"].append(silent);
  });
  pid_ = start({"--scenario", scenario, "--run-seconds", scenarioSeconds(150)});
  ASSERT_GT(pid_, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 40s)) << log();
  auto touch = pairTouchController();
  ASSERT_NE(touch, nullptr);
  ASSERT_TRUE(touch->send(selectDevice(pb::MediaDeviceSetting::MICROPHONE, "mic-usb")));
  ASSERT_TRUE(waitForLog("JRAudioExtentionMgr::setTargetPluginID(), pluginID = 0x0B0E-HID-0x0420", 20s)) << log();
  ASSERT_EQ(log().find(std::string(kLog) + "desk-dock plugged in"), std::string::npos)
      << "the microphone must be chosen before the devices come: " << log();

  // Each device arrives; the speakerphone's telephony interface alone is opened, and it is told the
  // room's state at once.
  ASSERT_TRUE(waitForLog(std::string(kLog) + "desk-second plugged in", 60s)) << log();
  EXPECT_TRUE(waitForLog(std::string(kLog) + "desk-speakerphone takes a report", 10s)) << log();
  EXPECT_TRUE(
      inOrder({std::string(kLog) + "desk-keyboard plugged in", std::string(kLog) + "desk-speakerphone plugged in",
               std::string(kLog) + "desk-speakerphone takes a report"}))
      << log();
  for (const char* other : {"desk-dock", "desk-keyboard", "desk-second"}) {
    EXPECT_EQ(log().find(std::string(kLog) + other + " takes"), std::string::npos) << other << ": " << log();
  }

  // Microphone and speaker are one speakerphone the library knows to cancel its own echo: choosing
  // it turned the room's echo cancellation off for the pair.
  const std::string aecOff = "[JRAudioAECStatusHelper onSetDefaultDevice] areSelectedAllAudioDevices = ";
  EXPECT_TRUE(log().find(aecOff + "0, current AECValue = 0") != std::string::npos ||
              log().find(aecOff + "1, current AECValue = 0") != std::string::npos)
      << log();

  // The room joins the meeting view-only and shows the call on the speakerphone.
  Envelope join;
  join.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  join.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_JOIN_MEETING);
  join.mutable_ptrequest()->mutable_joinmeeting()->set_meetingnumber(room::test::kWeeklySync);
  ASSERT_TRUE(touch->send(join));
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper notifyOnConfReady]", 40s)) << log();
  ASSERT_TRUE(waitForLog("JRAudioExtentionMgr::setDeviceCallState(), state = 1", 20s)) << log();
  ASSERT_EQ(log().find(std::string(kLog) + "desk-speakerphone sends a report"), std::string::npos)
      << "the meeting must run before the button is pressed: " << log();

  // The button's mute reaches the meeting, which refuses it (a view-only attendee has no audio of its
  // own): the room shows the meeting's unmuted state on the speakerphone again and no muted panel.
  EXPECT_TRUE(waitForLog("[JRExtentionHelper syncMeetingAudioStatus2Device] muted = 0", 60s)) << log();
  const std::string pressed = logFrom(std::string(kLog) + "desk-speakerphone sends a report");
  EXPECT_TRUE(inOrder(
      pressed,
      {"[JRExtentionHelper onAudioMuted:] muted = 1", "[JRExtentionHelper delaySyncMeetingAudioStatus2Device]",
       "[JRExtentionHelper syncMeetingAudioStatus2Device] muted = 0", "JRAudioExtentionMgr::onMuteAudio(), mute = 0"}))
      << log();
  // Its light shows the button's mute, then the meeting's state again.
  EXPECT_TRUE(waitUntil(
      [&] {
        return occurrences(logFrom(std::string(kLog) + "desk-speakerphone sends a report"),
                           std::string(kLog) + "desk-speakerphone takes a report") >= 2;
      },
      10s))
      << log();
  EXPECT_EQ(log().find("[JRUserMutedAlertHelper showMuteAlert:audioType:] show = 1"), std::string::npos) << log();

  // The microphone stops giving callbacks: the room restarts the device, which this control answers
  // with nothing written. Shown with a later write as the barrier: the room then leaves the meeting
  // and tells the speakerphone the call ended, which it takes after the restart.
  ASSERT_TRUE(waitForLog("[JRExtentionHelper onRestartDevice] result = 1", 40s)) << log();
  ASSERT_TRUE(touch->send(room::test::meetingRequest(pb::MeetingRequestProto::MT_EXIT_MEETING, [](auto& r) {
    r.mutable_exitmeeting()->set_endmeeting(false);
  })));
  // The reopened device may first be given the state it had (the meeting's call state) when the leave
  // comes as it reopens on a busy machine; the call's end reaches it after that.
  EXPECT_TRUE(waitUntil(
      [&] {
        const std::string after = logFrom("JRAudioExtentionMgr::onRestartDevice(), host = 1");
        const size_t ended = after.find("JRAudioExtentionMgr::setDeviceCallState(), state = 2");
        return ended != std::string::npos &&
               after.find(std::string(kLog) + "desk-speakerphone takes", ended) != std::string::npos;
      },
      40s))
      << log();
}

}  // namespace speakerphone_arrivals_test
