/*
 * Turns one received protobuf envelope into at most one call on the connection's handler. parse()
 * checks that the envelope has a type and a request, switches on the request's event code, and
 * requires the body belonging to that code before passing its fields on. It sends no answer and
 * reports nothing back to its caller, so a dropped message leaves no trace here.
 */
#include "daemon/message_parser.h"

#include "daemon/msg_handler_protocol.h"
#include "jovoroom_daemon.pb.h"
#include "platform/commonkit/logging.h"

namespace roomd {

namespace pb = us::dova::jovoroom::daemon;

// The envelope is copied, so the caller's message may go away before parse() runs. The handler is
// only borrowed and must outlive that call; a null one makes parse() do nothing.
JRMessageParser::JRMessageParser(const pb::DovaRoomDeamonMessage& envelope, JRMsgHandlerProtocol* handler, bool logged)
    : envelope_(std::make_unique<pb::DovaRoomDeamonMessage>(envelope)), handler_(handler), logged_(logged) {}

// Defined here because destroying the unique_ptr needs the complete protobuf type, which the
// header only forward-declares.
JRMessageParser::~JRMessageParser() = default;

void JRMessageParser::parse() {
  // Only the presence of the envelope's type is tested, not its value; the event code alone
  // selects the action.
  if (!handler_ || !envelope_->has_messagetype() || !envelope_->has_jrrequest()) return;
  const pb::JRRequestProto& request = envelope_->jrrequest();
  if (!request.has_eventtype()) return;
  switch (request.eventtype()) {
    case pb::JRRequestProto::JR_INIT_CONNECT:
      // The same pattern holds for the cases below: code and body must match. A JR_KILL_JR request
      // carrying only a restartjr body, for example, is dropped without a log line.
      if (!request.has_initconnect()) return;
      if (logged_) {
        LOG_INFO_LINE << "JRMessageParser::parseJRRequestProtoInitConnect";
      }
      // Only the body's presence was checked. Fields the sender left out arrive as protobuf
      // defaults, an empty string or 0, so the handler has to cope with those.
      handler_->initConnection(request.initconnect().loginuser(), request.initconnect().apppath(),
                               request.initconnect().processid(), request.initconnect().userhomepath());
      return;
    case pb::JRRequestProto::JR_RESTART_OS:
      if (!request.has_restartos()) return;
      if (logged_) {
        LOG_INFO_LINE << "JRMessageParser::parseJRRequestProtoRestartOS";
      }
      handler_->restartOS(request.restartos().reason());
      return;
    case pb::JRRequestProto::JR_UPDATE_JR:
      if (!request.has_updatejr()) return;
      if (logged_) {
        LOG_INFO_LINE << "JRMessageParser::parseJRRequestProtoUpdateJr";
      }
      // The path goes on exactly as received; nothing about the package is checked at this point.
      handler_->updateJR(request.updatejr().pkgpath());
      return;
    case pb::JRRequestProto::JR_RESTART_JR:
      if (!request.has_restartjr()) return;
      if (logged_) {
        LOG_INFO_LINE << "JRMessageParser::parseJRRequestProtoRestartJr";
      }
      handler_->restartJr(request.restartjr().reason());
      return;
    case pb::JRRequestProto::JR_KILL_CORE_AUDIO:
      if (!request.has_killcoreaudio()) return;
      if (logged_) {
        LOG_INFO_LINE << "JRMessageParser::parseJRRequestProtoKillCoreAudio";
      }
      handler_->killCoreAudio(request.killcoreaudio().reason());
      return;
    case pb::JRRequestProto::JR_KILL_JR_HELPER:
      if (!request.has_killjrhelper()) return;
      if (logged_) {
        LOG_INFO_LINE << "JRMessageParser::parseJRRequestProtoKillJRHelper";
      }
      handler_->killJRHelper(request.killjrhelper().reason());
      return;
    case pb::JRRequestProto::JR_KILL_JR:
      if (!request.has_killjr()) return;
      if (logged_) {
        LOG_INFO_LINE << "JRMessageParser::parseJRRequestProtoKillJR";
      }
      handler_->killJR(request.killjr().reason());
      return;
    // Heartbeats arrive again and again while a room is connected, so this case writes no log line
    // even when logged_ is set.
    case pb::JRRequestProto::JR_HEARTBEAT:
      if (!request.has_jrheartbeat()) return;
      handler_->jrHeartbeat(request.jrheartbeat().timestamp());
      return;
    case pb::JRRequestProto::JR_INSTALL_AUDIO_DEVICE:
      if (!request.has_installaudiodevice()) return;
      if (logged_) {
        LOG_INFO_LINE << "JRMessageParser::parseJRRequestProtoInstallAudioDevice";
      }
      handler_->installAudioDevice(request.installaudiodevice().reason());
      return;
    case pb::JRRequestProto::JR_ENABLE_AUTO_LOGIN:
      if (!request.has_enableautologin()) return;
      if (logged_) {
        LOG_INFO_LINE << "JRMessageParser::parseJRRequestProtoEnableAutoLogin";
      }
      // Password and password file path are handed over side by side without deciding which one
      // applies. The log line above names the request only, which keeps the password out of the
      // log.
      handler_->enableAutoLogin(request.enableautologin().username(), request.enableautologin().password(),
                                request.enableautologin().kcpasswordpath());
      return;
    case pb::JRRequestProto::JR_DISABLE_AUTO_LOGIN:
      if (!request.has_disableautologin()) return;
      if (logged_) {
        LOG_INFO_LINE << "JRMessageParser::parseJRRequestProtoDisableAutoLogin";
      }
      // The body must be present although nothing in it is read.
      handler_->disableAutoLogin();
      return;
    case pb::JRRequestProto::JR_VERIFY_CONNECT:
      // Defined by the protocol; nothing acts on it and it is never answered.
      return;
  }
}

}  // namespace roomd
