#pragma once

// JRConnectionSink: the sink of one accepted connection. It turns each received frame into an
// envelope for the request parser, reports the connection's close to its handler (close reasons 0
// and 505 are orderly, anything else is a break), and sends the daemon's answers. It tells its
// handler who the peer is (from the kernel's socket table and /proc), and keeps what an unverified
// peer can make it log to a few messages a second.

#include <sys/types.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "daemon/log_budget.h"
#include "daemon/msg_handler.h"
#include "jovoroom_daemon.pb.h"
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
  // Looks for who the peer is: the uid owning its socket, and the processes that hold it. `done` gets
  // the answer on the main queue (or at once, without an lookout), unless `asker` has expired.
  void lookUpPeer(std::weak_ptr<void> asker, std::function<void(std::optional<PeerIdentity>)> done) const;

  // The most requests a connection may send while its verification is under way; further ones are
  // dropped.
  static constexpr size_t kMostHeldBack = 16;

 private:
  ~JRConnectionSink() override;
  void cleanup();
  // Parses one request and hands it to the handler.
  void handle(const us::dova::jovoroom::daemon::DovaRoomDeamonMessage& envelope, bool logged);
  // Carries out the requests held back during a verification, until one starts another.
  void handleHeldBack();

  IJRConnectAction* connectAction_;
  PeerHolderLookout* lookout_;
  mvx::ref_ptr<mvx::async_socket_it> socket_;
  std::shared_ptr<JRMsgHandler> handler_;
  LogBudget logBudget_{3, "messages of this connection"};
  std::deque<us::dova::jovoroom::daemon::DovaRoomDeamonMessage> heldBack_;
  bool handlingHeldBack_ = false;
};

}  // namespace roomd
