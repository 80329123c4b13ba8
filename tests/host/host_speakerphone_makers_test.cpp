// The real host with a person's speakerphone of each maker the room's peripheral library knows: the
// controller picks the speakerphone's microphone, the scenario plugs the speakerphone in, and its
// buttons (the maker's own input reports) answer or decline a ringing invitation, and mute and unmute
// the room in the meeting. Each maker's reports differ, so each is a row of a table; what the room does
// in answer is the same: the meeting joined or the invitation declined (the controller is told which),
// the muted panel shown and hidden.
#include <gtest/gtest.h>
#include <json/json.h>
#include <signal.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "jovobox_control.pb.h"
#include "tests/host/demo_room_fixture.h"
#include "tests/support/controller_requests.h"

namespace speakerphone_makers_test {

using namespace std::chrono_literals;

namespace pb = us::dova::virodizazare;
using Envelope = room::test::ControllerTestClient::Envelope;
using Reports = std::vector<std::vector<int>>;

// A controller's request about the room's microphone: `operation` on the device `id`, named `name`.
Envelope microphoneRequest(pb::MediaDeviceSetting::OperationTypeEnum operation, const std::string& id,
                           const std::string& name = "") {
  return room::test::ptRequest(pb::PTRequestProto::PT_SET_DEVICE, [&](pb::PTRequestProto& r) {
    auto* setting = r.mutable_setmedia()->mutable_setting();
    setting->set_devicetype(pb::MediaDeviceSetting::MICROPHONE);
    setting->set_operationtype(operation);
    setting->set_deviceid(id);
    if (!name.empty()) setting->set_devicename(name);
  });
}

// The room's answer of `event` to a controller's request.
std::function<bool(const Envelope&)> answerOf(pb::PTRequestProto::PtEvent event) {
  return [event](const Envelope& e) {
    return e.messagetype() == pb::ViroDizazareMessage::PT_RESPONSE && e.ptresponse().eventtype() == event;
  };
}

// One maker's speakerphone: the microphone's name the room lists (which picks the maker's control),
// the device's USB ids, and the input reports of one press of each button (a button that sends a
// press and a release gives both).
struct Speakerphone {
  const char* name;        // the case's name
  const char* microphone;  // the microphone as the room lists it
  const char* pluginID;    // the start of the peripheral id the room gives the library for it
  int vendorId;
  int productId;
  Reports call;    // hook-off (answer) or hook-on (decline), as the suite uses it
  Reports mute;    // the first press of mute
  Reports unmute;  // the press that unmutes again
  // Reports that must not act while the invitation rings: another report of the device, or a button
  // that means nothing before the call is taken.
  Reports stray{};
  // The log's text of what the device takes when the room restarts it (the microphone stopped giving
  // the engine callbacks); none when the maker's control writes nothing then.
  const char* restartWrite = nullptr;
  // The log's text of what the device takes when the room shows it ringing.
  const char* ringWrite = "a report";
  // Its mute also mutes the microphone's own input, which the room sets through the engine's microphone.
  bool mutesMicrophoneInput = false;
};
void PrintTo(const Speakerphone& s, std::ostream* os) { *os << s.name; }
std::string caseName(const ::testing::TestParamInfo<Speakerphone>& info) { return info.param.name; }

class SpeakerphoneFixture : public room::test::DemoRoomHostFixture, public ::testing::WithParamInterface<Speakerphone> {
 protected:
  Json::Value event(double at, const char* type) const { return deviceEvent(at, type, "desk-speakerphone"); }
  // The presses at `at` idle seconds (scenarioAt), one report after the other.
  void press(Json::Value& root, double at, const Reports& reports) const {
    for (const auto& report : reports) {
      Json::Value e = event(at, "hidInput");
      for (int byte : report) e["report"].append(byte);
      root["events"].append(e);
    }
  }
  // The demo room with the speakerphone as its only microphone, plugged in kPlugAt idle seconds in
  // (scenarioAt), once the room has signed in and a controller has chosen the microphone; without the
  // stand-up, which would start and end a meeting of its own, and with Dana's invitation ringing
  // `ringAt` idle seconds in (none when 0).
  static constexpr double kPlugAt = 12;
  std::string scenario(const Speakerphone& s, double ringAt, const std::function<void(Json::Value&)>& presses,
                       DemoSignage signage = DemoSignage::kWaits) {
    return demoScenarioWith([&](Json::Value& root) {
      Json::Value removed;
      ASSERT_EQ(root["calendar"][0]["id"].asString(), "demo-standup");
      root["calendar"].removeIndex(0, &removed);
      Json::Value mic;
      mic["id"] = "mic-usb";
      mic["name"] = s.microphone;
      root["audio"]["microphones"] = Json::arrayValue;
      root["audio"]["microphones"].append(mic);
      Json::Value events(Json::arrayValue);
      for (auto& e : root["events"]) {
        if (e["type"].asString() != "invitation") {
          events.append(e);
        } else if (ringAt > 0) {
          e["at"] = scenarioAt(ringAt);
          events.append(e);
        }
      }
      root["events"] = events;
      Json::Value plug = event(kPlugAt, "hidPlugged");
      plug["vendorId"] = s.vendorId;
      plug["productId"] = s.productId;
      plug["usagePage"] = 0x0B;
      plug["usage"] = 0x05;
      plug["name"] = s.microphone;
      root["events"].append(plug);
      presses(root);
    }, "scenario.json", signage);
  }

