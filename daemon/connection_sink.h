#pragma once

// JRConnectionSink: the sink of one accepted connection. It turns each received frame into an
// envelope for the request parser, reports the connection's close to its handler (close reasons 0
// and 505 are orderly, anything else is a break), and sends the daemon's answers.

#include <sys/types.h>

#include <memory>
#include <optional>

#include "daemon/msg_handler.h"
#include "platform/baseutil/ref_count.h"
#include "platform/netio/async_socket.h"

namespace roomd {

class IJRConnectAction;

class JRConnectionSink final : public mvx::async_socket_sink_it, public mvx::ref_count_t<mvx::null_lock> {
 public:
  JRConnectionSink(IJRConnectAction* connectAction, DaemonServices services);

  long add_ref() override { return increment(); }
  long release() override { return decrement(); }
  long ref_count() const override { return get_count(); }

  void* query_interface(uint64_t iid) override;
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
  // The uid owning the peer's socket, from the kernel's socket table.
  std::optional<uid_t> peerUid() const;

 private:
  ~JRConnectionSink() override;
  void cleanup();

  IJRConnectAction* connectAction_;
  mvx::ref_ptr<mvx::async_socket_it> socket_;
  std::shared_ptr<JRMsgHandler> handler_;
};

}  // namespace roomd
