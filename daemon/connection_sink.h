#pragma once

// JRConnectionSink: the sink of one accepted connection. It turns each received frame into an
// envelope for the request parser, reports the connection's close to its handler (close reasons 0
// and 505 are orderly, anything else is a break), and sends the daemon's answers. It tells its
// handler who the peer is (from the kernel's socket table and /proc), and keeps what an unverified
// peer can make it log to a few messages a second.

#include <sys/types.h>

#include <memory>
#include <optional>

#include "daemon/log_budget.h"
#include "daemon/msg_handler.h"
#include "platform/netio/socket_sink_base.h"

namespace roomd {

class IJRConnectAction;

class JRConnectionSink final : public mvx::socket_sink_base {
 public:
  JRConnectionSink(IJRConnectAction* connectAction, DaemonServices services);

  void on_connect(int reason, mvx::async_socket_it* socket, mvx::thread_wrapper_t* from_thread) override;
  int on_data_indicate(mvx::msg_db_t* msg, mvx::async_socket_it* socket, mvx::socket_ctx_t* remote) override;
  void on_send(int reason, mvx::async_socket_it* socket) override;
  void on_close(int reason, mvx::async_socket_it* socket) override;

  // Takes the accepted socket and becomes its sink.
  void on_connect(mvx::async_socket_it* socket);
  bool send_data(const uint8_t* data, uint32_t size);
  // Closes the connection (reason 0) and tears the handler down, so the close has no further effect.
  void disconnect();

  JRMsgHandler* handler() const { return handler_.get(); }
  // Who the peer is: the uid owning its socket, and the processes that hold it.
  std::optional<PeerIdentity> peerIdentity() const;

 private:
  ~JRConnectionSink() override;
  void cleanup();

  IJRConnectAction* connectAction_;
  mvx::ref_ptr<mvx::async_socket_it> socket_;
  std::shared_ptr<JRMsgHandler> handler_;
  LogBudget logBudget_{3, "messages of this connection"};
};

}  // namespace roomd