  // Starts the room, pairs a controller that picks the speakerphone's microphone, and waits for the
  // speakerphone to be plugged in.
  void startWithSpeakerphone(const std::string& path, const Speakerphone& s) {
    pid_ = start({"--scenario", path, "--run-seconds", scenarioSeconds(120)});
    ASSERT_GT(pid_, 0);
    ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 40s)) << log();
    touch_ = pairTouchController();
    ASSERT_NE(touch_, nullptr);
    ASSERT_TRUE(touch_->send(microphoneRequest(pb::MediaDeviceSetting::SELECT_DEVICE, "mic-usb", s.microphone)));
    ASSERT_TRUE(waitForLog(std::string("JRAudioExtentionMgr::setTargetPluginID(), pluginID = ") + s.pluginID, 20s))
        << log();
    ASSERT_TRUE(waitForLog("[ViroDizazare USB] device desk-speakerphone plugged in", 40s)) << log();
  }

  static bool treatedCall(const Envelope& e) {
    return e.messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION &&
           e.ptnotification().eventtype() == pb::PTRequestProto::PT_TREATED_DOVA_CALL;
  }
  static bool incomingCall(const Envelope& e) {
    return e.messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION &&
           e.ptnotification().eventtype() == pb::PTRequestProto::PT_JM_INCOMING_CALL;
  }

  // The speakerphone's mute, then its unmute, reached the meeting: the room took each from the
  // speakerphone and showed, then hid, its muted panel.
  void expectMutedThenUnmuted() {
    const auto unmuted = [&] {
      return appearInOrder(log(), {"[JRExtentionHelper onAudioMuted:] muted = 1",
                                   "[JRUserMutedAlertHelper showMuteAlert:audioType:] show = 1",
                                   "[JRExtentionHelper onAudioMuted:] muted = 0",
                                   "[JRUserMutedAlertHelper showMuteAlert:audioType:] show = 0"});
    };
    EXPECT_TRUE(waitUntil(unmuted, 60s)) << log();
  }
  // How many times the room's log holds the text.
  int count(const std::string& text) {
    const std::string all = log();
    int n = 0;
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size())) ++n;
    return n;
  }
  // As inOrder, without a failure while the parts are still to come.
  static bool appearInOrder(const std::string& text, const std::vector<std::string>& parts) {
    size_t at = 0;
    for (const auto& p : parts) {
      at = text.find(p, at);
      if (at == std::string::npos) return false;
      at += p.size();
    }
    return true;
  }

  std::unique_ptr<room::test::ControllerTestClient> touch_;
  room::test::HeardFromRoom heard_;
};

// Makers whose speakerphones answer a call: the hook-off button picks up Dana's ringing invitation and
// the room joins her meeting; there the mute button mutes and unmutes the room.
class HostSpeakerphoneAnswerTest : public SpeakerphoneFixture {};

