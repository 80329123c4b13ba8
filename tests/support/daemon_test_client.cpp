/*
 * Builds the daemon protocol's request envelopes and sends each as one message frame. The request
 * methods start from request(), which fixes the message type and event code, then fill the body
 * that goes with that code and pass the envelope to send(), which serializes it for the base
 * class's sendPayload(). The boolean a caller gets is sendPayload()'s own and says nothing about
 * the daemon's reply. Replies are read separately with receive().
 */
#include "tests/support/daemon_test_client.h"

#include "jovoroom_daemon.pb.h"

namespace room::test {

namespace pb = us::dova::jovoroom::daemon;

namespace {

// The event code and the request body are separate fields, and setting one does not set the other.
// Each caller must still fill the body that matches `code`.
pb::DovaRoomDeamonMessage request(pb::JRRequestProto_JREvent code) {
  pb::DovaRoomDeamonMessage envelope;
  envelope.set_messagetype(pb::DovaRoomDeamonMessage::JR_REQUEST);
  envelope.mutable_jrrequest()->set_eventtype(code);
  return envelope;
}

}  // namespace

std::vector<uint8_t> serializeDaemonEnvelope(const pb::DovaRoomDeamonMessage& envelope) {
  // The string holds binary data that may contain zero bytes; copying by iterators keeps its full
  // length.
  std::string bytes = envelope.SerializeAsString();
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool DaemonTestClient::send(const pb::DovaRoomDeamonMessage& envelope) {
  return sendPayload(serializeDaemonEnvelope(envelope));
}

bool DaemonTestClient::sendInitConnect(const std::string& loginUser, int32_t processId, const std::string& homePath) {
  auto envelope = request(pb::JRRequestProto::JR_INIT_CONNECT);
  auto* init = envelope.mutable_jrrequest()->mutable_initconnect();
  init->set_loginuser(loginUser);
  init->set_processid(processId);
  init->set_userhomepath(homePath);
  return send(envelope);
}

bool DaemonTestClient::sendHeartbeat(double uptime) {
  auto envelope = request(pb::JRRequestProto::JR_HEARTBEAT);
  envelope.mutable_jrrequest()->mutable_jrheartbeat()->set_timestamp(uptime);
  return send(envelope);
}

bool DaemonTestClient::sendKillJr() {
  auto envelope = request(pb::JRRequestProto::JR_KILL_JR);
  envelope.mutable_jrrequest()->mutable_killjr()->set_reason("jr kill jr");
  return send(envelope);
}

bool DaemonTestClient::sendRestartJr() {
  auto envelope = request(pb::JRRequestProto::JR_RESTART_JR);
  envelope.mutable_jrrequest()->mutable_restartjr()->set_reason("jr restart self");
  return send(envelope);
}

bool DaemonTestClient::sendKillJrHelper() {
  auto envelope = request(pb::JRRequestProto::JR_KILL_JR_HELPER);
  envelope.mutable_jrrequest()->mutable_killjrhelper()->set_reason("jr kill jr helper");
  return send(envelope);
}

bool DaemonTestClient::sendUpdateJr(const std::string& packagePath) {
  auto envelope = request(pb::JRRequestProto::JR_UPDATE_JR);
  envelope.mutable_jrrequest()->mutable_updatejr()->set_pkgpath(packagePath);
  return send(envelope);
}

bool DaemonTestClient::sendRestartOS() {
  auto envelope = request(pb::JRRequestProto::JR_RESTART_OS);
  envelope.mutable_jrrequest()->mutable_restartos()->set_reason("jr restart os");
  return send(envelope);
}

bool DaemonTestClient::sendInstallAudioDevice() {
  auto envelope = request(pb::JRRequestProto::JR_INSTALL_AUDIO_DEVICE);
  envelope.mutable_jrrequest()->mutable_installaudiodevice()->set_reason("jr install audio device");
  return send(envelope);
}

bool DaemonTestClient::sendDisableAutoLogin() {
  auto envelope = request(pb::JRRequestProto::JR_DISABLE_AUTO_LOGIN);
  // Calling the mutable accessor is enough to mark the body as present, although no field in it is
  // set. Without this line the envelope would carry the event code alone.
  envelope.mutable_jrrequest()->mutable_disableautologin();
  return send(envelope);
}

std::optional<pb::DovaRoomDeamonMessage> DaemonTestClient::receive(std::chrono::milliseconds timeout) {
  auto payload = receivePayload(timeout);
  if (!payload) return std::nullopt;
  pb::DovaRoomDeamonMessage envelope;
  // A frame that does not parse gives the same nullopt as a timeout, and its bytes are dropped
  // here. A test that must tell the two apart calls receivePayload() itself.
  if (!envelope.ParseFromArray(payload->data(), static_cast<int>(payload->size()))) return std::nullopt;
  return envelope;
}

}  // namespace room::test
