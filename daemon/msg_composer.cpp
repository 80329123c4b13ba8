/*
 * Builds the daemon's outgoing protobuf messages and passes them as bytes to the connection.
 * Responses, which answer a request with a result code, share sendCommonResponse(); notifications,
 * which carry the verification seed or an update result, fill their own envelope. Both kinds end
 * in sendMsgBytes(), whose return value tells the caller whether converting and sending succeeded.
 */
#include "daemon/msg_composer.h"

#include "daemon/connect_action.h"
#include "jovoroom_daemon.pb.h"
#include "platform/commonkit/logging.h"
#include "proto/converter/stream_converter.h"

namespace roomd {

namespace pb = us::dova::jovoroom::daemon;

// The connection is borrowed, not owned, and has to outlive this composer. It may be null, in
// which case sends return false.
JRMsgComposer::JRMsgComposer(IJRConnectAction* connectAction) : connectAction_(connectAction) {
  LOG_INFO_LINE << "JRMsgComposer::JRMsgComposer(), connectAction = " << reinterpret_cast<intptr_t>(connectAction);
}

JRMsgComposer::~JRMsgComposer() { LOG_INFO_LINE << "JRMsgComposer::~JRMsgComposer()"; }

bool JRMsgComposer::sendCommonResponse(int32_t result, int code) {
  LOG_INFO_LINE << "JRMsgComposer::sendCommonResponse, result = " << result;
  pb::DovaRoomDeamonMessage envelope;
  envelope.set_messagetype(pb::DovaRoomDeamonMessage::JR_RESPONSE);
  auto* response = envelope.mutable_jrresponse();
  // The code arrives as a plain int, so it is checked before the cast to the enum. An unknown code
  // leaves the event type unset, but the response still goes out with its result.
  if (pb::JRRequestProto_JREvent_IsValid(code)) response->set_eventtype(static_cast<pb::JRRequestProto_JREvent>(code));
  response->mutable_commonres()->set_result(result);
  return sendMsgBytes(envelope);
}

// Generates one public sender per command, differing only in name and event code. The #name part
// puts the method's name into the log, so each call logs its own line before the one from
// sendCommonResponse().
#define ROOMD_RESPONSE_SENDER(name, code)                             \
  bool JRMsgComposer::name(int32_t result) {                          \
    LOG_INFO_LINE << "JRMsgComposer::" #name ", result = " << result; \
    return sendCommonResponse(result, code);                          \
  }

// This line becomes sendInitConnectResponse(result), so a call with 0 sends a JR_RESPONSE with
// event JR_INIT_CONNECT and result 0.
ROOMD_RESPONSE_SENDER(sendInitConnectResponse, pb::JRRequestProto::JR_INIT_CONNECT)
ROOMD_RESPONSE_SENDER(sendVerifyConnectResponse, pb::JRRequestProto::JR_VERIFY_CONNECT)
ROOMD_RESPONSE_SENDER(sendRestartOSResponse, pb::JRRequestProto::JR_RESTART_OS)
ROOMD_RESPONSE_SENDER(sendUpdateJrResponse, pb::JRRequestProto::JR_UPDATE_JR)
ROOMD_RESPONSE_SENDER(sendRestartJrResponse, pb::JRRequestProto::JR_RESTART_JR)
ROOMD_RESPONSE_SENDER(sendKillAudioResponse, pb::JRRequestProto::JR_KILL_CORE_AUDIO)
ROOMD_RESPONSE_SENDER(sendKillJRHelperResponse, pb::JRRequestProto::JR_KILL_JR_HELPER)
ROOMD_RESPONSE_SENDER(sendKillJRResponse, pb::JRRequestProto::JR_KILL_JR)
ROOMD_RESPONSE_SENDER(sendInstallAudioDeviceResponse, pb::JRRequestProto::JR_INSTALL_AUDIO_DEVICE)
ROOMD_RESPONSE_SENDER(sendEnableAutoLoginResponse, pb::JRRequestProto::JR_ENABLE_AUTO_LOGIN)
ROOMD_RESPONSE_SENDER(sendDisableAutoLoginResponse, pb::JRRequestProto::JR_DISABLE_AUTO_LOGIN)

#undef ROOMD_RESPONSE_SENDER

bool JRMsgComposer::sendVerificationSeedNotify(const std::string& seed) {
  // The seed belongs to the connection's verification, so the log gets it masked while the message
  // carries it whole.
  LOG_INFO_LINE << "JRMsgComposer::sendVerificationSeedNotify, seed = " << logging::MaskToken(seed);
  pb::DovaRoomDeamonMessage envelope;
  envelope.set_messagetype(pb::DovaRoomDeamonMessage::DAEMON_NOTIFICATION);
  auto* notification = envelope.mutable_daemonnotification();
  notification->set_eventtype(pb::JRRequestProto::JR_INIT_CONNECT);
  notification->mutable_seed()->set_seed(seed);
  return sendMsgBytes(envelope);
}

// Uses the same event code as sendUpdateJrResponse(); the receiver tells the two apart by the
// message type, DAEMON_NOTIFICATION here and JR_RESPONSE there.
bool JRMsgComposer::sendUpdateJrNotify(int32_t result) {
  LOG_INFO_LINE << "JRMsgComposer::sendUpdateJrNotify, result = " << result;
  pb::DovaRoomDeamonMessage envelope;
  envelope.set_messagetype(pb::DovaRoomDeamonMessage::DAEMON_NOTIFICATION);
  auto* notification = envelope.mutable_daemonnotification();
  notification->set_eventtype(pb::JRRequestProto::JR_UPDATE_JR);
  notification->mutable_updatejr()->set_result(result);
  return sendMsgBytes(envelope);
}

bool JRMsgComposer::sendMsgBytes(const pb::DovaRoomDeamonMessage& envelope) {
  LOG_INFO_LINE << "JRMsgComposer::sendMsgBytes";
  uint8_t* bytes = nullptr;
  std::size_t length = 0;
  if (!room::JPPBStreamConverter::ProtoToByteStream(&envelope, &bytes, &length)) {
    LOG_ERROR_LINE << "JRMsgComposer::sendMsgBytes(), convert failed!";
    return false;
  }
  // The null test comes first, so without a connection nothing is called and sent is false.
  bool sent = connectAction_ && connectAction_->send_data(bytes, static_cast<uint32_t>(length));
  // The converter allocated the buffer and must release it, after send_data() has returned because
  // that call reads from it. Keeping the outcome in sent lets the buffer be freed after a failed
  // send too.
  room::JPPBStreamConverter::FreeProtoByteStream(bytes, length);
  return sent;
}

}  // namespace roomd