TEST_P(HostSpeakerphoneAnswerTest, ItsHookOffAnswersTheInvitationAndItsMuteButtonMutesTheMeeting) {
  const Speakerphone& s = GetParam();
  // Each step a few seconds after the one it needs: the ring after the plug, the presses while it rings,
  // the mute once the meeting runs (joining takes a moment), the silence after both.
  const std::string path = scenario(s, 15, [&](Json::Value& root) {
    press(root, 18, s.stray);
    press(root, 21, s.call);
    press(root, 31, s.mute);
    press(root, 35, s.unmute);
    if (s.restartWrite) {
      Json::Value silent;
      silent["at"] = scenarioAt(39);
      silent["type"] = "deviceNoCallback";
      silent["kind"] = "microphone";
      root["events"].append(silent);
    }
  });
  ASSERT_NO_FATAL_FAILURE(startWithSpeakerphone(path, s));
  ASSERT_TRUE(heard_.waitFor(*touch_, incomingCall, 40s)) << log();
  // Picked up on the speakerphone: the controller learns the invitation was taken, and the room is in
  // the meeting.
  const auto taken = heard_.waitFor(*touch_, treatedCall, 40s);
  ASSERT_TRUE(taken) << log();
  EXPECT_TRUE(taken->ptnotification().treatedcall().accepted()) << "the stray reports took nothing: " << log();
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper notifyOnConfReady]", 30s)) << log();
  EXPECT_TRUE(inOrder({"[ViroDizazare USB] device desk-speakerphone sends a report",
                       "[JRExtentionHelper onCallAccepted]", "[JMRoomControlHelper notifyOnConfReady]"}))
      << log();
  expectMutedThenUnmuted();
  EXPECT_EQ(count("[JRExtentionHelper onCallAccepted]"), 1) << log();
  EXPECT_EQ(count("[JRExtentionHelper onCallDeclined]"), 0) << log();
  if (s.restartWrite) {
    EXPECT_TRUE(waitForLog(std::string("[ViroDizazare USB] device desk-speakerphone takes ") + s.restartWrite, 30s))
        << log();
    EXPECT_TRUE(inOrder({"JRAudioExtentionMgr::onRestartDevice()",
                         std::string("[ViroDizazare USB] device desk-speakerphone takes ") + s.restartWrite}))
        << log();
  }
}

// One suite a maker: each case runs a room in real time for half a minute or more, and ctest runs
// suites side by side.
// Its own layout: one report of a button code each, in any call state.
INSTANTIATE_TEST_SUITE_P(
    Revolabs, HostSpeakerphoneAnswerTest,
    ::testing::Values(Speakerphone{
        "Revolabs", "Revolabs FLX UC 500", "0x2ABF", 0x2ABF, 0x0001, {{2, 0x04}}, {{2, 0x02}}, {{2, 0x00}},
        // A pickup's code in a report of another id, and a code that is no button.
        {{9, 0x04}, {2, 0x7F}},
        // Restarted, it is told with a report of its own.
        "a report of 2 bytes: 04 03"}),
    caseName);
// Answer while ringing, one mute button that toggles in a call.
INSTANTIATE_TEST_SUITE_P(JabraSpeak810, HostSpeakerphoneAnswerTest,
                         ::testing::Values(Speakerphone{"JabraSpeak810",
                                                        "Jabra SPEAK 810",
                                                        "0x0B0E-LEG",
                                                        0x0B0E,
                                                        0x0411,
                                                        {{2, 0x01, 0}},
                                                        {{2, 0x07, 0}},
                                                        {{2, 0x07, 0}},
                                                        // Mute means nothing while it rings.
                                                        {{2, 0x07, 0}}}),
                         caseName);
// The hook switch's level (bit 0) while ringing; bit 4 the mute button.
INSTANTIATE_TEST_SUITE_P(LogitechConnect, HostSpeakerphoneAnswerTest,
                         ::testing::Values(Speakerphone{"LogitechConnect",
                                                        "ConferenceCam Connect",
                                                        "0x046D-LEG",
                                                        0x046D,
                                                        0x0838,
                                                        {{8, 0x01}},
                                                        {{8, 0x11}},
                                                        {{8, 0x11}}}),
                         caseName);
INSTANTIATE_TEST_SUITE_P(
    LogitechMeetUp, HostSpeakerphoneAnswerTest,
    ::testing::Values(Speakerphone{
        "LogitechMeetUp", "Logitech MeetUp", "0x046D-LEG", 0x046D, 0x0867, {{8, 0x03}}, {{8, 0x10}}, {{8, 0x10}}}),
    caseName);
