/*
 * Forwards a usage event to the engine's usage log when an API pointer is set, and otherwise drops
 * the event silently.
 */
#include "room/usage/pt_api_usage_tracking_writer.h"

#include "engine/api/usage_log_api.h"

namespace room {

void PTAPIUsageTrackingWriter::sendUsageLog(const Kit::CString& location, const Kit::CString& event,
                                            const Kit::CString& subevent, const std::map<int32_t, Kit::CString>& tags) {
  if (!api_) return;
  api_->LogUsageTracking(location, event, subevent, tags);
}

}  // namespace room
