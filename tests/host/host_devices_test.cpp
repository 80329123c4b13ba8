// The real host with a room of two microphones, two speakers and two cameras (one an HDMI capture
// card): a paired touch controller reads the device lists, changes the speaker's volume, runs the
// speaker test and the audio checkup, and sees the room's answers and notifications; the checkup's
// window shows on the television while it runs.
#include <gtest/gtest.h>
#include <json/json.h>
#include <signal.h>

#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <vector>

#include "jovobox_control.pb.h"
#include "support/host_process.h"
#include "tests/host/demo_room_fixture.h"

namespace {

using namespace std::chrono_literals;

namespace pb = us::dova::virodizazare;
using Envelope = room::test::ControllerTestClient::Envelope;

class HostDevicesTest : public room::test::DemoRoomFixture {
 protected:
  // The demo room with the devices of the test and a short audio checkup: two cases of 2 s that end
  // with echo level 4.
  std::string scenario() {
    std::ifstream in(room::test::besideThisProgram(HOST_DEMO_SCENARIO_NAME));
    Json::Value root;
    Json::CharReaderBuilder reader;
    std::string errors;
    EXPECT_TRUE(Json::parseFromStream(reader, in, &root, &errors)) << errors;
    Json::Value& audio = root["audio"];
    audio["microphones"] = Json::arrayValue;
    audio["microphones"].append(device("mic-table", "Table Microphone"));
    audio["microphones"].append(device("mic-ceiling", "Ceiling Microphone"));
    audio["speakers"] = Json::arrayValue;
    audio["speakers"].append(device("spk-ceiling", "Ceiling Speaker"));
    audio["speakers"].append(device("spk-tv", "TV Speaker"));
    audio["speakerVolume"] = 60;
    audio["speakerTestMs"] = 1500;
    Json::Value& cameras = root["video"]["cameras"];
    cameras = Json::arrayValue;
    cameras.append(device("cam-front", "Front Camera"));
    Json::Value capture = device("cam-hdmi", "HDMI Capture");
    capture["captureCard"] = true;
    cameras.append(capture);
    Json::Value& test = root["audioDiagTest"];
    test["echoLevel"] = 4;
    test["cases"] = Json::arrayValue;
    for (int id : {1, 2}) {
      Json::Value c;
      c["id"] = id;
      c["name"] = "case " + std::to_string(id);
      c["seconds"] = 2;
      test["cases"].append(c);
    }
    const std::string path = folder_ + "/devices.json";
    std::ofstream(path) << Json::writeString(Json::StreamWriterBuilder(), root);
    return path;
  }
  static Json::Value device(const std::string& id, const std::string& name) {
    Json::Value d;
    d["id"] = id;
    d["name"] = name;
    return d;
  }

  // The first envelope since the last request that matches; read until one does or time passes.
  std::optional<Envelope> waitFor(const std::function<bool(const Envelope&)>& match,
                                  std::chrono::seconds timeout = 10s) {
    return room_.waitFor(*touch_, match, timeout);
  }
  std::optional<Envelope> response(int code) {
    return waitFor([code](const Envelope& e) {
      return e.messagetype() == pb::ViroDizazareMessage::PT_RESPONSE && e.ptresponse().eventtype() == code;
    });
  }
  std::optional<pb::PTNotificationProto> notification(int code,
                                                      const std::function<bool(const pb::PTNotificationProto&)>& match,
                                                      std::chrono::seconds timeout = 10s) {
    auto e = waitFor(
        [&](const Envelope& e) {
          return e.messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION &&
                 e.ptnotification().eventtype() == code && match(e.ptnotification());
        },
        timeout);
    if (!e) return std::nullopt;
    return e->ptnotification();
  }
  bool send(int code, const std::function<void(pb::PTRequestProto&)>& fill) {
    room_.from = room_.heard.size();
    Envelope e;
    e.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
    e.mutable_ptrequest()->set_eventtype(static_cast<pb::PTRequestProto::PtEvent>(code));
    fill(*e.mutable_ptrequest());
    return touch_->send(e);
  }
  bool setSpeaker(pb::MediaDeviceSetting::OperationTypeEnum op, int32_t volume = 0) {
    return send(pb::PTRequestProto::PT_SET_DEVICE, [&](pb::PTRequestProto& r) {
      auto* s = r.mutable_setmedia()->mutable_setting();
      s->set_devicetype(pb::MediaDeviceSetting::SPEAKER);
      s->set_operationtype(op);
      s->set_deviceid("spk-ceiling");
      s->set_devicename("Ceiling Speaker");
      if (op == pb::MediaDeviceSetting::SET_VOLUME) s->set_volume(volume);
    });
  }
  static std::vector<std::string> names(const google::protobuf::RepeatedPtrField<pb::MediaDeviceInfo>& list) {
    std::vector<std::string> out;
    for (const auto& d : list) out.push_back(d.devicename());
    return out;
  }

