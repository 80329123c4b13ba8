#pragma once

#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/api/engine_records.h"
#include "platform/appkit/screen.h"
#include "platform/foundation/user_defaults.h"
#include "room/controller/feature_list_helper.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/controller/room_data_helper.h"
#include "room/daemonlink/daemon_helper.h"
#include "room/devices/audio_gain_rules.h"
#include "room/devices/devices_host.h"
#include "room/devices/extention_helper.h"
#include "room/devices/hdmi_device_plugin_helper.h"
#include "room/devices/media_event_hub.h"
#include "room/devices/peripherals_host.h"
#include "room/devices/rooms_profiles_helper.h"
#include "room/meetings/calendar_util_helper.h"
#include "room/meetings/check_in_helper.h"
#include "room/meetings/meeting_auto_launcher.h"
#include "room/meetings/meeting_schedule.h"
#include "room/meetings/meeting_status_helper.h"
#include "room/meetings/meeting_waiting_helper.h"
#include "room/meetings/room_control_delegate.h"
#include "room/messaging/dova_im_data_mgr.h"
#include "room/messaging/im_ui_helper.h"
#include "room/module/hub/room_conference_events_host.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/hub/room_hub_receiver.h"
#include "room/module/loader.h"
#include "room/module/room_fixture.h"
#include "room/operations/operations_objects.h"
#include "room/screens/alerts/meeting_alert.h"
#include "room/screens/alerts/meeting_top_banner.h"
#include "room/screens/alerts/user_muted_alert.h"
#include "room/screens/controls/mouse_move_event_helper.h"
#include "room/screens/touch/idle_view.h"
#include "room/shell/transcode_launcher.h"
#include "room/signin/new_setup_helper.h"
#include "room/signin/rooms_login_button.h"
#include "room/telephony/h323_call_helper.h"
#include "room/telephony/pstn_call_out_helper.h"
#include "room/telephony/telephony_objects.h"
#include "support/fake_devices_host.h"
#include "support/fake_peripherals_host.h"

namespace room::test {

// What the hub passed to its slots, in order: one "slot operation[ arguments]" line per call.
class HubJournal {
 public:
  void add(std::string line) { calls_.push_back(std::move(line)); }
  const std::vector<std::string>& calls() const { return calls_; }
  void clear() { calls_.clear(); }

 private:
  std::vector<std::string> calls_;
};

// A recording probe that stands in one slot of the hub (JMRoomControlHelper::setEventTarget): it
// writes every operation the hub passes to that slot into the journal, whatever object the slot
// holds. Order tests read the journal, so building a subsystem does not change what they expect.
class SlotProbe : public JMRoomHubReceiver {
 public:
  SlotProbe(HubJournal& journal, std::string slot) : journal_(journal), slot_(std::move(slot)) {}

#define ROOM_TEST_PROBE_OPERATION(name, params, args) \
  void name params override { journal_.add(slot_ + " " #name + arguments args); }
  JMR_HUB_OPERATIONS(ROOM_TEST_PROBE_OPERATION)
  JMR_HUB_CALLBACK_OPERATIONS(ROOM_TEST_PROBE_OPERATION)
#undef ROOM_TEST_PROBE_OPERATION

 private:
  static std::string text(bool v) { return v ? "1" : "0"; }
  static std::string text(int32_t v) { return std::to_string(v); }
  static std::string text(uint32_t v) { return std::to_string(v); }
  static std::string text(int64_t v) { return std::to_string(v); }
  static std::string text(const std::string& v) { return v; }
  static std::string text(const std::optional<std::string>& v) { return v ? *v : "(none)"; }
  static std::string text(const std::vector<std::string>& v) {
    std::string out = "[";
    for (const auto& e : v) out += (out.size() > 1 ? "," : "") + e;
    return out + "]";
  }
  // Secrets show as such: a probe line never holds one.
  static std::string text(const Kit::CSensitiveString&) { return "<secret>"; }
  static std::string text(const std::optional<Kit::CSensitiveString>& v) { return v ? "<secret>" : "(none)"; }
  static std::string text(const platform::Value&) { return "<value>"; }
  static std::string text(const MX_webservice::ProfileAmendment_s&) { return "<amendment>"; }
  static std::string text(const MX_webservice::RemoteControlRequest_s& r) { return "<request " + r.requestId + ">"; }
  static std::string text(const MX_webservice::SipPhoneIntegration_s&) { return "<integration>"; }
  static std::string text(const MX_webservice::CloudPBX&) { return "<pbx>"; }
  static std::string text(const std::vector<MX_webservice::RoomProfileTemplate>& v) {
    return "<" + std::to_string(v.size()) + " templates>";
  }
  template <typename... Args>
  static std::string arguments(const Args&... args) {
    std::string out;
    ((out += " " + text(args)), ...);
    return out;
  }

  HubJournal& journal_;
  std::string slot_;
};

// The room module in process with a chosen set of displays, built by the hub exactly as in
// production; useProbes() puts a recording probe in every slot's place.
class HubFixture : public RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    JPPTMediaHelper::setSharedForTesting(&media_);
    useScreens(sideBySide(1));
  }
  void TearDown() override {
    RoomFixture::TearDown();
    JPPTMediaHelper::setSharedForTesting(nullptr);
    appkit::Screen::resetToDefault();
  }

  void useScreens(const std::vector<appkit::Rect>& frames) { appkit::Screen::setScreenFrames(frames); }
  static std::vector<appkit::Rect> sideBySide(int count) {
    std::vector<appkit::Rect> frames;
    for (int i = 0; i < count; ++i) frames.push_back(appkit::Rect::make(1920.0 * i, 0, 1920, 1080));
    return frames;
  }

  JMRoomControlHelper& hub() { return *JPLoader::sharedInstance()->roomControlHelper(); }

  // The room on `screens` displays, every object as the hub builds it.
  void startOnScreens(int screens) {
    useScreens(sideBySide(screens));
    startModule();
  }

  void useProbes() {
    for (size_t i = 0; i < kRoomSlotCount; ++i) {
      const auto slot = static_cast<JMRoomSlot>(i);
      probes_[i] = std::make_unique<SlotProbe>(journal_, roomSlotName(slot));
      hub().setEventTarget(slot, probes_[i].get());
    }
  }

  JPPTMediaHelper media_;
  HubJournal journal_;
  std::array<std::unique_ptr<SlotProbe>, kRoomSlotCount> probes_;
};

}  // namespace room::test
