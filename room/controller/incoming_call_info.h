#pragma once

// The controllers' record of an invitation card the room shows.
//
//   pb::IncomingVideoCallInfo info;
//   room::incomingCallInfo(call, &info);

class JMIncomingCallItem;
namespace us::dova::virodizazare {
class IncomingVideoCallInfo;
}  // namespace us::dova::virodizazare

namespace room {

// Fills the record from the card, its meeting password left out: a controller's answer uses the
// invitation the room stored, so the password has no use there, and this record also goes in plain
// to the automation controller. NO without a card or a record.
bool incomingCallInfo(const JMIncomingCallItem* call, us::dova::virodizazare::IncomingVideoCallInfo* out);

}  // namespace room
