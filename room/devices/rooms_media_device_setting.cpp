#include "room/devices/rooms_media_device_setting.h"

namespace room {

bool JRRoomsMediaDeviceSetting::isEqualToItem(const JRRoomsMediaDeviceSetting* other) const {
  // Comparing absent texts is a message to nil: it never answers YES.
  if (!other || !deviceId || !other->deviceId || !deviceName || !other->deviceName) return false;
  return *deviceId == *other->deviceId && *deviceName == *other->deviceName && deviceType == other->deviceType;
}

bool JRRoomsMediaDeviceSetting::isValid() const {
  return deviceId && !deviceId->empty() && deviceName && !deviceName->empty();
}

}  // namespace room
