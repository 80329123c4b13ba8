#pragma once

#include "room/usage/usage_tracking_api.h"

class IMXPTAppUsageLog;

namespace room {

// The writer that hands each event to the usage log of the engine's room-application API. It does
// not own the API; with a null API it sends nothing.
class PTAPIUsageTrackingWriter : public IUsageTrackingWriter {
 public:
  explicit PTAPIUsageTrackingWriter(IMXPTAppUsageLog* api) : api_(api) {}
  ~PTAPIUsageTrackingWriter() override { api_ = nullptr; }
  PTAPIUsageTrackingWriter(const PTAPIUsageTrackingWriter&) = delete;
  PTAPIUsageTrackingWriter& operator=(const PTAPIUsageTrackingWriter&) = delete;

  // Calls the engine's usage-log operation once with the four arguments as received; its answer is
  // not looked at.
  void sendUsageLog(const Kit::CString& location, const Kit::CString& event, const Kit::CString& subevent,
                    const std::map<int32_t, Kit::CString>& tags) override;

 private:
  IMXPTAppUsageLog* api_;
};

}  // namespace room
