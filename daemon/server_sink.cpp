/*
 * Decides who may connect to the daemon and keeps at most one pending and one verified connection.
 * A peer passes if it runs as root, as the daemon's own effective user or as the room's account;
 * it then waits as pending until its verification result moves it to the verified slot or drops
 * it. Data is sent to the verified connection only. A failed or closed listener is reported
 * through the callback given at construction.
 */
#include "daemon/server_sink.h"

#include <unistd.h>

#include <optional>
#include <string>

#include "daemon/connection_sink.h"
#include "daemon/daemon_util_helper.h"
#include "platform/netio/async_socket.h"
#include "platform/system/socket_owner.h"
#include "platform/commonkit/logging.h"

namespace roomd {

namespace {
long idOf(const void* p) { return static_cast<long>(reinterpret_cast<intptr_t>(p)); }
// Past this many refused accounts the counts start again (a peer cannot grow the map).
constexpr size_t kRefusedAccountsTracked = 64;
}  // namespace

JRServerSink::JRServerSink(DaemonServices services, std::function<void()> onListenFailed)
    : services_(services), onListenFailed_(std::move(onListenFailed)) {}

JRServerSink::~JRServerSink() { dropConnections(); }

// The destructor calls this too; after an earlier call both slots are empty and disconnectNow()
// returns early.
void JRServerSink::dropConnections() {
  disconnectNow(true);
  disconnectNow(false);
  // The listener stops (the daemon's end): the refusals left out so far are counted now.
  for (auto& [uid, budget] : refusedAccounts_) budget.flush();
}

bool JRServerSink::admit(mvx::async_socket_it* socket) {
  int fd = -1;
  // A handle that cannot be read becomes -1, which leaves the uid unset, so admitDescriptor()
  // refuses the connection.
  if (socket->get_opt(mvx::kOptNativeHandle, &fd, sizeof fd) != mvx::kOk) fd = -1;
  if (admitDescriptor(fd)) return true;
  socket->close(0);
  return false;
}

bool JRServerSink::admitDescriptor(int fd) {
  std::optional<uid_t> uid;
  if (fd >= 0) {
    // A peer that has already closed shows in the socket table without a socket (inode 0), and the
    // kernel then reports uid 0 for it: that is no one, not root.
    if (auto peer = platform::sys::loopbackPeer(fd); peer && peer->inode != 0) uid = peer->uid;
  }
  if (uid && (*uid == 0 || *uid == ::geteuid())) return true;
  if (uid && services_.util) {
    if (auto room = services_.util->roomAccount(); room && room->uid == *uid) return true;
  }
  // Peers without a known uid share one key, the largest uid_t value, and so one budget.
  const uid_t key = uid.value_or(static_cast<uid_t>(-1));
  if (refusedAccounts_.size() >= kRefusedAccountsTracked && !refusedAccounts_.contains(key)) refusedAccounts_.clear();
  // An account already in the map keeps its budget, so repeated refusals go on counting against it
  // instead of starting afresh.
  auto [budget, added] = refusedAccounts_.try_emplace(
      key, 3, "connections of " + (uid ? "uid " + std::to_string(*uid) : std::string("unknown peers")));
  if (budget->second.allow()) {
    LOG_WARNING_LINE << "JRServerSink::on_connect(), close a connection of "
                     << (uid ? "uid " + std::to_string(*uid) : std::string("an unknown peer"))
                     << ": only root and the room's account may connect";
  }
  return false;
}

// Once this is called, on_connect() no longer checks the peer itself, so the returned filter must
// be installed on the listening socket before it opens. The filter holds a reference to the sink,
// which keeps it alive for as long as the filter exists.
mvx::accept_filter JRServerSink::acceptFilter() {
  admittedAtAccept_ = true;
  return [self = mvx::ref_ptr<JRServerSink>(this)](int fd) { return self->admitDescriptor(fd); };
}

void JRServerSink::on_connect(int reason, mvx::async_socket_it* socket, mvx::thread_wrapper_t* from_thread) {
  if (reason == mvx::kOk && socket && !admittedAtAccept_ && !admit(socket)) return;
  LOG_INFO_LINE << "JRServerSink::on_connect(), reason = " << reason << ", socket = " << idOf(socket)
                << ", from_thr = " << idOf(from_thread);
  if (reason == mvx::kOk) {
    if (!socket) return;
    disconnectNow(false);
    // Stored before on_connect() runs, because on_verify_result() accepts a result only from the
    // connection in pending_.
    pending_ = mvx::ref_ptr<JRConnectionSink>::adopt(new JRConnectionSink(this, services_));
    pending_->on_connect(socket);
  } else if (reason == mvx::kReasonListenFailed) {
    if (onListenFailed_) onListenFailed_();
  }
}

int JRServerSink::on_data_indicate(mvx::msg_db_t*, mvx::async_socket_it* socket, mvx::socket_ctx_t*) {
  LOG_INFO_LINE << "JRServerSink::on_data_indicate(), socket = " << idOf(socket);
  return 0;
}

void JRServerSink::on_send(int reason, mvx::async_socket_it* socket) {
  LOG_INFO_LINE << "JRServerSink::on_send(), reason = " << reason << ", socket = " << idOf(socket);
}

void JRServerSink::on_close(int reason, mvx::async_socket_it* socket) {
  LOG_INFO_LINE << "JRServerSink::on_close(), reason = " << reason << ", socket = " << idOf(socket);
  // Handled like a failed listen: the listener's callback counts it and restarts after the square
  // of the count in seconds, so the third report waits 9 s.
  if (onListenFailed_) onListenFailed_();
}

bool JRServerSink::send_data(const uint8_t* data, uint32_t size) {
  LOG_INFO_LINE << "JRServerSink::send_data(), size = " << size;
  return verified_ ? verified_->send_data(data, size) : false;
}

void JRServerSink::on_verify_result(bool success, const void* connection) {
  LOG_INFO_LINE << "JRServerSink::on_verify_result(), success = " << success;
  // The result concerns the connection that asked. A verified connection that asks again stays
  // where it is either way; its handler decides what it may do.
  if (!pending_ || connection != pending_.get()) return;
  if (!success) {
    disconnectNow(false);
    return;
  }
  // The old verified connection goes first, to free the slot. If A is verified when B succeeds, A
  // is disconnected, B takes its place and pending_ ends up empty.
  disconnectNow(true);
  verified_ = std::move(pending_);
}

void JRServerSink::on_connection_close(bool isVerified, const void* connection) {
  LOG_INFO_LINE << "JRServerSink::on_connection_close(), isVerified = " << isVerified;
  // The pointer decides which slot is meant, and isVerified is only logged; a connection in
  // neither slot is ignored.
  if (verified_ && connection == verified_.get()) {
    disconnectNow(true);
  } else if (pending_ && connection == pending_.get()) {
    disconnectNow(false);
  }
}

void JRServerSink::disconnectNow(bool isVerified) {
  LOG_INFO_LINE << "JRServerSink::disconnectNow(), isVerified = " << isVerified;
  mvx::ref_ptr<JRConnectionSink>& slot = isVerified ? verified_ : pending_;
  if (!slot) return;
  // The slot is emptied before disconnect(), so a close reported back during that call matches
  // nothing and does not disconnect twice. The local reference keeps the object alive until the
  // call returns.
  mvx::ref_ptr<JRConnectionSink> connection = std::move(slot);
  connection->disconnect();
}

}  // namespace roomd
