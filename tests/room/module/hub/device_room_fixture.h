#pragma once

// Pieces for whole-room tests of the room's devices: a scenario's device event, and the host's
// property store, where the engine keeps the device the room selected last as its default and the
// room keeps its devices' settings, installed around the room.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_engine.h"
#include "jovobox_control.pb.h"
#include "platform/commonkit/property_store.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/module/whole_room_fixture.h"
#include "tests/support/controller_test_client.h"
#include "tests/support/temp_folder.h"

namespace room::test {

// A device coming, going or changing at `atMs` after the engine starts.
inline engine::sim::ScenarioEvent deviceEvent(int64_t atMs, const char* type, const char* id, const char* name = "") {
  engine::sim::ScenarioEvent e;
  e.atMs = atMs;
  e.type = type;
  e.deviceId = id;
  e.deviceName = name;
  return e;
}

// The room fixture `Room` with the host's property store in a temporary folder named after `tag`, and
// what device tests look at and do: the room's warnings, the portal's health alerts, a controller's pick.
template <class Room = WholeRoomFixture>
class DeviceRoomFixture : public Room {
 protected:
  explicit DeviceRoomFixture(const char* tag) : folder_(tag), props_(folder_.path("properties.json")) {}

  void SetUp() override {
    Room::SetUp();
    Kit::SetDovaAppPropData(&props_);
  }
  void TearDown() override {
    Room::TearDown();
    Kit::SetDovaAppPropData(nullptr);
  }

  // Whether the room holds a warning of (device, event).
  bool hasWarning(int32_t device, int64_t event) {
    JRRoomWarningsHelper* warnings = this->hub().roomWarningsHelper();
    if (!warnings) return false;
    const auto& list = warnings->warningList();
    return std::any_of(list.begin(), list.end(),
                       [&](const auto& i) { return i->device == device && i->event == event; });
  }
  // The value of the last health alert with that key from the `from`-th alert on; nullopt when none.
  std::optional<int32_t> lastAlertValue(int32_t key, size_t from) const {
    const auto& alerts = this->engine_.record().alerts;
    std::optional<int32_t> value;
    for (size_t i = from; i < alerts.size(); ++i) {
      if (alerts[i].key == key) value = alerts[i].intValue;
    }
    return value;
  }
  // Every value the portal heard for `key` from the `from`-th health alert on.
  std::vector<int32_t> alertValues(int32_t key, size_t from) const {
    const auto& alerts = this->engine_.record().alerts;
    std::vector<int32_t> values;
    for (size_t i = from; i < alerts.size(); ++i) {
      if (alerts[i].key == key) values.push_back(alerts[i].intValue);
    }
    return values;
  }
  // A controller on loopback picks the device of that type (the controller's device type), as a
  // person does; the room keeps it as its default.
  std::unique_ptr<ControllerTestClient> pickDevice(int32_t type, const std::string& id) {
    namespace pb = us::dova::virodizazare;
    JMRemoteListener* listener = this->hub().remoteControlHelper()->jpListener();
    EXPECT_TRUE(listener && listener->isListening());
    if (!listener) return nullptr;
    auto client = std::make_unique<ControllerTestClient>();
    EXPECT_TRUE(client->connect(listener->listeningPort()));
    EXPECT_TRUE(client->sendVerify(this->engine_.scenario().roomToken, 1));
    EXPECT_TRUE(client->sendInitConnect(ControllerTestClient::fullFeatureList()));
    ControllerTestClient::Envelope request;
    request.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
    request.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_SET_DEVICE);
    pb::MediaDeviceSetting& setting = *request.mutable_ptrequest()->mutable_setmedia()->mutable_setting();
    setting.set_devicetype(static_cast<pb::MediaDeviceSetting::DeviceTypeEnum>(type));
    setting.set_operationtype(pb::MediaDeviceSetting::SELECT_DEVICE);
    setting.set_deviceid(id);
    EXPECT_TRUE(client->send(request));
    this->advance(std::chrono::seconds(3));
    return client;
  }

  TempFolder folder_;
  Kit::CDovaAppPropData props_;
};

}  // namespace room::test
