/*
 * Turns each daemon operation into one protobuf envelope and passes its bytes to the sender. The
 * operations follow one pattern: startRequest sets the message type and the event code, the
 * operation fills the sub-message belonging to that code, and sendMsgBytes serializes and sends.
 * No state is kept between calls except the sender pointer. A true result means only that the
 * sender took the bytes; the daemon's answer comes back separately, through JRDaemonMessageParser.
 */
#include "room/daemonlink/daemon_message_composer.h"

#include "jovoroom_daemon.pb.h"
#include "platform/commonkit/logging.h"
#include "proto/converter/stream_converter.h"
#include "room/daemonlink/send_data_protocol.h"

namespace room {

namespace {

using us::dova::jovoroom::daemon::DovaRoomDeamonMessage;
using us::dova::jovoroom::daemon::JRRequestProto;

// An envelope holding a request with its code; the caller fills the one sub-message of the code.
JRRequestProto* startRequest(DovaRoomDeamonMessage& message, JRRequestProto::JREvent code) {
  message.set_messagetype(DovaRoomDeamonMessage::JR_REQUEST);
  // mutable_jrrequest() creates the request inside the envelope, which owns it, so the returned
  // pointer is good only as long as the caller's message lives.
  JRRequestProto* request = message.mutable_jrrequest();
  request->set_eventtype(code);
  return request;
}

}  // namespace

JRDaemonMessageComposer::JRDaemonMessageComposer(JRDeamonSendDataProtocol* sender) : sender_(sender) {}

bool JRDaemonMessageComposer::sendInitConnectCmd(const std::string& loginUser, int32_t processId,
                                                 const std::string& userHomePath) {
  LOG_INFO_LINE << "JRDaemonMessageComposer::sendInitConnectCmd, loginUser = " << loginUser
                << ", processId = " << processId << ", userHomePath = " << userHomePath;
  DovaRoomDeamonMessage message;
  // The code and the sub-message have to match: startRequest sets only the code, and the mutable_
  // call chosen here decides which payload travels. A new command must pick both together.
  auto* init = startRequest(message, JRRequestProto::JR_INIT_CONNECT)->mutable_initconnect();
  init->set_loginuser(loginUser);
  init->set_processid(processId);
  init->set_userhomepath(userHomePath);
  return sendMsgBytes(message);
}

bool JRDaemonMessageComposer::sendRestartOSCmd(const std::string& reason) {
  LOG_INFO_LINE << "JRDaemonMessageComposer::sendRestartOSCmd, reason = " << reason;
  DovaRoomDeamonMessage message;
  // The reason is passed on as given; the fixed texts come from the command object, not from here.
  startRequest(message, JRRequestProto::JR_RESTART_OS)->mutable_restartos()->set_reason(reason);
  return sendMsgBytes(message);
}

bool JRDaemonMessageComposer::sendRestartJrCmd(const std::string& reason) {
  LOG_INFO_LINE << "JRDaemonMessageComposer::sendRestartJrCmd, reason = " << reason;
  DovaRoomDeamonMessage message;
  startRequest(message, JRRequestProto::JR_RESTART_JR)->mutable_restartjr()->set_reason(reason);
  return sendMsgBytes(message);
}

bool JRDaemonMessageComposer::sendKillCoreAudioCmd(const std::string& reason) {
  LOG_INFO_LINE << "JRDaemonMessageComposer::sendKillCoreAudioCmd, reason = " << reason;
  DovaRoomDeamonMessage message;
  startRequest(message, JRRequestProto::JR_KILL_CORE_AUDIO)->mutable_killcoreaudio()->set_reason(reason);
  return sendMsgBytes(message);
}

bool JRDaemonMessageComposer::sendKillJRHelperCmd(const std::string& reason) {
  LOG_INFO_LINE << "JRDaemonMessageComposer::sendKillJRHelperCmd, reason = " << reason;
  DovaRoomDeamonMessage message;
  startRequest(message, JRRequestProto::JR_KILL_JR_HELPER)->mutable_killjrhelper()->set_reason(reason);
  return sendMsgBytes(message);
}

bool JRDaemonMessageComposer::sendKillJRCmd(const std::string& reason) {
  LOG_INFO_LINE << "JRDaemonMessageComposer::sendKillJRCmd, reason = " << reason;
  DovaRoomDeamonMessage message;
  startRequest(message, JRRequestProto::JR_KILL_JR)->mutable_killjr()->set_reason(reason);
  return sendMsgBytes(message);
}

bool JRDaemonMessageComposer::sendInstallAudioDeviceCmd(const std::string& reason) {
  LOG_INFO_LINE << "JRDaemonMessageComposer::sendInstallAudioDeviceCmd, reason = " << reason;
  DovaRoomDeamonMessage message;
  startRequest(message, JRRequestProto::JR_INSTALL_AUDIO_DEVICE)->mutable_installaudiodevice()->set_reason(reason);
  return sendMsgBytes(message);
}

bool JRDaemonMessageComposer::sendUpdateJrCmd(const std::string& packagePath) {
  LOG_INFO_LINE << "JRDaemonMessageComposer::sendUpdateJrCmd, pkgPath = " << packagePath;
  DovaRoomDeamonMessage message;
  // The path is neither checked nor changed here, so an empty or wrong one is sent as it is.
  startRequest(message, JRRequestProto::JR_UPDATE_JR)->mutable_updatejr()->set_pkgpath(packagePath);
  return sendMsgBytes(message);
}

bool JRDaemonMessageComposer::sendEnableAutoLoginCmd(const std::string& userName, const std::string& password,
                                                     const std::string& kcpasswordPath) {
  // This line names the user alone. Keep the password out when extending it, since the other
  // commands do log their arguments.
  LOG_INFO_LINE << "JRDaemonMessageComposer::sendEnableAutoLoginCmd, userName = " << userName;
  DovaRoomDeamonMessage message;
  auto* enable = startRequest(message, JRRequestProto::JR_ENABLE_AUTO_LOGIN)->mutable_enableautologin();
  enable->set_username(userName);
  enable->set_password(password);
  enable->set_kcpasswordpath(kcpasswordPath);
  return sendMsgBytes(message);
}

bool JRDaemonMessageComposer::sendDisableAutoLoginCmd() {
  LOG_INFO_LINE << "JRDaemonMessageComposer::sendDisableAutoLoginCmd";
  DovaRoomDeamonMessage message;
  // The empty sub-message is the command: the daemon acts only on a request that carries it.
  startRequest(message, JRRequestProto::JR_DISABLE_AUTO_LOGIN)->mutable_disableautologin();
  return sendMsgBytes(message);
}

bool JRDaemonMessageComposer::sendJRHeartbeatCmd(double timestamp) {
  // Every 10 s: no log line, or the log would be mostly heartbeats.
  DovaRoomDeamonMessage message;
  // The timestamp is a double that the command object fills with the system uptime in seconds, so
  // it is not a wall-clock time.
  startRequest(message, JRRequestProto::JR_HEARTBEAT)->mutable_jrheartbeat()->set_timestamp(timestamp);
  return sendMsgBytes(message);
}

// False covers three cases: the conversion failed, there is no sender, or the sender did not take
// the bytes. Only the first is logged here, so callers cannot tell them apart from the result.
bool JRDaemonMessageComposer::sendMsgBytes(const DovaRoomDeamonMessage& message) {
  uint8_t* bytes = nullptr;
  std::size_t length = 0;
  // The converter allocates the buffer and reports its address and size through the two out
  // parameters. On failure the function returns without freeing, as no buffer was handed over.
  if (!JPPBStreamConverter::ProtoToByteStream(&message, &bytes, &length)) {
    LOG_ERROR_LINE << "JRDaemonMessageComposer::sendMsgBytes, convert failed!";
    return false;
  }
  // With a null sender the && skips the send and the result is false, yet control still reaches
  // the release below. An early return here would leak the buffer.
  const bool sent = sender_ != nullptr && sender_->sendData(bytes, static_cast<uint32_t>(length));
  // The buffer is released as soon as sendData returns, whatever it answered, so a sender that
  // queues data has to copy it during the call. It must go back through the converter's own
  // function, which pairs with the allocation above.
  JPPBStreamConverter::FreeProtoByteStream(bytes, length);
  return sent;
}

}  // namespace room
