#pragma once

// A JRSystemInfoHost whose answers are plain fields, for the system-information object's tests.
// Usage events go to the real sender (CUsageTrackingLogMgr) over a simulated engine usage log, so a
// test reads exactly what the engine would receive; usageOn = false stands for usage tracking off.

#include <map>
#include <string>
#include <vector>

#include "engine/sim/sim_usage_log.h"
#include "room/daemonlink/system_info_host.h"
#include "room/usage/pt_api_usage_tracking_writer.h"
#include "room/usage/usage_tracking_log_mgr.h"

namespace room::test {

class FakeSystemInfoHost : public JRSystemInfoHost {
 public:
  room::IUsageTrackingAPI* usageTrackingAPI() override { return usageOn ? &sender_ : nullptr; }
  bool isSystemAutoRestartEnabled() override { return autoRestart; }
  bool isOSAutoLoginEnabled() override { return autoLogin; }
  bool isConnecionVerified() override { return daemonVerified; }
  bool isCurrentAdminUser() override { return admin; }
  std::string loginUserName() override { return userName; }
  bool mediaDevices(JRMediaDeviceKind kind, std::vector<MediaDevice>& out) override {
    if (!engineHasConfApi) return false;
    out = devices[kind];
    return true;
  }
  std::vector<JRScreenDescription> screens() override { return screenList; }

  const std::deque<engine::sim::SimUsageEvent>& events() const { return usageLog.events(); }

  bool usageOn = true;
  bool autoRestart = false;
  bool autoLogin = false;
  bool daemonVerified = false;
  bool admin = false;
  std::string userName = "rooms";
  bool engineHasConfApi = true;
  std::map<JRMediaDeviceKind, std::vector<MediaDevice>> devices;
  std::vector<JRScreenDescription> screenList{{1920, 1080, 1}};
  engine::sim::SimUsageLog usageLog;

 private:
  room::PTAPIUsageTrackingWriter writer_{&usageLog};
  room::CUsageTrackingLogMgr sender_{&writer_};
};

}  // namespace room::test
