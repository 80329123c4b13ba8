/*
 * Copies an invitation card into the controllers' protobuf record; texts go in when present,
 * numbers always.
 */
#include "room/controller/incoming_call_info.h"

#include <string>

#include "jovobox_control.pb.h"
#include "room/telephony/telephony_objects.h"

namespace room {

bool incomingCallInfo(const JMIncomingCallItem* call, us::dova::virodizazare::IncomingVideoCallInfo* out) {
  if (!call || !out) return false;
  // An empty text leaves its field untouched. The record is not cleared first, so pass a fresh
  // one, or a card without a password would keep the previous card's.
  auto text = [](const std::string& value, auto set) {
    if (!value.empty()) set(value);
  };
  text(call->callerJID, [&](const std::string& v) { out->set_callerjid(v); });
  text(call->calleeJID, [&](const std::string& v) { out->set_calleejid(v); });
  text(call->meetingID, [&](const std::string& v) { out->set_meetingid(v); });
  text(call->password, [&](const std::string& v) { out->set_password(v); });
  text(call->callerUserName, [&](const std::string& v) { out->set_callername(v); });
  text(call->callerAvatarURL, [&](const std::string& v) { out->set_avatarurl(v); });
  out->set_meetingoption(call->meetingOption);
  out->set_meetingnumber(call->meetingNumber);
  out->set_lifetime(call->getCurrentLifeTime());
  return true;
}

}  // namespace room