// Read through the telephony page of their report descriptors.
INSTANTIATE_TEST_SUITE_P(PlantronicsC510, HostSpeakerphoneAnswerTest,
                         ::testing::Values(Speakerphone{"PlantronicsC510",
                                                        "Plantronics C510",
                                                        "0x047F-HID-0xC019",
                                                        0x047F,
                                                        0xC019,
                                                        {{8, 0x02}},
                                                        {{8, 0x01}},
                                                        {{8, 0x01}},
                                                        // Mute while it rings is neither hook.
                                                        {{8, 0x01}}}),
                         caseName);
INSTANTIATE_TEST_SUITE_P(JabraSpeak510, HostSpeakerphoneAnswerTest,
                         ::testing::Values(Speakerphone{"JabraSpeak510",
                                                        "Jabra SPEAK 510",
                                                        "0x0B0E-HID-0x0420",
                                                        0x0B0E,
                                                        0x0420,
                                                        {{3, 0x01, 0}},
                                                        {{3, 0x10, 0}},
                                                        {{3, 0x10, 0}}}),
                         caseName);
// A sibling of the listed product, read with the listed product's layout.
INSTANTIATE_TEST_SUITE_P(PolycomTrioSibling, HostSpeakerphoneAnswerTest,
                         ::testing::Values(Speakerphone{"PolycomTrioSibling",
                                                        "Polycom RealPresence Trio 8800 Speakerphone",
                                                        "0x095D-HID-0x9125",
                                                        0x095D,
                                                        0x9127,
                                                        {{2, 0x01}},
                                                        {{2, 0x02}},
                                                        {{2, 0x02}}}),
                         caseName);

// Makers whose speakerphones decline a call: the hook-on (reject) button declines Dana's ringing
// invitation; the controller learns it was declined and the room stays out of the meeting.
class HostSpeakerphoneDeclineTest : public SpeakerphoneFixture {};

TEST_P(HostSpeakerphoneDeclineTest, ItsHookOnDeclinesTheInvitation) {
  const Speakerphone& s = GetParam();
  // The demo's signage plays: the room going back to it shows it stays out of the meeting.
  const std::string path = scenario(s, 15, [&](Json::Value& root) { press(root, 21, s.call); }, DemoSignage::kPlays);
  ASSERT_NO_FATAL_FAILURE(startWithSpeakerphone(path, s));
  ASSERT_TRUE(heard_.waitFor(*touch_, incomingCall, 40s)) << log();
  const auto treated = heard_.waitFor(*touch_, treatedCall, 40s);
  ASSERT_TRUE(treated) << log();
  EXPECT_FALSE(treated->ptnotification().treatedcall().accepted()) << log();
  // The controller may hear before the room's log is written out.
  ASSERT_TRUE(waitForLog("[JRExtentionHelper onCallDeclined]", 20s)) << log();
  EXPECT_TRUE(
      inOrder({"[ViroDizazare USB] device desk-speakerphone sends a report", "[JRExtentionHelper onCallDeclined]"}))
      << log();
  // The room does not go to the meeting: it stays idle, and its signage starts again as it does in any
  // idle moment, which no meeting being joined would let it.
  EXPECT_TRUE(waitUntil(
      [&] {
        return appearInOrder(log(), {"[JRExtentionHelper onCallDeclined]",
                                     "[JPPTNotifyMsgComposer composeScreenSaverNotify], started = 1"});
      },
      30s))
      << log();
  EXPECT_EQ(log().find("[JMRoomControlHelper notifyOnConfReady]"), std::string::npos) << log();
}

INSTANTIATE_TEST_SUITE_P(Revolabs, HostSpeakerphoneDeclineTest,
                         ::testing::Values(Speakerphone{
                             "Revolabs", "Revolabs FLX UC 500", "0x2ABF", 0x2ABF, 0x0001, {{2, 0x01}}, {}, {}}),
                         caseName);
INSTANTIATE_TEST_SUITE_P(JabraSpeak810, HostSpeakerphoneDeclineTest,
                         ::testing::Values(Speakerphone{
                             "JabraSpeak810", "Jabra SPEAK 810", "0x0B0E-LEG", 0x0B0E, 0x0411, {{2, 0x10, 0}}, {}, {}}),
                         caseName);
