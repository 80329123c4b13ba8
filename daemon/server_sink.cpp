#include "daemon/server_sink.h"

#include "daemon/connection_sink.h"
#include "platform/commonkit/logging.h"

namespace roomd {

namespace {
long idOf(const void* p) { return static_cast<long>(reinterpret_cast<intptr_t>(p)); }
}  // namespace

JRServerSink::JRServerSink(DaemonServices services, std::function<void()> onListenFailed)
    : services_(services), onListenFailed_(std::move(onListenFailed)) {}

JRServerSink::~JRServerSink() { dropConnections(); }

void JRServerSink::dropConnections() {
  disconnectNow(true);
  disconnectNow(false);
}

void JRServerSink::on_connect(int reason, mvx::async_socket_it* socket, mvx::thread_wrapper_t* from_thread) {
  LOG_INFO_LINE << "JRServerSink::on_connect(), reason = " << reason << ", socket = " << idOf(socket)
                << ", from_thr = " << idOf(from_thread);
  if (reason == mvx::kOk) {
    if (!socket) return;
    disconnectNow(false);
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
  disconnectNow(true);
  verified_ = std::move(pending_);
}

void JRServerSink::on_connection_close(bool isVerified, const void* connection) {
  LOG_INFO_LINE << "JRServerSink::on_connection_close(), isVerified = " << isVerified;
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
  mvx::ref_ptr<JRConnectionSink> connection = std::move(slot);
  connection->disconnect();
}

}  // namespace roomd
