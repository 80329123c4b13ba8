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
//     one, or every verified connection of its type); from 127.0.0.1 a plain envelope runs, and so does
//     an encrypted one that no key opens;
//   - with encrypted connections off, an envelope runs as it came, an encrypted one that no key opens
//     too: it names no request for the parser, but counts as somebody using the room;
//   - an encrypted envelope that a key opens into bytes that are no whole envelope (a request cut
//     short) is dropped from any peer, its connection kept, since the sender holds the key;
//   - a connection that is not verified may only verify and initialise: anything else is refused,
//     logged (a few lines a second at most) and does nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/commonkit/sensitive_string.h"
#include "room/controller/connection_types.h"
#include "room/controller/refusal_limiter.h"

namespace us::dova::virodizazare {
class ViroDizazareMessage;
}

class JRCLinkContext;
class JRCLogAccounts;
namespace logging {
class LogAccount;
class LogShare;
}

class JPControlDataSinkMgr final : public IJPControlDataSink {
 public:
  // A verified controller's requests logged in full each minute: a controller used by hand stays within
  // it, and one that polls at full speed writes a few kilobytes a minute, not a few a request.
  static constexpr int kRequestsLoggedPerMinute = 60;
  // The log a verified controller's requests may fill, with all that they set off (the engine's
  // answers, the views they refresh, the calls they leave on the main queue), at every level: a burst
  // that a controller used by hand stays within, then a steady rate. The share is its address's, kept
  // across its connections (JRCLogAccounts). Past it those lines are left out and counted, so a
  // controller that loops over any request, reconnecting or not, keeps the log's history a day long.
  static constexpr uint64_t kLogBurstBytes = 256 * 1024;
  static constexpr uint64_t kLogBytesPerSecond = 1024;
  // What all controllers' shares together may fill (JRCLogAccounts): a controller moving from address to
  // address, or a crowd of them, finds a fresh share at each, and the total keeps them all together to
  // a rate that leaves the log (its file and the copies its rotation keeps) a day of history beside the
  // room's own lines.
  static constexpr uint64_t kLogTotalBurstBytes = 1024 * 1024;
  static constexpr uint64_t kLogTotalBytesPerSecond = 2048;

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

  // The limiter that the refusals of this connection go through while it is not verified. The
  // listener gives every connection the same one, so strangers together write a few refusal lines a
  // second however many connections they open; without one the connection's own limiter serves.
  void setStrangerRefusals(JRCRefusalLimiter* limiter) { strangerRefusals_ = limiter; }
  // The book of the controllers' log shares; the connection's share is its peer's, once the address is
  // known (setPeerAddress): of no kind for its verify request, of the kind it verified as from then on.
  // Without a book, or before, the connection has a share of its own.
  void setLogAccounts(JRCLogAccounts* accounts) { logAccounts_ = accounts; }
  void setPeerAddress(std::string_view address);
  // The share the connection's lines are charged to now: its peer's, of no kind until it verifies and of
  // its kind from then on. What the connection itself sets off (its socket's close, the room letting it
  // go) is charged there as its requests' lines are.
  const std::shared_ptr<logging::LogAccount>& logAccount() const { return logAccount_; }
  // The connection is past its peer's log budget: its refusals write no line (the budget's summary
  // line counts its connection).
  void setQuietLog(bool quiet) { quietLog_ = quiet; }
  // The suffix for a refusal line when one may be written now (see JRCRefusalLimiter); counts the
  // refusal against a connection that has not verified (misbehaved()).
  std::optional<std::string> admitRefusal();
  // The same for the refusal of a verify request whose token does not verify: strangers together
  // write a few such lines a second, told how many were held back. Such a request is no misbehaviour.
  std::optional<std::string> admitRefusalLine() const override;
  // Whole messages received so far.
  uint64_t messagesReceived() const { return messagesReceived_; }
  // Whether it sent, before it verified, what such a connection may not send (a frame that is no
  // envelope, a request other than the verify request, an envelope that no key opens).
  bool misbehaved() const { return misbehaved_; }

  // The decryption rule: true when the envelope, possibly replaced by its decrypted request, is to
  // be parsed. May close connections (this one included) and then answers false.
  bool handle_encrypt_JRC_REQ_Msg(us::dova::virodizazare::ViroDizazareMessage& envelope, bool isLocal);

 private:
  // What key and vector made of an encrypted envelope: a request (the envelope replaced by it), nothing
  // (the key does not open it, or it holds no request), or bytes that are no whole envelope.
  enum class Opening { kRequest, kNotOpened, kUnreadable };
  static Opening openMessage(us::dova::virodizazare::ViroDizazareMessage& envelope, const Kit::CSensitiveString& key,
                             const Kit::CSensitiveString& iv);
  // Drops an encrypted envelope a key opened into a request cut short, with a refusal line.
  void dropCutShort();
  void reject();
  // Says how many lines the peer's requests set off were left out, once its share has room again and at
  // most once in logging::LogShare::kCountSpacing; a count still owed when the requests stop is said
  // by the share's own timer.
  void writeLeftOut();
  // The count line's share, for the account the connection's lines are charged to now.
  void renewLeftOutShare();

  JRCLinkContext* link_;
  IJPControlConnectAction* actionMgr_ = nullptr;
  bool verified_ = false;
  JRC_CONNECTION_TYPE connectionType_ = kJRCConnectionNone;
  mutable JRCRefusalLimiter refusals_;
  JRCRefusalLimiter* strangerRefusals_ = nullptr;
  // The requests of a verified connection logged in full; past them a request's lines below WARNING
  // are left out and counted in the next one logged.
  JRCRefusalLimiter requestLines_{kRequestsLoggedPerMinute, std::chrono::minutes(1), "requests not logged"};
  // What the requests of a verified connection set off is charged to its peer's share: through the first
  // while its requests are logged in full, through the second (which leaves out, besides, every line
  // below WARNING) past them.
  JRCLogAccounts* logAccounts_ = nullptr;
  std::optional<std::string> peerAddress_;
  std::shared_ptr<logging::LogAccount> logAccount_;
  std::shared_ptr<logging::LogAccount> quietAccount_;
  // Kept past the connection's end for as long as a count it owes may wait (see on_close).
  std::shared_ptr<logging::LogShare> leftOut_;
  bool quietLog_ = false;
  bool misbehaved_ = false;
  uint64_t messagesReceived_ = 0;
};
