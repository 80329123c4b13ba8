#pragma once

// A test controller on the listener of a whole room that runs as it does in a room (the room's own
// port and token, not ControllerLinkFixture's): connected, verified with the room's token and past
// its init-connect with every feature. Null, with a failure naming the step, when a step failed.
//
//   auto controller = connectVerifiedController(hub(), engine_.scenario());
//   ASSERT_TRUE(controller);

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "engine/sim/scenario.h"
#include "jovobox_control.pb.h"
#include "platform/foundation/main_queue.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/module/hub/room_control_helper.h"
#include "tests/support/controller_test_client.h"

namespace room::test {

// A test controller connected to the room's listener that has sent its verify request with `token`
// (a touch controller's); null, with a failure naming the step, when it could not.
inline std::unique_ptr<ControllerTestClient> connectToRoomListener(JMRoomControlHelper& hub, const std::string& token) {
  JMRemoteListener* listener = hub.remoteControlHelper()->jpListener();
  if (!listener || !listener->isListening()) {
    ADD_FAILURE() << "the room does not listen for controllers";
    return nullptr;
  }
  auto client = std::make_unique<ControllerTestClient>();
  if (!client->connect(listener->listeningPort()) || !client->sendVerify(token, 1)) {
    ADD_FAILURE() << "the controller could not connect";
    return nullptr;
  }
  return client;
}

inline std::unique_ptr<ControllerTestClient> connectVerifiedController(JMRoomControlHelper& hub,
                                                                       const engine::sim::Scenario& scenario) {
  auto client = connectToRoomListener(hub, scenario.roomToken);
  if (!client) return nullptr;
  std::optional<ControllerTestClient::Envelope> answer;
  platform::mainQueue().runUntil([&] { return (answer = client->tryReceive()).has_value() || !client->poll(); },
                                 std::chrono::seconds(5));
  if (!answer || answer->ptresponse().commonres().result() != 0 ||
      !client->sendInitConnect(ControllerTestClient::fullFeatureList())) {
    ADD_FAILURE() << "the room did not verify the controller";
    return nullptr;
  }
  return client;
}

}  // namespace room::test
