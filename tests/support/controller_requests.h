#pragma once

// The envelopes a test controller sends: a room request or a meeting request of one kind, its body
// filled by the test.
//
//   client.send(ptRequest(pb::PTRequestProto::PT_SET_DEVICE, [](auto& r) { r.mutable_setmedia(); }));

#include <functional>
#include <optional>
#include <string>

#include "jovobox_control.pb.h"

namespace room::test {

inline us::dova::virodizazare::ViroDizazareMessage ptRequest(
    us::dova::virodizazare::PTRequestProto::PtEvent event,
    const std::function<void(us::dova::virodizazare::PTRequestProto&)>& fill = {}) {
  us::dova::virodizazare::ViroDizazareMessage e;
  e.set_messagetype(us::dova::virodizazare::ViroDizazareMessage::PT_REQUEST);
  e.mutable_ptrequest()->set_eventtype(event);
  if (fill) fill(*e.mutable_ptrequest());
  return e;
}

inline us::dova::virodizazare::ViroDizazareMessage meetingRequest(
    us::dova::virodizazare::MeetingRequestProto::MeetingEventEnum event,
    const std::function<void(us::dova::virodizazare::MeetingRequestProto&)>& fill = {}) {
  us::dova::virodizazare::ViroDizazareMessage e;
  e.set_messagetype(us::dova::virodizazare::ViroDizazareMessage::MEETING_REQUEST);
  e.mutable_meetingrequest()->set_meetingevent(event);
  if (fill) fill(*e.mutable_meetingrequest());
  return e;
}

// A controller's request to upload the room's logs for a support case (`caseId`, none without one),
// from the IT desk about missing sound.
inline us::dova::virodizazare::ViroDizazareMessage logUploadRequest(const std::optional<std::string>& caseId) {
  return ptRequest(us::dova::virodizazare::PTRequestProto::PT_UPLOAD_DOVA_LOGS,
                   [&](us::dova::virodizazare::PTRequestProto& r) {
                     auto* request = r.mutable_uploadlogs();
                     request->set_email("it@example.com");
                     request->set_subject("No sound");
                     request->set_body("details");
                     if (caseId) request->set_caseid(*caseId);
                   });
}

// A controller's sign-in for the room (request 63): the credential of `type` with its token and the room's
// e-mail.
inline us::dova::virodizazare::ViroDizazareMessage passCredential(
    us::dova::virodizazare::InitConnectREQ::JPLoginType type, const std::string& token,
    const std::string& email = "aurora@rooms.example.com") {
  return ptRequest(us::dova::virodizazare::PTRequestProto::PT_PASS_LOGIN_CREDENTIAL,
                   [&](us::dova::virodizazare::PTRequestProto& r) {
                     auto* c = r.mutable_passlogincredential()->mutable_logincredential();
                     c->set_logintype(type);
                     c->set_dovatoken(token);
                     c->set_roomemail(email);
                   });
}

}  // namespace room::test
