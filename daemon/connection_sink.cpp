#include "daemon/connection_sink.h"

#include <vector>

#include "daemon/message_parser.h"
#include "jovoroom_daemon.pb.h"
#include "platform/baseutil/msg_db.h"
#include "platform/commonkit/logging.h"
#include "platform/netio/socket_ctx.h"
#include "platform/system/socket_owner.h"
#include "proto/converter/stream_converter.h"

namespace roomd {

namespace {
long idOf(const void* p) { return static_cast<long>(reinterpret_cast<intptr_t>(p)); }
}  // namespace

JRConnectionSink::JRConnectionSink(IJRConnectAction* connectAction, DaemonServices services)
    : connectAction_(connectAction) {
  LOG_INFO_LINE << "JRConnectionSink::JRConnectionSink()";
  handler_ = JRMsgHandler::initWithConnectAction(connectAction, this, services, [this] { return peerUid(); });
}

JRConnectionSink::~JRConnectionSink() {
  LOG_INFO_LINE << "JRConnectionSink::~JRConnectionSink()";
  cleanup();
}

void* JRConnectionSink::query_interface(uint64_t iid) {
  if (iid == mvx::kIidAsyncSocketSink) return static_cast<mvx::async_socket_sink_it*>(this);
  if (iid == mvx::kIidRefCount) return static_cast<mvx::ref_count_t<mvx::null_lock>*>(this);
  return nullptr;
}

void JRConnectionSink::on_connect(int reason, mvx::async_socket_it* socket, mvx::thread_wrapper_t* from_thread) {
  LOG_INFO_LINE << "JRConnectionSink::on_connect(), reason = " << reason << ", socket = " << idOf(socket)
                << ", from_thr = " << idOf(from_thread);
}

void JRConnectionSink::on_connect(mvx::async_socket_it* socket) {
  LOG_INFO_LINE << "JRConnectionSink::on_connect(), socket = " << idOf(socket);
  if (!socket) return;
  if (socket_.get() != socket) socket_ = mvx::ref_ptr<mvx::async_socket_it>(socket);
  socket_->set_sink(this);
}

std::optional<uid_t> JRConnectionSink::peerUid() const {
  if (!socket_) return std::nullopt;
  // Both ends (addresses and ports) come from the connection's own descriptor.
  int fd = -1;
  if (socket_->get_opt(mvx::kOptNativeHandle, &fd, sizeof fd) != mvx::kOk || fd < 0) return std::nullopt;
  return platform::sys::loopbackPeerUid(fd);
}

int JRConnectionSink::on_data_indicate(mvx::msg_db_t* msg, mvx::async_socket_it* socket, mvx::socket_ctx_t* remote) {
  if (!msg) return 999;
  if (remote && socket) {
    remote->dump();
    if (mvx::socket_ctx_t* local = socket->local_ctx())
      local->set_flags(local->flags() & ~mvx::kCtxFlagAwaitingFirstMessage);
  }
  uint64_t total = 0;
  for (mvx::msg_db_t* block = msg; block; block = block->next()) total += block->length();
  if (total == 0 || total > UINT32_MAX) return 999;
  std::vector<uint8_t> bytes;
  try {
    bytes.resize(total);
  } catch (const std::bad_alloc&) {
    return 999;
  }
  if (msg->read(bytes.data(), static_cast<uint32_t>(total)) != 0) return 999;
  us::dova::jovoroom::daemon::DovaRoomDeamonMessage envelope;
  // A frame that is not a whole envelope is dropped: what was read before the fault could name a
  // request without the fields that give it meaning.
  if (!room::JPPBStreamConverter::ProtoFromByteStream(&envelope, bytes.data(), bytes.size())) {
    LOG_WARNING_LINE << "JRConnectionSink::on_data_indicate(), drop a message that does not parse, length = " << total;
    return 0;
  }
  // A handler torn down by this very message stays alive until the parse is over.
  std::shared_ptr<JRMsgHandler> handler = handler_;
  if (!handler) return 0;
  JRMessageParser parser(envelope, handler.get());
  parser.parse();
  return 0;
}

void JRConnectionSink::on_send(int reason, mvx::async_socket_it* socket) {
  LOG_INFO_LINE << "JRConnectionSink::on_send(), reason = " << reason << ", socket = " << idOf(socket);
}

void JRConnectionSink::on_close(int reason, mvx::async_socket_it* socket) {
  LOG_INFO_LINE << "JRConnectionSink::on_close(), reason = " << reason << ", socket = " << idOf(socket);
  std::shared_ptr<JRMsgHandler> handler = handler_;
  if (handler) handler->onJRDisconnectedNormally(reason == 0 || reason == mvx::kReasonShutdown);
}

bool JRConnectionSink::send_data(const uint8_t* data, uint32_t size) {
  LOG_INFO_LINE << "JRConnectionSink::send_data(), size = " << size;
  if (!socket_) return false;
  mvx::msg_db_t* msg = mvx::msg_db_t::new_instance(size);
  if (!msg) return false;
  if (msg->write(data, size) != 0) {
    msg->release();
    return false;
  }
  int result = socket_->send(msg);
  msg->release();
  return result == mvx::kOk;
}

void JRConnectionSink::disconnect() {
  LOG_INFO_LINE << "JRConnectionSink::disconnect()";
  cleanup();
}

void JRConnectionSink::cleanup() {
  LOG_INFO_LINE << "JRConnectionSink::cleanup()";
  if (socket_) {
    socket_->close(0);
    socket_.reset();
  }
  connectAction_ = nullptr;
  if (handler_) {
    handler_->cleanup();
    handler_.reset();
  }
}

}  // namespace roomd