// The hook switch's level falls back without bit 0 set.
INSTANTIATE_TEST_SUITE_P(
    LogitechConnect, HostSpeakerphoneDeclineTest,
    ::testing::Values(Speakerphone{
        "LogitechConnect", "ConferenceCam Connect", "0x046D-LEG", 0x046D, 0x0838, {{8, 0x02}}, {}, {}}),
    caseName);
INSTANTIATE_TEST_SUITE_P(LogitechMeetUp, HostSpeakerphoneDeclineTest,
                         ::testing::Values(Speakerphone{
                             "LogitechMeetUp", "Logitech MeetUp", "0x046D-LEG", 0x046D, 0x0867, {{8, 0x82}}, {}, {}}),
                         caseName);

// Makers whose speakerphones have a mute button only: the controller joins the meeting, and the
// speakerphone's button mutes and unmutes the room there.
class HostSpeakerphoneMuteTest : public SpeakerphoneFixture {};

TEST_P(HostSpeakerphoneMuteTest, ItsMuteButtonMutesAndUnmutesTheMeeting) {
  const Speakerphone& s = GetParam();
  const std::string path = scenario(s, 0, [&](Json::Value& root) {
    press(root, 24, s.mute);
    press(root, 28, s.unmute);
  });
  ASSERT_NO_FATAL_FAILURE(startWithSpeakerphone(path, s));
  Envelope join;
  join.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  join.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_JOIN_MEETING);
  join.mutable_ptrequest()->mutable_joinmeeting()->set_meetingnumber(room::test::kWeeklySync);
  ASSERT_TRUE(touch_->send(join));
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper notifyOnConfReady]", 30s)) << log();
  ASSERT_EQ(log().find("[ViroDizazare USB] device desk-speakerphone sends a report"), std::string::npos)
      << "the meeting must run before the speakerphone's buttons are pressed: " << log();
  expectMutedThenUnmuted();
}

// The button sends 3 on press and 2 on release; the pair toggles.
INSTANTIATE_TEST_SUITE_P(
    Mercury, HostSpeakerphoneMuteTest,
    ::testing::Values(Speakerphone{
        "Mercury", "Crestron Mercury", "0x14BE", 0x14BE, 0x0001, {}, {{8, 3}, {8, 2}}, {{8, 3}, {8, 2}}}),
    caseName);
// A report of its own, bit 0 of the third byte the mute button.
INSTANTIATE_TEST_SUITE_P(
    LogitechH820e, HostSpeakerphoneMuteTest,
    ::testing::Values(Speakerphone{
        "LogitechH820e", "Logitech H820e", "0x046D-LEG", 0x046D, 0x0A49, {}, {{2, 0, 1, 0, 0}}, {{2, 0, 1, 0, 0}}}),
    caseName);
// A level, not a press: each rise of bit 0 is one press.
INSTANTIATE_TEST_SUITE_P(LogitechH570e, HostSpeakerphoneMuteTest,
                         ::testing::Values(Speakerphone{"LogitechH570e",
                                                        "Logitech H570e Stereo",
                                                        "0x046D-LEG",
                                                        0x046D,
                                                        0x0A56,
                                                        {},
                                                        {{8, 0x01}},
                                                        {{8, 0x00}, {8, 0x01}}}),
                         caseName);
INSTANTIATE_TEST_SUITE_P(
    LogitechRally, HostSpeakerphoneMuteTest,
    ::testing::Values(Speakerphone{
        "LogitechRally", "Logi Rally Audio", "0x046D-LEG", 0x046D, 0x0885, {}, {{8, 0x10}}, {{8, 0x10}}}),
    caseName);

