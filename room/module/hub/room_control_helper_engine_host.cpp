// What the engine adapters and the utility object ask of the room, answered by the hub's objects:
// usage events of a sign-in, the room's name and inventory, the media-device report, a phone
// call-out the engine took, and the start of a local presentation.
#include <cstdlib>

#include "engine/api/engine_records.h"
#include "platform/appkit/screen.h"
#include "platform/foundation/files.h"
#include "platform/system/path_resolver.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/controller/room_data_helper.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/devices/room_device_helper.h"
#include "room/meetings/meeting_auto_launcher.h"
#include "room/meetings/meeting_status_helper.h"
#include "room/module/hub/controller_link_parts.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/hub/room_usage_host.h"
#include "room/operations/operations_objects.h"
#include "room/usage/usage_event_center.h"

bool JMRoomControlHelper::startLocalPresentationMeeting(const JPMeetingItemAdapter& item) {
  JRMeetingStatusHelper* status = meetingStatusHelper();
  return status && status->startLocalPresentationMeeting(&item);
}

void JMRoomControlHelper::transpondLoginDovaRoomsWithToken(bool isGoogleToken, bool isAuto) {
  if (room::JRUsageEventCenter* usage = boundUsageEventCenter()) {
    usage->transpondLoginDovaRoomsWithToken(isGoogleToken, isAuto);
  }
}

void JMRoomControlHelper::transpondLoginDovaRooms(bool isGoogle) {
  if (room::JRUsageEventCenter* usage = boundUsageEventCenter()) usage->transpondLoginDovaRooms(isGoogle);
}

std::optional<std::string> JMRoomControlHelper::roomAbbreviatedName() const {
  JPRoomDataHelper* data = room::hub::roomDataOf(remoteControlHelper());
  return data ? data->getRoomAbbreviatedName() : std::nullopt;
}

std::optional<std::string> JMRoomControlHelper::roomAccountURL() const {
  JPRoomDataHelper* data = room::hub::roomDataOf(remoteControlHelper());
  return data ? std::optional<std::string>(data->getJRAccountURL()) : std::nullopt;
}

namespace {

// What the inventory takes from the room rather than from the computer.
JRInventoryIdentity inventoryIdentity(JMRemoteControlHelper* link) {
  JRInventoryIdentity identity;
  if (JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance()) {
    identity.deviceID = facade->getJRDeviceId();
  }
  if (JPRoomDataHelper* data = room::hub::roomDataOf(link)) {
    identity.appVersion = data->roomVersionNumber().value_or("");
    identity.appDisplayVersion = data->getRoomDisplayVersion().value_or("");
  }
  // The disk reported is the one holding the user's documents folder.
  identity.documentsFolder = platform::documentsFileSystemFolder();
  // The window system's rectangle notation: {{x, y}, {width, height}}.
  auto whole = [](double v) { return std::to_string(static_cast<int64_t>(v)); };
  for (const appkit::Screen& screen : appkit::Screen::screens()) {
    const appkit::Rect& f = screen.frame();
    identity.displayFrames.push_back("{{" + whole(f.x()) + ", " + whole(f.y()) + "}, {" + whole(f.width()) + ", " +
                                     whole(f.height()) + "}}");
  }
  return identity;
}

// The inventory reads the machine the room runs on, as the system-information report does: a trial
// room's root moves the room's files, not the machine.
JRSystemInventory machineInventory() { return JRSystemInventory(platform::sys::PathResolver::shared().machineRoot()); }

}  // namespace

bool JMRoomControlHelper::fillDeviceInfo(MX_webservice::JRDeviceInfo_s& info) const {
  const JRMyDeviceInfo inventory(machineInventory(), inventoryIdentity(remoteControlHelper()));
  return inventory.getJRDeviceInfo(&info);
}

std::string JMRoomControlHelper::deviceInventoryDescription() const {
  return JRMyDeviceInfo(machineInventory(), inventoryIdentity(remoteControlHelper())).description();
}

bool JMRoomControlHelper::fillWebDeviceInfos(MX_webservice::JRInfos& infos) const {
  JPRoomDeviceHelper* devices = room::hub::deviceManagerOf(remoteControlHelper());
  return devices && devices->updateWebDeviceInfos(&infos);
}

void JMRoomControlHelper::onInviteCallOutStarted() {
  if (JRMeetingAutoLauncher* launcher = meetingAutoLauncher()) launcher->notifyStart3rdPartyCallByController();
}
