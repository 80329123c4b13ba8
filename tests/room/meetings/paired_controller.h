#pragma once

// A touch controller paired with the whole room of a meetings test: on loopback, verified with the
// scenario's room token (encrypting as the scenario's room does) and initialised, leaving the automatic
// start and end of meetings to the room.

#include <chrono>
#include <memory>
#include <optional>

#include "engine/sim/scenario.h"
#include "jovobox_control.pb.h"
#include "platform/foundation/main_queue.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/module/hub/room_control_helper.h"
#include "tests/support/controller_test_client.h"

namespace room::test {

// Null when the room does not listen or did not verify the controller.
inline std::unique_ptr<ControllerTestClient> pairedMeetingsController(JMRoomControlHelper& hub,
                                                                      const engine::sim::Scenario& scenario) {
  using namespace std::chrono_literals;
  JMRemoteListener* listener = hub.remoteControlHelper()->jpListener();
  if (!listener || !listener->isListening()) return nullptr;
  auto client = std::make_unique<ControllerTestClient>();
  if (!client->connect(listener->listeningPort())) return nullptr;
  if (scenario.encryptionEnabled) client->useEncryption(scenario.encryptionKey, scenario.encryptionIV);
  if (!client->sendVerify(scenario.roomToken, 1)) return nullptr;
  std::optional<ControllerTestClient::Envelope> answer;
  platform::mainQueue().runUntil([&] { return (answer = client->tryReceive()).has_value() || !client->poll(); }, 5s);
  if (!answer || answer->ptresponse().eventtype() != us::dova::virodizazare::PTRequestProto::PT_VERIFY_CONNECT ||
      answer->ptresponse().commonres().result() != 0) {
    return nullptr;
  }
  auto features = ControllerTestClient::fullFeatureList();
  features.set_supportsautostartendmeeting(false);
  if (!client->sendInitConnect(features)) return nullptr;
  return client;
}

}  // namespace room::test