// Makers whose speakerphones mute with their button outside a call: pressed while the room is in no
// meeting, the room tells the controllers that the peripheral muted the microphone, and a controller
// that connects then finds it muted; a controller's level test of that microphone unmutes it first (a
// muted microphone's test would hear nothing), so the next controller finds it open. The maker whose
// mute works on the microphone's own input has the engine's microphone muted and opened again.
class HostSpeakerphoneIdleMuteTest : public SpeakerphoneFixture {
 protected:
  // The peripheral's mute of the microphone as a controller that pairs now finds it in its snapshot;
  // nullopt (with the log) when no snapshot came.
  std::optional<bool> snapshotOfANewController() {
    auto next = pairTouchController();
    if (!next) return std::nullopt;
    touch_ = std::move(next);
    heard_ = {};
    const auto init = heard_.waitFor(
        *touch_,
        [](const Envelope& e) {
          return e.messagetype() == pb::ViroDizazareMessage::PT_RESPONSE && e.ptresponse().has_initconnect();
        },
        30s);
    if (!init) {
      ADD_FAILURE() << "no snapshot: " << log();
      return std::nullopt;
    }
    return init->ptresponse().initconnect().ptinitinfos().peripheralinfo().ismicrophonemuted();
  }
  // The peripheral-status notification with the given mute.
  static std::function<bool(const Envelope&)> peripheralStatus(bool muted) {
    return [muted](const Envelope& e) {
      return e.messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION &&
             e.ptnotification().eventtype() == pb::PTRequestProto::PT_PERIPHERAL_STATUS &&
             e.ptnotification().peripheralstatus().info().ismicrophonemuted() == muted;
    };
  }
  // The engine's microphone input: "muted", "unmuted", or empty before either.
  std::string microphoneInput() {
    static const std::string kLine = "[SimEngine] microphone mic-usb input ";
    const std::string text = log();
    const size_t at = text.rfind(kLine);
    if (at == std::string::npos) return "";
    const size_t from = at + kLine.size();
    return text.substr(from, text.find('\n', from) - from);
  }
};

TEST_P(HostSpeakerphoneIdleMuteTest, ItsMuteButtonReachesTheControllerAndAMicrophoneTestUnmutesItFirst) {
  const Speakerphone& s = GetParam();
  const std::string path = scenario(s, 0, [&](Json::Value& root) { press(root, 20, s.mute); });
  ASSERT_NO_FATAL_FAILURE(startWithSpeakerphone(path, s));
  const auto peripheralMuted = heard_.waitFor(
      *touch_,
      [](const Envelope& e) {
        return e.messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION &&
               e.ptnotification().eventtype() == pb::PTRequestProto::PT_PERIPHERAL_STATUS &&
               e.ptnotification().peripheralstatus().info().ismicrophonemuted();
      },
      60s);
  ASSERT_TRUE(peripheralMuted) << log();
  ASSERT_EQ(log().find("[JMRoomControlHelper notifyOnConfReady]"), std::string::npos) << "in no meeting: " << log();
  if (s.mutesMicrophoneInput) {
    EXPECT_TRUE(waitUntil([&] { return microphoneInput() == "muted"; }, 20s)) << log();
  }
  EXPECT_EQ(snapshotOfANewController(), std::optional<bool>(true));

  // A controller's level test of the microphone.
  ASSERT_TRUE(touch_->send(microphoneRequest(pb::MediaDeviceSetting::START_TEST_DEVICE, "mic-usb")));
  const auto answer = heard_.waitFor(*touch_, answerOf(pb::PTRequestProto::PT_TEST_SPEAKER), 30s);
  ASSERT_TRUE(answer) << log();
  EXPECT_EQ(answer->ptresponse().testdeviceres().result(), 0);
  // The controller may hear before the room's log is written out.
  EXPECT_TRUE(waitUntil(
      [&] {
        return appearInOrder(log(), {"[JRMicRecordingTestHelper startTestMicrophone] Device is mute and meeting "
                                     "not in progress.",
                                     "JRAudioExtentionMgr::onMuteAudio(), mute = 0"});
      },
      20s))
      << log();
  if (s.mutesMicrophoneInput) {
    EXPECT_TRUE(waitUntil([&] { return microphoneInput() == "unmuted"; }, 20s)) << log();
  }
  EXPECT_EQ(snapshotOfANewController(), std::optional<bool>(false));
}

// The speakerphone muted by its button, a controller picks a microphone the room does not have (as a
// controller whose list is out of date does): the room refuses the choice, and the speakerphone, still
// the room's microphone, stays open and muted through the device report that follows; a controller
// that pairs then finds it muted, and none is told otherwise.
class HostSpeakerphoneRefusedChoiceTest : public HostSpeakerphoneIdleMuteTest {};

