#pragma once

// The whole room with a verified controller on loopback for the controller's audio requests (device
// settings, microphone tests, the audio checkup): the real hub on the simulated engine with the host's
// meeting window, on the manual clock. Each test reads what the controller hears its own way.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_messenger.h"
#include "jovobox_control.pb.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/main_queue.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/module/whole_room_fixture.h"
#include "tests/room/controller/room_listener_controller.h"
#include "tests/support/controller_test_client.h"

namespace room::test {

// How the room is started: what signing in waits for, and whether the controller waits for the
// room's answer to its verification before it says which features it has.
struct ControllerAudioStart {
  bool messengerConnected = true;
  platform::Duration signInWithin = std::chrono::seconds(30);
  bool awaitVerifyAnswer = false;
};

class ControllerAudioFixture : public WholeRoomFixture {
 protected:
  // The room signed in and a verified controller that has said which features it has; null (with a
  // failure) when that did not happen.
  std::unique_ptr<ControllerTestClient> startWithController(engine::sim::Scenario s, ControllerAudioStart how = {}) {
    engine_.loadScenario(std::move(s));
    startRoom();
    if (!advanceUntil(
            [&] { return hub().isRoomLoggedOn() && (!how.messengerConnected || engine_.messenger().connected()); },
            how.signInWithin)) {
      ADD_FAILURE() << "the room did not sign in";
      return nullptr;
    }
    auto client = connectToRoomListener(hub(), engine_.scenario().roomToken);
    if (!client) return nullptr;
    if (how.awaitVerifyAnswer) {
      std::optional<ControllerTestClient::Envelope> answer;
      platform::mainQueue().runUntil([&] { return (answer = client->tryReceive()).has_value() || !client->poll(); },
                                     std::chrono::seconds(5));
      if (!answer || answer->ptresponse().commonres().result() != 0) {
        ADD_FAILURE() << "the room did not verify the controller";
        return nullptr;
      }
    }
    if (!client->sendInitConnect(ControllerTestClient::fullFeatureList())) {
      ADD_FAILURE() << (how.awaitVerifyAnswer ? "the room did not verify the controller"
                                              : "the controller could not connect");
      return nullptr;
    }
    controller_ = client.get();
    return client;
  }

  // A controller's device-setting request for the microphone (the id and name only when given).
  bool sendMicSetting(us::dova::virodizazare::MediaDeviceSetting::OperationTypeEnum operation, const std::string& id,
                      const std::string& name = {}) {
    namespace pb = us::dova::virodizazare;
    ControllerTestClient::Envelope request;
    request.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
    request.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_SET_DEVICE);
    pb::MediaDeviceSetting& setting = *request.mutable_ptrequest()->mutable_setmedia()->mutable_setting();
    setting.set_devicetype(pb::MediaDeviceSetting::MICROPHONE);
    setting.set_operationtype(operation);
    if (!id.empty()) setting.set_deviceid(id);
    if (!name.empty()) setting.set_devicename(name);
    return controller_->send(request);
  }

  // A controller's audio checkup command.
  bool sendCheckup(us::dova::virodizazare::AudioCheckupREQ::AudioCheckupCommand command) {
    namespace pb = us::dova::virodizazare;
    ControllerTestClient::Envelope request;
    request.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
    request.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_AUDIO_CHECKUP);
    request.mutable_ptrequest()->mutable_audiocheckup()->set_command(command);
    return controller_->send(request);
  }

  ControllerTestClient* controller_ = nullptr;
};

}  // namespace room::test
