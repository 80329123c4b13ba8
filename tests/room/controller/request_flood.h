#pragma once

// A controller's flood of one request as the room receives it: the framed envelope, encrypted with the
// key and vector when they are given, repeated `copies` times in one block of bytes, which the client
// writes at once (ControllerTestClient::sendRaw).

#include <optional>
#include <string>
#include <vector>

#include "jovobox_control.pb.h"
#include "platform/netio/pkg_framing.h"
#include "tests/support/controller_test_client.h"

namespace room::test {

inline std::vector<uint8_t> floodOf(const us::dova::virodizazare::ViroDizazareMessage& request, size_t copies,
                                    const std::optional<std::pair<std::string, std::string>>& keys = std::nullopt) {
  namespace pb = us::dova::virodizazare;
  std::string bytes = request.SerializeAsString();
  if (keys) {
    auto data = ControllerTestClient::encrypt(bytes, keys->first, keys->second);
    if (!data) return {};
    pb::ViroDizazareMessage wrapper;
    wrapper.set_messagetype(pb::ViroDizazareMessage::ENCRYPTED_MESSAGE);
    wrapper.mutable_encryptedmessage()->set_algorithm(pb::EncryptedMessage::AES);
    wrapper.mutable_encryptedmessage()->set_data(*data);
    bytes = wrapper.SerializeAsString();
  }
  const std::vector<uint8_t> frame =
      mvx::pkg_encode_message(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  std::vector<uint8_t> flood;
  flood.reserve(frame.size() * copies);
  for (size_t i = 0; i < copies; ++i) flood.insert(flood.end(), frame.begin(), frame.end());
  return flood;
}

// The init request a touch controller sends once it has verified: without its feature list, about 30
// bytes, so 2,000 of them come in one read.
inline us::dova::virodizazare::ViroDizazareMessage shortInitConnectRequest() {
  namespace pb = us::dova::virodizazare;
  pb::ViroDizazareMessage e;
  e.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  e.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_INIT_CONNECT);
  pb::InitConnectREQ* init = e.mutable_ptrequest()->mutable_initconnect();
  init->set_type(pb::InitConnectREQ::LOGIN_TYPE_WORK_EMAIL);
  init->set_controllerversion("5.10.0");
  return e;
}

// The same with every feature and the device announced.
inline us::dova::virodizazare::ViroDizazareMessage initConnectRequest() {
  us::dova::virodizazare::ViroDizazareMessage e = shortInitConnectRequest();
  auto* init = e.mutable_ptrequest()->mutable_initconnect();
  init->mutable_controllerfeaturelist()->CopyFrom(ControllerTestClient::fullFeatureList());
  init->mutable_controllerdeviceinfo()->set_platform("iOS");
  init->mutable_controllerdeviceinfo()->set_osversion("17.2");
  init->mutable_controllerdeviceinfo()->set_model("iPad13,1");
  return e;
}

}  // namespace room::test