TEST_P(HostSpeakerphoneRefusedChoiceTest, ARefusedMicrophoneChoiceLeavesTheMutedSpeakerphoneAsItIs) {
  const Speakerphone& s = GetParam();
  const std::string path = scenario(s, 0, [&](Json::Value& root) { press(root, 20, s.mute); });
  ASSERT_NO_FATAL_FAILURE(startWithSpeakerphone(path, s));
  ASSERT_TRUE(heard_.waitFor(*touch_, peripheralStatus(true), 60s)) << log();
  if (s.mutesMicrophoneInput) {
    ASSERT_TRUE(waitUntil([&] { return microphoneInput() == "muted"; }, 20s)) << log();
  }
  const std::string named = std::string("[JRExtentionHelper updateDefaultMicName:] micName = ") + s.microphone;
  const int reports = count(named);

  heard_.from = heard_.heard.size();
  ASSERT_TRUE(
      touch_->send(microphoneRequest(pb::MediaDeviceSetting::SELECT_DEVICE, "mic-gone", "Boardroom Ceiling Array")));
  const auto answer = heard_.waitFor(*touch_, answerOf(pb::PTRequestProto::PT_SET_DEVICE), 30s);
  ASSERT_TRUE(answer) << log();
  EXPECT_EQ(answer->ptresponse().commonres().result(), 1);
  // The device report after the choice names the selected microphone again.
  ASSERT_TRUE(waitUntil([&] { return count(named) > reports; }, 20s)) << log();

  EXPECT_EQ(snapshotOfANewController(), std::optional<bool>(true)) << log();
  EXPECT_EQ(log().find("micName = Boardroom Ceiling Array"), std::string::npos) << log();
  if (s.mutesMicrophoneInput) {
    EXPECT_EQ(microphoneInput(), "muted") << log();
  }
}

// Outside a meeting a controller mutes and unmutes the room: the speakerphone shows it, and the
// controllers hear the peripheral's new state as they do after its own button.
class HostSpeakerphoneControllerMuteTest : public HostSpeakerphoneIdleMuteTest {};

TEST_P(HostSpeakerphoneControllerMuteTest, AControllersMuteOutsideAMeetingIsToldAsThePeripheralsState) {
  const Speakerphone& s = GetParam();
  ASSERT_NO_FATAL_FAILURE(startWithSpeakerphone(scenario(s, 0, [](Json::Value&) {}), s));
  // Taken into use, the speakerphone's state is told: the controller's requests come after that, so
  // that what is told then is theirs.
  ASSERT_TRUE(waitUntil(
      [&] {
        return appearInOrder(log(), {"[JRExtentionHelper onDeviceArrived]",
                                     "[JPPTNotifyMsgComposer composePeripheralStatusNotify], muted = 0"});
      },
      30s))
      << log();
  for (const bool muted : {true, false}) {
    SCOPED_TRACE(muted ? "mute" : "unmute");
    heard_.from = heard_.heard.size();
    Envelope request;
    request.set_messagetype(pb::ViroDizazareMessage::MEETING_REQUEST);
    request.mutable_meetingrequest()->set_meetingevent(pb::MeetingRequestProto::MT_UPDATE_MY_AUDIO);
    auto* status = request.mutable_meetingrequest()->mutable_updatemyaudio()->mutable_status();
    status->set_type(pb::MeetingAudioStatus::AUDIO_VOIP);
    status->set_state(muted ? pb::MeetingAudioStatus::AUDIO_MUTED : pb::MeetingAudioStatus::AUDIO_UNMUTED);
    ASSERT_TRUE(touch_->send(request));
    EXPECT_TRUE(heard_.waitFor(*touch_, peripheralStatus(muted), 30s)) << log();
    if (s.mutesMicrophoneInput) {
      EXPECT_TRUE(waitUntil([&] { return microphoneInput() == (muted ? "muted" : "unmuted"); }, 20s)) << log();
    }
  }
  ASSERT_EQ(log().find("[JMRoomControlHelper notifyOnConfReady]"), std::string::npos) << "in no meeting: " << log();
}

