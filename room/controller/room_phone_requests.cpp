// The controllers' room-phone row: the request is read here and carried out by the room phone
// through the controller link's host; every verified controller gets the answer.
#include "jovobox_control.pb.h"
#include "platform/commonkit/logging.h"
#include "room/controller/compose_cmd_helper.h"
#include "room/controller/controller_link_context.h"
#include "room/controller/message_parser.h"
#include "room/controller/remote_control_host.h"
#include "room/controller/remote_pt_msg_handler.h"

namespace pb = us::dova::virodizazare;

bool JPMessageParser::parsePTRequestSIPCallRequest(const pb::SIPCallReq& r) {
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestSIPCallRequest()";
  // Without a command the request is ignored: no action, no answer.
  if (!r.has_callreqtype()) return false;
  JRSIPCallRequest request;
  request.type = r.callreqtype();
  request.action = r.callaction();
  request.callId = r.info().callid();
  request.mute = r.ismuteaudio();
  request.dtmfKey = r.dtmfkey();
  request.peerUri = r.info().peeruri();
  request.callerName = r.info().callerid().name();
  request.callerNumber = r.info().callerid().number();
  ptHandler_->sipCallRequest(request);
  return true;
}

void JPRemotePTMsgHandler::sipCallRequest(const JRSIPCallRequest& request) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler sipCallRequest], type = " << request.type << ", action = " << request.action;
  if (!link_) return;
  const bool result = link_->host().sipCallRequest(request);
  if (auto* c = composer()) c->responseSIPCallReq(request.type, result);
}
