// A person's speakerphone and the room's audio requests, in the whole room: the real hub on the
// simulated engine with the host's meeting window, the peripheral library on the scripted HID backend
// and a verified controller, on the manual clock. A controller's microphone test turns on a
// speakerphone muted by its own button (a test of a muted microphone would hear nothing), a
// controller's mute of a speakerphone already muted is not told again, and a speakerphone chosen as
// the microphone during a muted meeting is told the meeting's mute.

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
#include "room/devices/hid/device_control.h"
#include "room/devices/hid/jj_host_hid_imp.h"
#include "room/module/hub/controller_in_room_fixture.h"
#include "room/module/hub/speakerphone_fixture.h"
#include "tests/support/controller_requests.h"
#include "tests/support/real_time_wait.h"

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

// The room idle, the speakerphone muted by its button: the controllers hear it muted once. A
// controller's mute then changes nothing and is not told again; its unmute is told once, a second
// unmute not, a mute again once and a second mute not. Each step is heard out past the composer's
// pause before the next.
TEST_F(SpeakerphoneAudioEdgesTest, AControllersMuteThatChangesNothingIsNotToldAgain) {
  ASSERT_TRUE(startWithSpeakerphone());
  advance(1s);
  // The peripheral's states the controller heard since it last forgot.
  const auto told = [&] {
    std::vector<bool> muted;
    for (const auto& n : ptNotificationsOf(PtEvent::PT_PERIPHERAL_STATUS)) {
      muted.push_back(n.peripheralstatus().info().ismicrophonemuted());
    }
    return muted;
  };
  forget();
  pressMute();
  ASSERT_TRUE(advanceUntil([&] { return told() == std::vector<bool>{true}; }, 2s)) << ::testing::PrintToString(told());
  JJ::CJJHostHidImp* library = peripheralLibrary();
  ASSERT_NE(library, nullptr);
  const auto control = [&] { return dynamic_cast<JJ::CDeviceHidControl*>(library->Control()); };
  ASSERT_TRUE(advanceUntil([&] { return !speakerphone_->outputReports().empty() &&
                                        speakerphone_->outputReports().back() == kMutedLight; }, 2s));

  struct Step {
    const char* what;
    bool mute;
    std::vector<bool> heard;
  };
  for (const Step& step : {Step{"mute the muted", true, {}}, Step{"unmute", false, {false}},
                           Step{"unmute the open", false, {}}, Step{"mute", true, {true}},
                           Step{"mute the muted again", true, {}}}) {
    SCOPED_TRACE(step.what);
    ASSERT_EQ(ask(MeetingEvent::MT_UPDATE_MY_AUDIO,
                  [&](MeetingEvent& r) {
                    auto* status = r.mutable_updatemyaudio()->mutable_status();
                    status->set_type(pb::MeetingAudioStatus::AUDIO_VOIP);
                    status->set_state(step.mute ? pb::MeetingAudioStatus::AUDIO_MUTED
                                                : pb::MeetingAudioStatus::AUDIO_UNMUTED);
                  }),
              std::optional<int>(0));
    advance(1s);
    EXPECT_EQ(told(), step.heard);
    ASSERT_TRUE(control() && control()->WaitForWriterIdle());
    EXPECT_EQ(speakerphone_->outputReports().back(), step.mute ? kMutedLight : kOpenLight);
  }
  EXPECT_FALSE(hub().isMeetingInProgress());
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

// A telephony-page speakerphone whose mute light shares its report with the off-hook light (the Jabra
// SPEAK 510) is pulled out during a meeting the controller muted, and plugged back in: the room tells
// it the call and then the meeting's mute, and the speakerphone's lights end as the room told them,
// muted, so a press of its button unmutes the room that it shows muted.
TEST_F(SpeakerphoneAudioEdgesTest, ASpeakerphonePluggedBackInDuringAMutedMeetingShowsItselfMuted) {
  const std::vector<uint8_t> mutedInCall{3, 5, 0};
  engine::sim::Scenario s = signedInWithMeeting(kWeekly);
  s.audio.microphones = {{"mic-ceiling", "Ceiling Array"}, {"mic-usb", "Jabra SPEAK 510"}};
  touch_ = startWithController(s);
  ASSERT_TRUE(touch_);
  ASSERT_EQ(micSetting(pb::MediaDeviceSetting::SELECT_DEVICE, "mic-usb", "Jabra SPEAK 510"), std::optional<int>(0));
  ASSERT_TRUE(plugSpeakerphone(0x0B0E, 0x0420));
  const std::string number = std::to_string(kWeekly);
  ASSERT_EQ(askRoom(PtEvent::PT_JOIN_MEETING, [&](PtEvent& r) { r.mutable_joinmeeting()->set_meetingnumber(number); }),
            std::optional<int>(0));
  ASSERT_TRUE(advanceUntil([&] { return hear(), window_.meeting().running() && hub().isMeetingInProgress(); }, 30s));
  ASSERT_EQ(ask(MeetingEvent::MT_UPDATE_MY_AUDIO,
                [](MeetingEvent& r) {
                  r.mutable_updatemyaudio()->mutable_status()->set_state(pb::MeetingAudioStatus::AUDIO_MUTED);
                }),
            std::optional<int>(0));
  JJ::CJJHostHidImp* library = peripheralLibrary();
  ASSERT_NE(library, nullptr);
  const auto control = [&] { return dynamic_cast<JJ::CDeviceHidControl*>(library->Control()); };
  // The room tells the speakerphone the meeting's mute; its writer thread shows it in real time.
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("JRAudioExtentionMgr::onMuteAudio(), mute = 1"); }, 5s));
  ASSERT_TRUE(control() && control()->WaitForWriterIdle());
  ASSERT_TRUE(control()->IsMuted());
  ASSERT_EQ(speakerphone_->outputReports().back(), mutedInCall)
      << ::testing::PrintToString(speakerphone_->outputReports());

  // The control's reader thread finds the device gone and tells the main queue.
  hid_.unplug(speakerphone_);
  ASSERT_TRUE(waitPumpingMainQueue([&] { return !library->IsActive(); }, 5s));
  ASSERT_TRUE(plugSpeakerphoneAgain());
  ASSERT_TRUE(control() && control()->WaitForWriterIdle());
  ASSERT_FALSE(speakerphone_->outputReports().empty());
  EXPECT_EQ(speakerphone_->outputReports().back(), mutedInCall)
      << ::testing::PrintToString(speakerphone_->outputReports());
  EXPECT_TRUE(control()->IsMuted());
}

}  // namespace
}  // namespace room::test::speakerphone_audio_edges