// Its own layout: the mute button's report (ID 2, code 0x02) mutes the microphone's input as well.
const Speakerphone kIdleRevolabs{.name = "Revolabs",
                                 .microphone = "Revolabs FLX UC 500",
                                 .pluginID = "0x2ABF",
                                 .vendorId = 0x2ABF,
                                 .productId = 0x0001,
                                 .call = {},
                                 .mute = {{2, 0x02}},
                                 .unmute = {},
                                 .stray = {},
                                 .restartWrite = nullptr,
                                 .mutesMicrophoneInput = true};
// The button sends 3 on press and 2 on release; the pair toggles in any call state.
const Speakerphone kIdleMercury{.name = "Mercury",
                                .microphone = "Crestron Mercury",
                                .pluginID = "0x14BE",
                                .vendorId = 0x14BE,
                                .productId = 0x0001,
                                .call = {},
                                .mute = {{8, 3}, {8, 2}},
                                .unmute = {}};
INSTANTIATE_TEST_SUITE_P(Revolabs, HostSpeakerphoneIdleMuteTest, ::testing::Values(kIdleRevolabs), caseName);
INSTANTIATE_TEST_SUITE_P(Mercury, HostSpeakerphoneIdleMuteTest, ::testing::Values(kIdleMercury), caseName);
INSTANTIATE_TEST_SUITE_P(Revolabs, HostSpeakerphoneRefusedChoiceTest, ::testing::Values(kIdleRevolabs), caseName);
INSTANTIATE_TEST_SUITE_P(Mercury, HostSpeakerphoneRefusedChoiceTest, ::testing::Values(kIdleMercury), caseName);
INSTANTIATE_TEST_SUITE_P(Revolabs, HostSpeakerphoneControllerMuteTest, ::testing::Values(kIdleRevolabs), caseName);
INSTANTIATE_TEST_SUITE_P(Mercury, HostSpeakerphoneControllerMuteTest, ::testing::Values(kIdleMercury), caseName);

}  // namespace speakerphone_makers_test

namespace speakerphone_makers_test {

// A room no controller has ever reached: the speakerphone is its microphone from the start, so the room
// drives it on its own device list, plugged in after the room started; the invitation rings on it (its
// ring light written) and its hook-off answers it.
class HostSpeakerphoneWithoutControllerTest : public SpeakerphoneFixture {};

TEST_P(HostSpeakerphoneWithoutControllerTest, ItRingsOnTheSpeakerphoneAndItsHookOffAnswers) {
  const Speakerphone& s = GetParam();
  const std::string path = scenario(s, 15, [&](Json::Value& root) { press(root, 21, s.call); });
  pid_ = start({"--scenario", path, "--run-seconds", scenarioSeconds(120)});
  ASSERT_GT(pid_, 0);
  ASSERT_TRUE(waitForLog("[ViroDizazare USB] device desk-speakerphone plugged in", 60s)) << log();
  // Ringing, the room shows it on the speakerphone: the call state handed to the library and the report
  // the speakerphone takes for it.
  ASSERT_TRUE(waitForLog("JRAudioExtentionMgr::setDeviceCallState(), state = 0", 60s)) << log();
  EXPECT_TRUE(waitUntil(
      [&] {
        return appearInOrder(log(), {std::string("JRAudioExtentionMgr::setTargetPluginID(), pluginID = ") + s.pluginID,
                                     "JRAudioExtentionMgr::setDeviceCallState(), state = 0",
                                     std::string("[ViroDizazare USB] device desk-speakerphone takes ") + s.ringWrite});
      },
      20s))
      << log();
  // Picked up on the speakerphone, the room joins the meeting.
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper notifyOnConfReady]", 60s)) << log();
  EXPECT_TRUE(inOrder({"[ViroDizazare USB] device desk-speakerphone sends a report",
                       "[JRExtentionHelper onCallAccepted]", "[JMRoomControlHelper notifyOnConfReady]"}))
      << log();
}

INSTANTIATE_TEST_SUITE_P(PlantronicsC310, HostSpeakerphoneWithoutControllerTest,
                         ::testing::Values(Speakerphone{"PlantronicsC310",
                                                        "Plantronics C310",
                                                        "0x047F-HID-0xC022",
                                                        0x047F,
                                                        0xC022,
                                                        {{8, 0x02}},
                                                        {},
                                                        {},
                                                        {},
                                                        nullptr,
                                                        // The ring light on.
                                                        "a report of 2 bytes: 18 01"}),
                         caseName);

}  // namespace speakerphone_makers_test
