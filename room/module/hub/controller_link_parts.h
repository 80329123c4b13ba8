#pragma once

#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_control_util_helper.h"

// The controller link's parts that the assemblers and the hub answer from: its room data, its utility
// object and the device manager behind it. Each is null while the link (or the part) does not exist,
// so a caller asks once instead of walking the chain with a null check at every step.
//
//   if (JPRoomDeviceHelper* devices = room::hub::deviceManagerOf(context_.remoteControlHelper())) ...
namespace room::hub {

inline JPRoomDataHelper* roomDataOf(const JMRemoteControlHelper* link) {
  return link ? link->roomDataHelpler() : nullptr;
}

inline JPRemoteControlUtilHelper* utilityOf(const JMRemoteControlHelper* link) {
  return link ? link->utilHelper() : nullptr;
}

inline JPRoomDeviceHelper* deviceManagerOf(const JMRemoteControlHelper* link) {
  JPRemoteControlUtilHelper* utility = utilityOf(link);
  return utility ? utility->deviceHelper() : nullptr;
}

}  // namespace room::hub
