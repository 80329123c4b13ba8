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

// Fills the record from the card, the invitation's meeting password included when it has one (the
// touch controller shows it to the people who join). NO without a card or a record.
bool incomingCallInfo(const JMIncomingCallItem* call, us::dova::virodizazare::IncomingVideoCallInfo* out);

}  // namespace room
