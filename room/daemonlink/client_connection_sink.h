#pragma once

// The daemon link's socket sink: the transport reports the connect outcome, each received message
// and the close here; the sink hands them to its JRClientDataMgr.

#include <cstdint>
#include <memory>

#include "platform/netio/socket_sink_base.h"

namespace room {

class JRClientDataMgr;
class JRDaemonClientHost;
class JRDaemonLinkDelegate;

class JRClientConnectionSink final : public mvx::socket_sink_base {
 public:
  // Starts with one reference, which the caller adopts (mvx::ref_ptr<...>::adopt).
  JRClientConnectionSink(JRDaemonLinkDelegate* delegate, JRDaemonClientHost* host);

  void on_connect(int reason, mvx::async_socket_it* socket, mvx::thread_wrapper_t* from_thread) override;
  int on_data_indicate(mvx::msg_db_t* msg, mvx::async_socket_it* socket, mvx::socket_ctx_t* remote) override;
  void on_send(int reason, mvx::async_socket_it* socket) override;
  void on_close(int reason, mvx::async_socket_it* socket) override;

  // Stops forwarding, for a socket that reports after the client has gone.
  void detach();

 private:
  ~JRClientConnectionSink() override;

  std::unique_ptr<JRClientDataMgr> dataMgr_;
};

}  // namespace room
