#pragma once

// JPControlDataSinkMgr: the receive path of one controller connection. The connection sink hands it
// each whole received message; it decodes the envelope, applies the room's decryption rule, lets only
// the handshake through while the connection is not verified, runs the request parser, and tells the
// room that somebody is using it when the request counts as a manual operation. It carries the
// connection's verified flag and type (the registry sets them) and reports the connection's close.
//
// What it accepts (the send side is JPMessageComposer):
//   - bytes that do not parse as an envelope are dropped;
//   - with the join-only key set, an encrypted envelope made with that key (as key and vector) runs;
//   - with encrypted connections on (web setting with key and vector), an envelope that the web key
//     opens runs; anything else from a peer other than 127.0.0.1 closes the connection (the pending
//     one, or every verified connection of its type); from 127.0.0.1 a plain envelope runs;
//   - an encrypted envelope that no key opens into a request is dropped, never dispatched;
//   - a connection that is not verified may only verify and initialise: anything else is refused,
//     logged (a few lines a second at most) and does nothing.

#include <cstdint>
#include <string>

#include "platform/commonkit/sensitive_string.h"
#include "room/controller/connection_types.h"
#include "room/controller/refusal_limiter.h"

namespace us::dova::virodizazare {
class ViroDizazareMessage;
}

class JRCLinkContext;

class JPControlDataSinkMgr final : public IJPControlDataSink {
 public:
  // `link` is the controller-link owner the requests are carried out through.
  explicit JPControlDataSinkMgr(JRCLinkContext* link);
  ~JPControlDataSinkMgr() override;

  void setActionMgr(IJPControlConnectAction* actionMgr);
  // Stops reporting: the connection left the link (its record was deleted or the link went).
  void detach();

  void on_connect() override;
  void on_data_indicate(const uint8_t* data, int32_t length, bool isLocal) override;
  void on_close() override;

  // Verified as `type` (0 to 3; any other value leaves the type as it was).
  void setVerified(JRC_CONNECTION_TYPE type);
  bool isVerified() const { return verified_; }
  JRC_CONNECTION_TYPE connectionType() const { return connectionType_; }

  // The decryption rule: true when the envelope, possibly replaced by its decrypted request, is to
  // be parsed. May close connections (this one included) and then answers false.
  bool handle_encrypt_JRC_REQ_Msg(us::dova::virodizazare::ViroDizazareMessage& envelope, bool isLocal);
  // True when the envelope was replaced by the request it carried encrypted with key and vector.
  static bool decodeMessage(us::dova::virodizazare::ViroDizazareMessage& envelope, const Kit::CSensitiveString& key,
                            const Kit::CSensitiveString& iv);

 private:
  void reject();

  JRCLinkContext* link_;
  IJPControlConnectAction* actionMgr_ = nullptr;
  bool verified_ = false;
  JRC_CONNECTION_TYPE connectionType_ = kJRCConnectionNone;
  JRCRefusalLimiter refusals_;
};
