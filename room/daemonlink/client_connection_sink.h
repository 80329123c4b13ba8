#pragma once

// The daemon link's socket sink: the transport reports the connect outcome, each received message
// and the close here; the sink hands them to its JRClientDataMgr.

#include <cstdint>
#include <memory>

#include "platform/baseutil/ref_count.h"
#include "platform/netio/async_socket.h"

namespace room {

class JRClientDataMgr;
class JRDaemonClientHost;
class JRDaemonLinkDelegate;

class JRClientConnectionSink final : public mvx::async_socket_sink_it, public mvx::ref_count_t<mvx::null_lock> {
 public:
  // Starts with one reference, which the caller adopts (mvx::ref_ptr<...>::adopt).
  JRClientConnectionSink(JRDaemonLinkDelegate* delegate, JRDaemonClientHost* host);

  void* query_interface(uint64_t iid) override;
  void on_connect(int reason, mvx::async_socket_it* socket, mvx::thread_wrapper_t* from_thread) override;
  int on_data_indicate(mvx::msg_db_t* msg, mvx::async_socket_it* socket, mvx::socket_ctx_t* remote) override;
  void on_send(int reason, mvx::async_socket_it* socket) override;
  void on_close(int reason, mvx::async_socket_it* socket) override;

  long add_ref() override { return increment(); }
  long release() override { return decrement(); }
  long ref_count() const override { return get_count(); }

  // Stops forwarding, for a socket that reports after the client has gone.
  void detach();

 private:
  ~JRClientConnectionSink() override;

  std::unique_ptr<JRClientDataMgr> dataMgr_;
};

}  // namespace room
