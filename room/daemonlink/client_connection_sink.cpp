#include "room/daemonlink/client_connection_sink.h"

#include <new>
#include <optional>

#include "platform/baseutil/msg_db.h"
#include "platform/commonkit/logging.h"
#include "platform/netio/socket_ctx.h"
#include "platform/system/socket_owner.h"
#include "room/daemonlink/client_data_mgr.h"
#include "room/daemonlink/daemon_socket_client.h"

namespace room {

namespace {

// What on_data_indicate answers the transport for a message it could not take.
constexpr int kMessageNotTaken = 999;

// True when the kernel's socket table says the other end of the connection belongs to the daemon's
// user. Anyone may listen on a loopback port while the daemon is down; such a listener must not
// receive the room user's details (or an automatic-login password).
bool isDaemonEnd(mvx::async_socket_it* socket) {
  mvx::socket_ctx_t* remote = socket ? socket->remote_ctx() : nullptr;
  if (remote == nullptr) return false;
  // Both ends (addresses and ports) come from the connection's own descriptor.
  int fd = -1;
  if (socket->get_opt(mvx::kOptNativeHandle, &fd, sizeof fd) != mvx::kOk || fd < 0) return false;
  const std::optional<uid_t> owner = platform::sys::loopbackPeerUid(fd);
  if (!owner) {
    LOG_WARNING_LINE << "JRClientConnectionSink::on_connect(), the daemon's end of the connection "
                        "is not in the socket table, port = "
                     << remote->port();
    return false;
  }
  if (*owner != JRClient::trustedDaemonUid()) {
    LOG_WARNING_LINE << "JRClientConnectionSink::on_connect(), refuse a listener that does not "
                        "belong to the daemon, port = "
                     << remote->port() << ", uid = " << *owner;
    return false;
  }
  return true;
}

}  // namespace

JRClientConnectionSink::JRClientConnectionSink(JRDaemonLinkDelegate* delegate, JRDaemonClientHost* host)
    : dataMgr_(std::make_unique<JRClientDataMgr>(delegate, host)) {}

JRClientConnectionSink::~JRClientConnectionSink() = default;

void JRClientConnectionSink::on_connect(int reason, mvx::async_socket_it* socket, mvx::thread_wrapper_t* from_thread) {
  LOG_INFO_LINE << "JRClientConnectionSink::on_connect(), reason = " << reason
                << ", socket = " << static_cast<const void*>(socket)
                << ", from_thr = " << static_cast<const void*>(from_thread);
  mvx::ref_ptr<JRClientConnectionSink> self(this);  // the receiver may end the link
  bool connected = reason == mvx::kOk;
  if (connected && !isDaemonEnd(socket)) {
    socket->close(0);
    connected = false;
  }
  dataMgr_->on_connect(connected);
}

int JRClientConnectionSink::on_data_indicate(mvx::msg_db_t* msg, mvx::async_socket_it* socket,
                                             mvx::socket_ctx_t* remote) {
  LOG_INFO_LINE << "JRClientConnectionSink::on_data_indicate(), msg = " << static_cast<const void*>(msg)
                << ", socket = " << static_cast<const void*>(socket)
                << ", remote = " << static_cast<const void*>(remote);
  if (msg == nullptr) return kMessageNotTaken;
  if (remote != nullptr) {
    LOG_INFO_LINE << "JRClientConnectionSink::on_data_indicate(), remote = " << remote->describe();
    remote->dump();
    // The connection has now taken a message: clear the transport's "awaiting first message" mark.
    mvx::socket_ctx_t* local = nullptr;
    if (socket != nullptr && socket->get_opt(mvx::kOptLocalCtx, &local, sizeof(local)) == mvx::kOk &&
        local != nullptr) {
      local->set_flags(local->flags() & ~mvx::kCtxFlagAwaitingFirstMessage);
    }
  }
  const uint32_t length = msg->total_length();
  if (length < 1) return kMessageNotTaken;
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[length]);
  if (!bytes) return kMessageNotTaken;
  if (msg->read(bytes.get(), length) != 0) return kMessageNotTaken;
  mvx::ref_ptr<JRClientConnectionSink> self(this);  // the handler may end the link
  dataMgr_->on_data_indicate(bytes.get(), length);
  return 0;
}

void JRClientConnectionSink::on_send(int reason, mvx::async_socket_it* socket) {
  LOG_INFO_LINE << "JRClientConnectionSink::on_send(), reason = " << reason
                << ", socket = " << static_cast<const void*>(socket);
}

void JRClientConnectionSink::on_close(int reason, mvx::async_socket_it* socket) {
  LOG_INFO_LINE << "JRClientConnectionSink::on_close(), reason = " << reason
                << ", socket = " << static_cast<const void*>(socket);
  mvx::ref_ptr<JRClientConnectionSink> self(this);  // the receiver may end the link
  // 0 is the peer's orderly close and 505 a transport shut-down; anything else is a break.
  dataMgr_->on_close(reason == mvx::kOk || reason == mvx::kReasonShutdown);
}

void JRClientConnectionSink::detach() { dataMgr_->detach(); }

}  // namespace room