  std::unique_ptr<room::test::ControllerTestClient> touch_;
  room::test::HeardFromRoom room_;
};

TEST_F(HostDevicesTest, AControllerListsAdjustsAndTestsTheRoomsDevices) {
  pid_t pid = start({"--scenario", scenario(), "--run-seconds", "120", "--screens", folder_ + "/live"}, nullptr,
                    {{"ROOM_SCREENS", "1920x1080"}});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  touch_ = pairTouchController();
  ASSERT_TRUE(touch_);

  // The device lists come with the init-connect answer.
  auto init = response(pb::PTRequestProto::PT_INIT_CONNECT);
  ASSERT_TRUE(init) << log();
  const auto& devices = init->ptresponse().initconnect().ptinitinfos().settingsinfo();
  EXPECT_EQ(names(devices.microphone()), (std::vector<std::string>{"Table Microphone", "Ceiling Microphone"}));
  EXPECT_EQ(names(devices.speaker()), (std::vector<std::string>{"Ceiling Speaker", "TV Speaker"}));
  EXPECT_EQ(names(devices.camera()), (std::vector<std::string>{"Front Camera", "HDMI Capture"}));
  EXPECT_EQ(names(devices.switchcameralist()), (std::vector<std::string>{"Front Camera"}));
  EXPECT_FLOAT_EQ(devices.speakervolume(), 60);

  // A volume change is answered; the controller that made it gets no update of its own change, but
  // the room's device picture holds the new volume from then on.
  ASSERT_TRUE(setSpeaker(pb::MediaDeviceSetting::SET_VOLUME, 35));
  auto answer = response(pb::PTRequestProto::PT_SET_DEVICE);
  ASSERT_TRUE(answer) << log();
  EXPECT_EQ(answer->ptresponse().commonres().result(), 0);
  room_.from = room_.heard.size();
  ASSERT_TRUE(touch_->sendInitConnect(room::test::ControllerTestClient::fullFeatureList()));
  auto again = response(pb::PTRequestProto::PT_INIT_CONNECT);
  ASSERT_TRUE(again) << log();
  EXPECT_FLOAT_EQ(again->ptresponse().initconnect().ptinitinfos().settingsinfo().speakervolume(), 35);
  // A volume outside the engine's scale is refused.
  ASSERT_TRUE(setSpeaker(pb::MediaDeviceSetting::SET_VOLUME, 300));
  auto refused = response(pb::PTRequestProto::PT_SET_DEVICE);
  ASSERT_TRUE(refused) << log();
  EXPECT_EQ(refused->ptresponse().commonres().result(), 1);

  // The speaker test is answered, reports its levels and ends with its sound.
  ASSERT_TRUE(setSpeaker(pb::MediaDeviceSetting::START_TEST_DEVICE));
  auto started = response(pb::PTRequestProto::PT_TEST_SPEAKER);
  ASSERT_TRUE(started) << log();
  EXPECT_EQ(started->ptresponse().testdeviceres().result(), 0);
  EXPECT_EQ(started->ptresponse().testdeviceres().type(), pb::MediaDeviceSetting::SPEAKER);
  EXPECT_FALSE(started->ptresponse().testdeviceres().isstop());
  EXPECT_TRUE(notification(pb::PTRequestProto::PT_TEST_SPEAKER, [](const pb::PTNotificationProto& n) {
    return n.testspk().isended();
  })) << log();

  // The audio checkup: starting, running, then passed; its window covers the television meanwhile.
  ASSERT_TRUE(send(pb::PTRequestProto::PT_AUDIO_CHECKUP, [](pb::PTRequestProto& r) {
    r.mutable_audiocheckup()->set_command(pb::AudioCheckupREQ::AUDIO_CHECKUP_COMMAND_START);
  }));
  auto status = [&](pb::AudioCheckupNOT::AudioCheckupStatus s) {
    return notification(pb::PTRequestProto::PT_AUDIO_CHECKUP,
                        [s](const pb::PTNotificationProto& n) { return n.audiocheckupstatus().status() == s; });
  };
  EXPECT_TRUE(status(pb::AudioCheckupNOT::AUDIO_CHECKUP_STATUS_STARTING)) << log();
  auto running = status(pb::AudioCheckupNOT::AUDIO_CHECKUP_STATUS_RUNNING);
  ASSERT_TRUE(running) << log();
  EXPECT_TRUE(running->audiocheckupstatus().has_percentageofcheckup());
  ::kill(pid, SIGUSR1);
  ASSERT_TRUE(waitForLog("[ViroDizazare] screens written to " + folder_ + "/live", 30s)) << log();
  EXPECT_NE(log().find("Running audio test ..."), std::string::npos) << log();
  auto passed = status(pb::AudioCheckupNOT::AUDIO_CHECKUP_STATUS_SUCCEEDED);
  ASSERT_TRUE(passed) << log();
  EXPECT_EQ(passed->audiocheckupstatus().aeclevel(), 4);
  EXPECT_EQ(passed->audiocheckupstatus().intervalafterfinished(), 15);
  EXPECT_FALSE(passed->audiocheckupstatus().has_canrestartjros());

  // A restart asked for outside a failed result is refused and the requester logged.
  ASSERT_TRUE(send(pb::PTRequestProto::PT_AUDIO_CHECKUP, [](pb::PTRequestProto& r) {
    r.mutable_audiocheckup()->set_command(pb::AudioCheckupREQ::AUDIO_CHECKUP_COMMAND_RESTART_JR_OS);
  }));
  EXPECT_TRUE(
      waitForLog("[JRAudioDiagTestHelper restartOnControllerRequest] requester = controller connection type 1", 10s))
      << log();
  EXPECT_NE(log().find("allowed = 0"), std::string::npos);

  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
}

}  // namespace
