#pragma once

// Pieces for whole-room tests of the room's devices: a scenario's device event, and the host's
// property store, where the engine keeps the device the room selected last as its default and the
// room keeps its devices' settings, installed around the room.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/sim/scenario.h"
#include "platform/commonkit/property_store.h"
#include "room/module/whole_room_fixture.h"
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

// The room fixture `Room` with the host's property store in a temporary folder named after `tag`.
template <class Room = WholeRoomFixture>
class WithPropertyStore : public Room {
 protected:
  explicit WithPropertyStore(const char* tag) : folder_(tag), props_(folder_.path("properties.json")) {}

  void SetUp() override {
    Room::SetUp();
    Kit::SetDovaAppPropData(&props_);
  }
  void TearDown() override {
    Room::TearDown();
    Kit::SetDovaAppPropData(nullptr);
  }

  TempFolder folder_;
  Kit::CDovaAppPropData props_;
};

}  // namespace room::test
