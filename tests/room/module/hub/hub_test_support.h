/*
 * Lets tests run the room module in process against made-up displays and read back which members
 * its event lists hold. Set-up puts process-wide test state in place, a shared media helper and a
 * set of screen frames, before a test starts the module. Tests then drive the room through the hub
 * taken from the loader, and tear-down undoes that state once the base fixture has finished.
 */
#pragma once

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
#include "room/module/hub/room_event_lists.h"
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

// The members registered in one of the hub's event lists, by name, in the event's order.
template <typename List>
std::vector<std::string> registeredMembers(const List& list) {
  std::vector<std::string> out;
  // Keeps repeats, so a member registered twice shows up twice; an empty list gives an empty
  // vector.
  for (JMRoomMember member : list.registered()) out.push_back(roomMemberName(member));
  return out;
}

// The room module in process with a chosen set of displays, built by the hub exactly as in
// production.
class HubFixture : public RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    JPPTMediaHelper::setSharedForTesting(&media_);
    // One display is the default for a test that starts the module without choosing its screens.
    useScreens(sideBySide(1));
  }
  void TearDown() override {
    // The base fixture goes first, so its tear-down still finds the media helper and the chosen
    // frames in place.
    RoomFixture::TearDown();
    JPPTMediaHelper::setSharedForTesting(nullptr);
    appkit::Screen::resetToDefault();
  }

  void useScreens(const std::vector<appkit::Rect>& frames) { appkit::Screen::setScreenFrames(frames); }
  static std::vector<appkit::Rect> sideBySide(int count) {
    std::vector<appkit::Rect> frames;
    // Frames touch without overlapping: a count of 2 gives x = 0 and x = 1920, both 1920 by 1080.
    // A count of 0 gives no frames.
    for (int i = 0; i < count; ++i) frames.push_back(appkit::Rect::make(1920.0 * i, 0, 1920, 1080));
    return frames;
  }

  // The pointer is dereferenced unchecked, so the loader must already hold a room control helper.
  JMRoomControlHelper& hub() { return *JPLoader::sharedInstance()->roomControlHelper(); }

  // The room on `screens` displays, every object as the hub builds it.
  void startOnScreens(int screens) {
    // Replaces the frames from set-up, and must precede the start so the module comes up on these
    // displays.
    useScreens(sideBySide(screens));
    startModule();
  }

  // Owned by the fixture but shared by address, so the shared pointer has to be cleared before the
  // fixture is destroyed.
  JPPTMediaHelper media_;
};

}  // namespace room::test
