#pragma once

// JPMessageComposer: the envelope writer. Everything the room sends to controllers leaves through it:
// it puts a response or notification body into an envelope, applies the send-side encryption rule,
// serializes the envelope and hands the bytes to the send wrapper.
//
// The send rule:
//   - the automation controller (type 3) always receives the plain envelope, without the meeting
//     passwords it may carry (plain_envelope.h);
//   - while encrypted connections are on, touch controllers and scheduling panels (types 1 and 2)
//     receive the envelope encrypted (type 6, AES-256-CBC through the engine's web-service cipher)
//     with the join-only key as key and vector when it is set, otherwise with the web setting's key
//     and vector. A message that cannot be encrypted is not sent to them: there is no plaintext
//     fallback;
//   - while the join-only key is set, a verified touch controller that did not announce encrypted
//     connections is dropped before the next message, which is not sent;
//   - a sign-out empties the web settings at once, while the controllers that talk under the web key
//     stay connected until the listener closes them: until they are gone, what the room sends them
//     (the sign-out's own answer, a meeting left on the way out) still goes under that key.
// A target of 0 means every verified connection; a connection, when given, limits delivery to it.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/commonkit/sensitive_string.h"
#include "room/controller/connection_types.h"

namespace us::dova::virodizazare {
class MeetingNotificationProto;
class MeetingResponseProto;
class PTNotificationProto;
class PTResponseProto;
class ViroDizazareMessage;
}  // namespace us::dova::virodizazare

class JRCLinkContext;
class JPControlDataProtocol;

class JPMessageComposer {
 public:
  // `sender` is the send wrapper; `link` the owner whose keys and capabilities the rule reads.
  JPMessageComposer(JPControlDataProtocol* sender, JRCLinkContext* link);
  virtual ~JPMessageComposer();

  bool sendPTResponse(const us::dova::virodizazare::PTResponseProto& body, JRC_CONNECTION_TYPE target,
                      const IJPControlDataSink* connection = nullptr);
  bool sendConfResponse(const us::dova::virodizazare::MeetingResponseProto& body, JRC_CONNECTION_TYPE target,
                        const IJPControlDataSink* connection = nullptr);
  bool sendPTNotify(const us::dova::virodizazare::PTNotificationProto& body, JRC_CONNECTION_TYPE target,
                    const IJPControlDataSink* connection = nullptr);
  bool sendConfNotify(const us::dova::virodizazare::MeetingNotificationProto& body, JRC_CONNECTION_TYPE target,
                      const IJPControlDataSink* connection = nullptr);

  // A notification that carries the room's credentials: to every verified connection of `target` (a
  // touch controller or a scheduling panel) encrypted, or to none: never in the clear. False when it
  // went nowhere (encryption off, nothing to encrypt with, or no such connection).
  bool sendEncryptedPTNotify(const us::dova::virodizazare::PTNotificationProto& body, JRC_CONNECTION_TYPE target);

  bool sendMsgBytes(const us::dova::virodizazare::ViroDizazareMessage& envelope, JRC_CONNECTION_TYPE target,
                    const IJPControlDataSink* connection);
  bool sendPlainMsgBytes(const us::dova::virodizazare::ViroDizazareMessage& envelope, JRC_CONNECTION_TYPE target,
                         const IJPControlDataSink* connection);
  // What the send rule makes of an envelope for a target: it goes as it is (the automation
  // controller, or encryption off); it was replaced by its encrypted wrapper; it could not be
  // encrypted, so it goes to no touch controller or scheduling panel; or it goes to nobody (a touch
  // controller without encryption was just dropped).
  enum class EncryptOutcome { kPlain, kEncrypted, kNotEncrypted, kDropAll };
  EncryptOutcome handleEncryptMsgData(us::dova::virodizazare::ViroDizazareMessage& envelope,
                                      JRC_CONNECTION_TYPE target);
  bool killOldJRCPairedConnection();
  bool formatEncryptMsgData(us::dova::virodizazare::ViroDizazareMessage& envelope);

 private:
  bool sendBytes(const std::string& bytes, JRC_CONNECTION_TYPE target, const IJPControlDataSink* connection);
  // Whether the web key last read still serves the connections that talked under it: the settings
  // read off because the room is no longer signed in, and a touch controller or panel is still there.
  bool keepsWebKeyAfterSignOut() const;

  JPControlDataProtocol* sender_;
  JRCLinkContext* link_;
  // The web key and vector the last message was encrypted with while the settings held them.
  std::optional<std::pair<Kit::CSensitiveString, Kit::CSensitiveString>> webKeyInForce_;
};
