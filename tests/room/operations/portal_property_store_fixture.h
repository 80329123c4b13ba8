#pragma once

// The portal's whole room with the host's property store installed, as the host installs it: the
// room keeps its default devices there. The store's file lies in the test's folder.

#include <optional>

#include "platform/commonkit/property_store.h"
#include "tests/room/operations/portal_whole_room_fixture.h"

namespace room::test {

class PortalPropertyStoreFixture : public PortalWholeRoomFixture {
 protected:
  void SetUp() override {
    PortalWholeRoomFixture::SetUp();
    props_.emplace(folder_ + "/props.json");
    Kit::SetDovaAppPropData(&*props_);
  }
  void TearDown() override {
    PortalWholeRoomFixture::TearDown();
    Kit::SetDovaAppPropData(nullptr);
    props_.reset();
  }

  std::optional<Kit::CDovaAppPropData> props_;
};

}  // namespace room::test
