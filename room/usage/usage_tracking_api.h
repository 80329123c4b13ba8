#pragma once

// The usage-event sender and the seam it delivers through.
//
// IUsageTrackingAPI is what a caller that composes its own events uses (the controller link relays
// the usage reports of controllers, the system-information reporting sends its own events); it gets
// the sender from JRUsageTrackingHelper::getUsageTrackingAPI(), which answers null while usage
// tracking is off. Every other feature logs through the facade JRUsageTrackingHelper, which picks
// the location, source and meeting id for it.
//
//   if (auto* api = JRUsageTrackingHelper::sharedInstance()->getUsageTrackingAPI()) {
//     DovaLogTagMap tags{{MX_webservice::DovaLogTag_ip_address, address}};
//     api->sendEvent(JRLogLoc_JRInfo, JRLogEvent_JRInfo, JRLogSub_Empty79, tags, JRLogSource_None);
//   }
//
// A send never fails in a way the caller sees: an event that cannot go anywhere is dropped. Each
// send is handed on at once; nothing is queued, batched or retried. Main thread only.

#include <cstdint>
#include <map>

#include "platform/commonkit/cstring.h"
#include "room/usage/usage_log_types.h"

namespace room {

class IUsageTrackingAPI {
 public:
  // An event by table indices, without tags.
  virtual void sendEvent(DovaRoomsLogLocation location, DovaRoomsLogEvent event, DovaRoomsLogSubevent subevent,
                         DovaRoomsLogActionSource source) = 0;
  // An event by table indices with tags; the map is only read.
  virtual void sendEvent(DovaRoomsLogLocation location, DovaRoomsLogEvent event, DovaRoomsLogSubevent subevent,
                         const DovaLogTagMap& tags, DovaRoomsLogActionSource source) = 0;
  // An event whose event and sub-event texts the caller supplies, used as they are; the location is
  // still looked up in its table.
  virtual void sendEvent(DovaRoomsLogLocation location, const Kit::CString& event, const Kit::CString& subevent,
                         DovaRoomsLogActionSource source) = 0;
  virtual void sendEvent(DovaRoomsLogLocation location, const Kit::CString& event, const Kit::CString& subevent,
                         const DovaLogTagMap& tags, DovaRoomsLogActionSource source) = 0;
  virtual ~IUsageTrackingAPI() = default;
};

// Where the sender hands a finished event: three texts and the tags by number.
class IUsageTrackingWriter {
 public:
  virtual void sendUsageLog(const Kit::CString& location, const Kit::CString& event, const Kit::CString& subevent,
                            const std::map<int32_t, Kit::CString>& tags) = 0;
  virtual ~IUsageTrackingWriter() = default;
};

}  // namespace room
