/*
 * Clears meeting passwords in place by walking down from an envelope's body to the messages that
 * hold them. withholdMeetingPasswords tries the body kinds, and each withhold overload goes a
 * level deeper until it reaches a field to clear. Optional submessages are tested with has_ first,
 * because a protobuf mutable_ call would create the one it is asked for and so change what the
 * receiver sees.
 */
#include "room/controller/plain_envelope.h"

#include "jovobox_control.pb.h"

namespace pb = us::dova::virodizazare;

namespace room {

namespace {

void withhold(pb::PTMeetingListItem* item) { item->clear_meetingpassword(); }

void withhold(pb::PTMeetingList* list) {
  for (auto& item : *list->mutable_meetingitem()) withhold(&item);
}

void withhold(pb::MeetingInitInfos* infos) {
  if (!infos->has_meetinginfo()) return;
  pb::MeetingInfo* info = infos->mutable_meetinginfo();
  // A meeting can hold the password twice, in its own field and in the nested list item, so both
  // are cleared.
  info->clear_meetingpassword();
  if (info->has_meetinglistitem()) withhold(info->mutable_meetinglistitem());
}

void withhold(pb::PTNotificationProto* body) {
  if (body->has_incomingcall() && body->incomingcall().has_callinfo()) {
    body->mutable_incomingcall()->mutable_callinfo()->clear_password();
  }
  if (body->has_treatedcall() && body->treatedcall().has_callinfo()) {
    body->mutable_treatedcall()->mutable_callinfo()->clear_password();
  }
  if (body->has_listmeeting() && body->listmeeting().has_list()) withhold(body->mutable_listmeeting()->mutable_list());
  if (body->has_asktojointhirdpartymeeting() && body->asktojointhirdpartymeeting().has_thirdpartymeetingitem()) {
    withhold(body->mutable_asktojointhirdpartymeeting()->mutable_thirdpartymeetingitem());
  }
}

// The connect answer may carry the meeting list and the meeting's infos together, so the two are
// tested independently.
void withhold(pb::PTResponseProto* body) {
  if (!body->has_initconnect()) return;
  pb::InitConnectRES* answer = body->mutable_initconnect();
  if (answer->has_ptinitinfos() && answer->ptinitinfos().has_meetinglist()) {
    withhold(answer->mutable_ptinitinfos()->mutable_meetinglist());
  }
  if (answer->has_meetinginitinfo()) withhold(answer->mutable_meetinginitinfo());
}

void withhold(pb::MeetingNotificationProto* body) {
  if (body->has_onconfready() && body->onconfready().has_meetinginfos()) {
    withhold(body->mutable_onconfready()->mutable_meetinginfos());
  }
  if (body->has_insilentmode() && body->insilentmode().has_meetinginitinfo()) {
    withhold(body->mutable_insilentmode()->mutable_meetinginitinfo());
  }
}

void withhold(pb::MeetingResponseProto* body) {
  if (body->has_allinfosres() && body->allinfosres().has_meetinginfos()) {
    withhold(body->mutable_allinfosres()->mutable_meetinginfos());
  }
}

}  // namespace

void withholdMeetingPasswords(pb::ViroDizazareMessage* envelope) {
  if (!envelope) return;
  // The bodies are tested one after another, not as alternatives; a null envelope never gets here.
  if (envelope->has_ptnotification()) withhold(envelope->mutable_ptnotification());
  if (envelope->has_ptresponse()) withhold(envelope->mutable_ptresponse());
  if (envelope->has_meetingnotification()) withhold(envelope->mutable_meetingnotification());
  if (envelope->has_meetingresponse()) withhold(envelope->mutable_meetingresponse());
}

}  // namespace room
