#pragma once

// The device objects under test against the simulated engine's room of two microphones, two
// speakers and two cameras (one a capture card), on the manual clock, with the settings stores and
// the host's property store in a private folder and a recording host.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_audio.h"
#include "engine/sim/sim_engine.h"
#include "platform/commonkit/property_store.h"
#include "platform/foundation/user_defaults.h"
#include "room/devices/room_device_helper.h"
#include "support/device_scenario.h"
#include "support/fake_devices_host.h"
#include "support/manual_time.h"
#include "support/temp_folder.h"

namespace room::test {

using namespace std::chrono_literals;

class DevicesTest : public ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    Kit::SetDovaAppPropData(&props_);
    load(kTwoOfEachDeviceScenario);
    devices_ = std::make_unique<room::JPRoomDeviceHelper>(host_, defaults_);
  }
  void TearDown() override {
    devices_.reset();
    Kit::SetDovaAppPropData(nullptr);
    ManualTimeTest::TearDown();
  }
  void load(const std::string& json) {
    engine::sim::Scenario s;
    std::string error;
    ASSERT_TRUE(engine::sim::parseScenario(json, s, &error)) << error;
    engine_.loadScenario(s);
  }
  // The host keeps the room's default device of a type.
  void storeDefault(const char* idKey, const std::string& id, const char* nameKey, const std::string& name) {
    props_.WriteString(idKey, id, "DovaChat", 0);
    props_.WriteString(nameKey, name, "DovaChat", 0);
  }
  // Time passes as the room runs: the engine's idle processing every 100 ms.
  void run(platform::Duration d) {
    for (platform::Duration t{}; t < d; t += 100ms) {
      advance(100ms);
      engine_.IdleProcess();
    }
  }
  engine::sim::SimAudio& simAudio() { return engine_.audio(); }

  TempFolder folder_{"devices"};
  platform::UserDefaults defaults_{folder_.path("defaults.json")};
  Kit::CDovaAppPropData props_{folder_.path("properties.json")};
  engine::sim::SimEngine engine_;
  FakeDevicesHost host_{&engine_};
  std::unique_ptr<room::JPRoomDeviceHelper> devices_;
};

}  // namespace room::test
