#pragma once

// JPControlConnectionSink: the sink of one accepted controller socket. It hands every whole framed
// message to its data sink (the receive path, control_data_sink.h) and sends whole framed messages
// on request. It is counted: the server sink holds it while it sets the connection up, the
// registry's connection record holds it for as long as the record lives, and the transport holds
// it while the socket is attached. A record deleted while the connection is delivering a message
// (a rejected or replaced connection) only drops its reference: the sink keeps itself alive until
// its own delivery has returned, and goes afterwards.
//
// Output is bounded: a peer whose answers wait to be written is not given its next request until it
// has read them (kPauseRequestsAbove), and a peer that does not read at all is closed once more than
// kMaxQueuedOutput bytes wait to be written to it (what the room sends it unasked). The close is reported to the registry from the main queue afterwards, never
// from inside the send that found it, so a broadcast over the registry's groups is not disturbed.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/baseutil/ref_count.h"
#include "platform/netio/async_socket.h"

class JPControlDataSinkMgr;
namespace logging {
class LogAccount;
}

class JPControlConnectionSink final : public mvx::async_socket_sink_it, public mvx::ref_count_t<mvx::null_lock> {
 public:
  // The largest frame a connection may send before it has verified: a verify request is well under a
  // kilobyte, and strangers by the thousand each holding most of a large frame would hold the room's
  // memory. A larger frame ends the connection at its header, with a refusal counted with the
  // strangers' others. A verified connection may send frames up to the framing's own limit.
  static constexpr uint32_t kMaxUnverifiedFrame = 64 * 1024;
  // The most output that may wait for one peer.
  static constexpr uint32_t kMaxQueuedOutput = 4u * 1024 * 1024;
  // While more than this waits to be written to the peer, none of its further requests is taken (see
  // mvx::kOptReceivePauseAbove): a controller that sends faster than it reads its answers is answered
  // at the pace it reads, in order, and is not closed for it. Well below kMaxQueuedOutput, so that the
  // answers of the request that crossed it and the room's notices to every controller still fit.
  static constexpr uint32_t kPauseRequestsAbove = 1024 * 1024;
  // How many of a connection's received requests are handled in one turn of the main queue (see
  // mvx::kOptMessagesPerTurn); the rest wait behind the room's other work.
  static constexpr uint32_t kRequestsPerTurn = 1;
  // What on_data_indicate answers the transport for a message that was not handed on.
  static constexpr int kMessageNotTaken = 999;

  // Takes ownership of the data sink. Starts with one reference, which the caller adopts.
  explicit JPControlConnectionSink(std::unique_ptr<JPControlDataSinkMgr> dataSink);

  long add_ref() override { return increment(); }
  long release() override { return decrement(); }
  long ref_count() const override { return get_count(); }

  void* query_interface(uint64_t iid) override;
  void on_connect(int reason, mvx::async_socket_it* socket, mvx::thread_wrapper_t* from_thread) override;
  int on_data_indicate(mvx::msg_db_t* msg, mvx::async_socket_it* socket, mvx::socket_ctx_t* remote) override;
  void on_send(int reason, mvx::async_socket_it* socket) override;
  void on_close(int reason, mvx::async_socket_it* socket) override;
  void on_error(int error, mvx::async_socket_it* socket) override;

  // Attaches the accepted socket: decides whether the peer is local, keeps the socket and becomes
  // its sink.
  void on_connect(mvx::async_socket_it* socket);
  // Sends one whole message; true when the transport took it.
  bool send_data(const uint8_t* data, uint32_t length);
  // Closes the socket (reason 0) and drops it; the data sink stops reporting to the link.
  void disconnect();

  bool isSameConnection(const JPControlConnectionSink* other) const;
  bool isSameConnectionWithSocket(const mvx::async_socket_it* socket) const;
  mvx::ref_ptr<mvx::async_socket_it> getSocketID() const { return socket_; }
  JPControlDataSinkMgr* dataSink() const { return dataSink_.get(); }
  bool isLocal() const { return isLocal_; }
  // The peer's address as the transport gave it at attachment ("" before).
  const std::string& peerAddress() const { return peerAddress_; }
  // Whether the room's work for this connection writes its lines below WARNING (see mvx::connection_log_budget);
  // a quiet connection that has not verified writes no refusal line either.
  void setQuietLog(bool quiet);
  bool quietLog() const { return quietLog_; }
  // The peer's share of the log that the connection's lines are charged to now (null without a data sink).
  std::shared_ptr<logging::LogAccount> logAccount() const;

  // True when the peer is the IPv4 loopback address 127.0.0.1 (any other address and every IPv6
  // peer are not local).
  static bool checkIsLocalConnection(mvx::async_socket_it* socket);

 private:
  ~JPControlConnectionSink() override;
  void cleanup();
  void onOutputOverflow();
  // Bytes handed to the transport and not yet written to the peer (0 without a socket).
  uint64_t queuedOutput() const;

  mvx::ref_ptr<mvx::async_socket_it> socket_;
  std::unique_ptr<JPControlDataSinkMgr> dataSink_;
  bool isLocal_ = false;
  std::string peerAddress_;
  bool overflowed_ = false;
  bool quietLog_ = false;
  // The socket takes frames up to the framing's own limit (the connection verified).
  bool receiveLimitRaised_ = false;
};
