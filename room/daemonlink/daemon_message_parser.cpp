/*
 * Sorts one decoded daemon message and calls the matching operation of the handler. parse() splits
 * by message type: responses pass a filter of accepted codes before the result is dispatched,
 * while notifications carry an update's outcome or a verification seed. Messages with missing
 * parts or unhandled codes are dropped without reaching the handler.
 */
#include "room/daemonlink/daemon_message_parser.h"

#include "jovoroom_daemon.pb.h"
#include "platform/commonkit/logging.h"
#include "room/daemonlink/daemon_msg_handler_protocol.h"

namespace room {

namespace {

using us::dova::jovoroom::daemon::DeamonNotificationProto;
using us::dova::jovoroom::daemon::DovaRoomDeamonMessage;
using us::dova::jovoroom::daemon::JRRequestProto;
using us::dova::jovoroom::daemon::JRResponseProto;

// The response codes the room acts on: 0, 1, 2, 4, 6, 7, 10, 11 and 12. Answers to the restart and
// kill commands (5, 8) come just before the daemon ends the room application and are not acted on;
// the heartbeat (9) is never answered.
constexpr uint32_t kHandledResponseCodes = 0x1CD7;

}  // namespace

JRDaemonMessageParser::JRDaemonMessageParser(const DovaRoomDeamonMessage& message, JRDaemonMsgHandlerProtocol& handler)
    : message_(message), handler_(handler) {}

void JRDaemonMessageParser::parse() {
  if (!message_.has_messagetype()) return;
  switch (message_.messagetype()) {
    case DovaRoomDeamonMessage::JR_RESPONSE:
      if (message_.has_jrresponse()) parseResponse(message_.jrresponse());
      break;
    case DovaRoomDeamonMessage::DAEMON_NOTIFICATION:
      if (message_.has_daemonnotification()) parseNotification(message_.daemonnotification());
      break;
    case DovaRoomDeamonMessage::JR_REQUEST:
      break;  // the daemon sends no requests
  }
}

void JRDaemonMessageParser::parseResponse(const JRResponseProto& response) {
  if (!response.has_eventtype()) return;
  const int code = response.eventtype();
  // The range check must come before the shift, because shifting by a negative or too large count
  // is undefined. Code 4 gives 0x10, which is set in 0x1CD7, and passes; code 5 gives 0x20, which
  // is not set, and is dropped.
  if (code < 0 || code > 12 || (kHandledResponseCodes & (1u << code)) == 0) return;
  if (!response.has_commonres()) return;
  parseJRCommonCmdResponse(response);
}

void JRDaemonMessageParser::parseJRCommonCmdResponse(const JRResponseProto& response) {
  const int code = response.eventtype();
  LOG_INFO_LINE << "parseJRCommonCmdResponse, eventType=" << code;
  // An absent result must not be read: protobuf would return the field's default, normally 0, and
  // 0 is the answer that counts as a verified link.
  if (!response.commonres().has_result()) {
    LOG_INFO_LINE << "parseJRCommonCmdResponse no result returned";
    return;
  }
  const int32_t result = response.commonres().result();
  // Accepting another response takes two changes, its bit in kHandledResponseCodes and a case
  // here; with only one of them the answer is still dropped.
  switch (code) {
    case JRRequestProto::JR_INIT_CONNECT:
      handler_.onInitConnectResponse(result);
      break;
    case JRRequestProto::JR_VERIFY_CONNECT:
      handler_.onVerifyConnectResponse(result);
      break;
    case JRRequestProto::JR_RESTART_OS:
      handler_.onRestartOSResponse(result);
      break;
    case JRRequestProto::JR_UPDATE_JR:
      handler_.onUpdateJrResponse(result);
      break;
    case JRRequestProto::JR_KILL_CORE_AUDIO:
      handler_.onKillCoreAudioResponse(result);
      break;
    case JRRequestProto::JR_KILL_JR_HELPER:
      handler_.onKillJRHelperResponse(result);
      break;
    case JRRequestProto::JR_INSTALL_AUDIO_DEVICE:
      handler_.onInstallAudioDeviceResponse(result);
      break;
    case JRRequestProto::JR_ENABLE_AUTO_LOGIN:
      handler_.onEnableAutoLoginResponse(result);
      break;
    case JRRequestProto::JR_DISABLE_AUTO_LOGIN:
      handler_.onDisableAutoLoginResponse(result);
      break;
    default:
      break;
  }
}

void JRDaemonMessageParser::parseNotification(const DeamonNotificationProto& notification) {
  if (!notification.has_eventtype()) return;
  switch (notification.eventtype()) {
    case JRRequestProto::JR_UPDATE_JR:
      if (!notification.has_updatejr()) return;
      LOG_INFO_LINE << "JRDaemonMessageParser::parseJRNoticicationUpdateJr";
      // The update's outcome reaches the same operation as the update request's answer.
      if (notification.updatejr().has_result()) {
        // The handler can therefore see two calls for one update, first for the answer to the
        // request and later for the outcome, and both carry only a result number.
        handler_.onUpdateJrResponse(notification.updatejr().result());
      }
      break;
    case JRRequestProto::JR_INIT_CONNECT:
      // The init-connect code has a different meaning in a notification: it brings the seed for
      // verification, not a verdict on the link.
      if (!notification.has_seed()) return;
      handler_.onVerificationSeedNotification(notification.seed().seed());
      break;
    default:
      break;
  }
}

}  // namespace room
