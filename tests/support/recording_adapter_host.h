#pragma once

// The room as the engine adapters see it (JPPTAppHelperAdapterHost), with answers a test sets. By
// default it answers as a room without the objects behind them: no short name, no device record, no
// calendar. It records the sign-in requests and call-out outcomes the facade reports, as short texts.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/api/engine_records.h"
#include "engine/sim/scenario.h"
#include "room/core/adapters/pt_app_helper_adapter_host.h"

namespace room::test {

class RecordingAdapterHost : public JPPTAppHelperAdapterHost {
 public:
  RecordingAdapterHost() = default;
  // The calendars the account reaches are the scenario's, as it stands when the adapters ask.
  explicit RecordingAdapterHost(std::function<const engine::sim::Scenario&()> scenario)
      : scenario_(std::move(scenario)) {}

  std::vector<std::string> events;
  std::optional<std::string> shortName;
  // The name the device record carries; without one there is no device record.
  std::optional<std::string> inventoryName;
  // Whether the web's device record (media devices) exists.
  bool deviceObject = false;
  // The calendars, when no scenario answers for them.
  bool googleCalendar = false;
  bool outlookCalendar = false;

  void transpondLoginDovaRoomsWithToken(bool isGoogleToken, bool isAuto) override {
    events.push_back(std::string("token ") + (isGoogleToken ? "YES" : "NO") + " " + (isAuto ? "YES" : "NO"));
  }
  void transpondLoginDovaRooms(bool isGoogle) override {
    events.push_back(std::string("credentials ") + (isGoogle ? "YES" : "NO"));
  }
  std::optional<std::string> roomAbbreviatedName() const override { return shortName; }
  bool fillDeviceInfo(MX_webservice::JRDeviceInfo_s& info) const override {
    if (!inventoryName) return false;
    info.deviceName = *inventoryName;
    info.has_deviceName = true;
    return true;
  }
  bool fillWebDeviceInfos(MX_webservice::JRInfos& infos) const override {
    if (!deviceObject) return false;
    infos.has_devices = true;
    infos.has_micVolume = true;
    infos.micVolume = 0.75f;
    return true;
  }
  bool dovaHasGoogleCalendar() const override { return scenario_ ? scenario_().googleCalendar : googleCalendar; }
  bool dovaHasOutlookCalendar() const override { return scenario_ ? scenario_().outlookCalendar : outlookCalendar; }
  void onInviteCallOutStarted() override { events.push_back("call-out started"); }
  void onInviteCallOutFailed() override { events.push_back("call-out failed"); }
  bool isNormalVideoMeeting() const override { return false; }

 private:
  std::function<const engine::sim::Scenario&()> scenario_;
};

}  // namespace room::test
