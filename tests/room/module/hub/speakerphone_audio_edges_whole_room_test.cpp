// A person's speakerphone and the room's audio requests, in the whole room: the real hub on the
// simulated engine with the host's meeting window, the peripheral library on the scripted HID backend
// and a verified controller, on the manual clock. A controller's microphone test turns on a
// speakerphone muted by its own button (a test of a muted microphone would hear nothing), and a
// speakerphone chosen as the microphone during a muted meeting is told the meeting's mute.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_audio.h"
#include "engine/sim/sim_engine.h"
#include "host/meeting_model.h"
#include "platform/hid/hid_backend.h"
#include "platform/hid/scripted_hid_backend.h"
#include "room/devices/audio_extention_mgr.h"
#include "room/devices/extention_helper.h"
#include "room/devices/hid/jj_host_hid_imp.h"
#include "room/module/hub/controller_in_room_fixture.h"
#include "room/module/hub/speakerphone_fixture.h"
#include "tests/support/controller_requests.h"

namespace room::test::speakerphone_audio_edges {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

constexpr int64_t kWeekly = 81234567890;

class SpeakerphoneAudioEdgesTest : public SpeakerphoneFixture {
 protected:
  // A controller's device request for the microphone; the room's answer (its Result), once heard.
  std::optional<int> micSetting(pb::MediaDeviceSetting::OperationTypeEnum operation, const std::string& id,
                                const std::string& name = {}) {
    // A device test is answered as a test, everything else as a setting.
    const bool test = operation == pb::MediaDeviceSetting::START_TEST_DEVICE ||
                      operation == pb::MediaDeviceSetting::STOP_TEST_DEVICE;
    const PtEvent::PtEvent code = test ? PtEvent::PT_TEST_SPEAKER : PtEvent::PT_SET_DEVICE;
    forget();
    if (!controller_->send(ptRequest(PtEvent::PT_SET_DEVICE, [&](PtEvent& r) {
          pb::MediaDeviceSetting& setting = *r.mutable_setmedia()->mutable_setting();
          setting.set_devicetype(pb::MediaDeviceSetting::MICROPHONE);
          setting.set_operationtype(operation);
          setting.set_deviceid(id);
          if (!name.empty()) setting.set_devicename(name);
        }))) {
      return std::nullopt;
    }
    std::optional<int> result;
    advanceUntil(
        [&] {
          hear();
          for (const auto& e : heard_) {
            if (!e.has_ptresponse() || e.ptresponse().eventtype() != code) continue;
            result = code == PtEvent::PT_TEST_SPEAKER ? e.ptresponse().testdeviceres().result()
                                                      : e.ptresponse().commonres().result();
          }
          return result.has_value();
        },
        5s);
    return result;
  }

  // The room with a speakerphone and a ceiling array, the speakerphone chosen by the controller as
  // the microphone and plugged in; false (with a failure) when that did not happen.
  bool startWithSpeakerphone() {
    engine::sim::Scenario s = signedInWithMeeting(kWeekly);
    s.audio.microphones = {{"mic-ceiling", "Ceiling Array"}, {"mic-usb", "Crestron Mercury"}};
    touch_ = startWithController(s);
    if (!touch_ || micSetting(pb::MediaDeviceSetting::SELECT_DEVICE, "mic-usb", "Crestron Mercury") != 0) return false;
    return plugSpeakerphone();
  }
};

// The speakerphone's light for the mute state, as the room writes it.
const std::vector<uint8_t> kMutedLight{9, 1, 0};
const std::vector<uint8_t> kOpenLight{9, 0, 0};

// A person mutes the speakerphone with its button while the room is idle; a controller then starts a
// level test of that microphone: the room turns the speakerphone's mute off first (a muted
// microphone's test hears nothing), and the test runs.
TEST_F(SpeakerphoneAudioEdgesTest, AControllersMicrophoneTestTurnsOffTheSpeakerphonesOwnMute) {
  ASSERT_TRUE(startWithSpeakerphone());
  advance(1s);
  pressMute();
  ASSERT_TRUE(advanceUntil([&] { return !speakerphone_->outputReports().empty() &&
                                        speakerphone_->outputReports().back() == kMutedLight; }, 2s))
      << "the speakerphone shows itself muted";
  const size_t before = speakerphone_->outputReports().size();

  EXPECT_EQ(micSetting(pb::MediaDeviceSetting::START_TEST_DEVICE, "mic-usb"), std::optional<int>(0));
  EXPECT_TRUE(engine_.audio().micTestRunning());
  ASSERT_TRUE(advanceUntil([&] { return speakerphone_->outputReports().size() > before; }, 2s));
  EXPECT_EQ(speakerphone_->outputReports().back(), kOpenLight) << "the room unmutes the speakerphone";
  EXPECT_TRUE(log_.contains("[JRMicRecordingTestHelper startTestMicrophone] Device is mute and meeting not in progress."));

  // Stopped and started again with the speakerphone open: nothing more is written to it.
  EXPECT_EQ(micSetting(pb::MediaDeviceSetting::STOP_TEST_DEVICE, ""), std::optional<int>(0));
  const size_t open = speakerphone_->outputReports().size();
  EXPECT_EQ(micSetting(pb::MediaDeviceSetting::START_TEST_DEVICE, "mic-usb"), std::optional<int>(0));
  advance(1s);
  EXPECT_EQ(speakerphone_->outputReports().size(), open);
}

// The room in a meeting the controller has muted: the controller picks the ceiling array and then
// the speakerphone again as the microphone; the room tells the speakerphone the meeting's mute, so
// its light shows the meeting muted.
TEST_F(SpeakerphoneAudioEdgesTest, ASpeakerphoneChosenInAMutedMeetingShowsTheMeetingsMute) {
  ASSERT_TRUE(startWithSpeakerphone());
  const std::string number = std::to_string(kWeekly);
  ASSERT_EQ(askRoom(PtEvent::PT_JOIN_MEETING, [&](PtEvent& r) { r.mutable_joinmeeting()->set_meetingnumber(number); }),
            std::optional<int>(0));
  ASSERT_TRUE(advanceUntil([&] { return hear(), window_.meeting().running() && hub().isMeetingInProgress(); }, 30s));
  ASSERT_EQ(ask(MeetingEvent::MT_UPDATE_MY_AUDIO,
                [](MeetingEvent& r) {
                  r.mutable_updatemyaudio()->mutable_status()->set_state(pb::MeetingAudioStatus::AUDIO_MUTED);
                }),
            std::optional<int>(0));
  advance(2s);

  ASSERT_EQ(micSetting(pb::MediaDeviceSetting::SELECT_DEVICE, "mic-ceiling", "Ceiling Array"), std::optional<int>(0));
  advance(1s);
  const size_t before = speakerphone_->outputReports().size();
  log_.clear();
  ASSERT_EQ(micSetting(pb::MediaDeviceSetting::SELECT_DEVICE, "mic-usb", "Crestron Mercury"), std::optional<int>(0));
  ASSERT_TRUE(advanceUntil([&] { return speakerphone_->outputReports().size() > before; }, 2s));
  EXPECT_EQ(speakerphone_->outputReports().back(), kMutedLight);
  EXPECT_TRUE(log_.contains("[JRExtentionHelper syncMeetingAudioStatus2Device] muted = 1"));
}

}  // namespace
}  // namespace room::test::speakerphone_audio_edges
