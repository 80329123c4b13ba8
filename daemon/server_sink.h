#pragma once

// JRServerSink: the sink of the listening socket. It holds at most one pending connection (accepted,
// not yet verified; a newer one replaces it) and one verified connection (a newly verified one
// replaces it), and sends every answer of the daemon to the verified connection. A connection from
// an account that may never verify is closed as it is accepted.

#include <sys/types.h>

#include <functional>
#include <map>

#include "daemon/connect_action.h"
#include "daemon/log_budget.h"
#include "daemon/msg_handler.h"
#include "platform/netio/socket_sink_base.h"

namespace roomd {

class JRConnectionSink;

class JRServerSink final : public mvx::socket_sink_base, public IJRConnectAction {
 public:
  // onListenFailed runs when the listening socket broke (accept failure or close).
  JRServerSink(DaemonServices services, std::function<void()> onListenFailed);

  void on_connect(int reason, mvx::async_socket_it* socket, mvx::thread_wrapper_t* from_thread) override;
  int on_data_indicate(mvx::msg_db_t* msg, mvx::async_socket_it* socket, mvx::socket_ctx_t* remote) override;
  void on_send(int reason, mvx::async_socket_it* socket) override;
  void on_close(int reason, mvx::async_socket_it* socket) override;

  bool send_data(const uint8_t* data, uint32_t size) override;
  void on_verify_result(bool success, const void* connection) override;
  void on_connection_close(bool isVerified, const void* connection) override;

  JRConnectionSink* pendingConnection() const { return pending_.get(); }
  JRConnectionSink* verifiedConnection() const { return verified_.get(); }
  // Drops both connections (the listener stopped).
  void dropConnections();
  // Whether the peer of the accepted descriptor `fd` may talk to the daemon at all: root, the
  // daemon's own account and the room's account may; a refusal costs the log a few lines a second per
  // account, whatever their number.
  bool admitDescriptor(int fd);
  // The filter for the listener (kOptAcceptFilter): the peer is checked as it is accepted, before
  // the transport builds anything for it, so a flood from another account drains the listen queue
  // fast. Once it is handed out, on_connect does not check a second time.
  mvx::accept_filter acceptFilter();

 private:
  ~JRServerSink() override;
  void disconnectNow(bool isVerified);
  // admitDescriptor() for a connection the transport has already built (a listener without the
  // filter); a refused one is closed at once, before it takes the pending slot.
  bool admit(mvx::async_socket_it* socket);

  // Refusals logged per peer account; a handful of accounts at most on one machine.
  std::map<uid_t, LogBudget> refusedAccounts_;
  bool admittedAtAccept_ = false;

  DaemonServices services_;
  std::function<void()> onListenFailed_;
  mvx::ref_ptr<JRConnectionSink> pending_;
  mvx::ref_ptr<JRConnectionSink> verified_;
};

}  // namespace roomd
