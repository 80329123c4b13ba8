#pragma once

// What the automation controller may read. The room talks to it in the clear, so no meeting password
// goes to it: an invitation's, a calendar entry's or the current meeting's. Everything that leaves
// for the automation controller passes through here; the touch controllers and scheduling panels get
// the envelope whole.
//
//   pb::ViroDizazareMessage plain(envelope);
//   room::withholdMeetingPasswords(&plain);

namespace us::dova::virodizazare {
class ViroDizazareMessage;
}  // namespace us::dova::virodizazare

namespace room {

// Clears every meeting password the envelope's body carries; the rest is left as it is.
void withholdMeetingPasswords(us::dova::virodizazare::ViroDizazareMessage* envelope);

}  // namespace room
