#include "room/controller/control_connection_sink.h"

#include <arpa/inet.h>

#include <new>
#include <string>

#include "platform/baseutil/msg_db.h"
#include "platform/commonkit/debug_logging.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/main_queue.h"
#include "platform/netio/pkg_framing.h"
#include "platform/netio/socket_ctx.h"
#include "room/controller/control_data_sink.h"

namespace {
long idOf(const void* p) { return static_cast<long>(reinterpret_cast<intptr_t>(p)); }
}  // namespace

JPControlConnectionSink::JPControlConnectionSink(std::unique_ptr<JPControlDataSinkMgr> dataSink)
    : dataSink_(std::move(dataSink)) {}

JPControlConnectionSink::~JPControlConnectionSink() { cleanup(); }

void* JPControlConnectionSink::query_interface(uint64_t iid) {
  if (iid == mvx::kIidAsyncSocketSink) return static_cast<mvx::async_socket_sink_it*>(this);
  if (iid == mvx::kIidRefCount) return static_cast<mvx::ref_count_t<mvx::null_lock>*>(this);
  return nullptr;
}

void JPControlConnectionSink::on_connect(int reason, mvx::async_socket_it* socket, mvx::thread_wrapper_t* from_thread) {
  LOG_DEBUG_LINE << "JPControlConnectionSink::on_connect(), reason = " << reason << ", socket = " << idOf(socket)
                 << ", from_thr = " << idOf(from_thread);
}

bool JPControlConnectionSink::checkIsLocalConnection(mvx::async_socket_it* socket) {
  mvx::socket_ctx_t* remote = socket ? socket->remote_ctx() : nullptr;
  if (!remote) return false;
  in_addr address{};
  if (::inet_pton(AF_INET, remote->host().c_str(), &address) != 1) {
    LOG_INFO_LINE << "JPControlConnectionSink::checkIsLocalConnection(), remote controller ip address is not IPV4 "
                     "address";
    return false;
  }
  const bool local = ntohl(address.s_addr) == INADDR_LOOPBACK;
  LOG_DEBUG_LINE << "JPControlConnectionSink::checkIsLocalConnection(), controller ip = " << remote->host()
                 << "; bIsLocalConnection = " << local;
  return local;
}

void JPControlConnectionSink::on_connect(mvx::async_socket_it* socket) {
  LOG_DEBUG_LINE << "JPControlConnectionSink::on_connect(), socket = " << idOf(socket);
  if (!socket) return;
  isLocal_ = checkIsLocalConnection(socket);
  if (mvx::socket_ctx_t* remote = socket->remote_ctx()) peerAddress_ = remote->host();
  if (dataSink_) dataSink_->setPeerAddress(peerAddress_);
  if (socket_.get() != socket) socket_ = mvx::ref_ptr<mvx::async_socket_it>(socket);
  // Before the sink starts the reading: no frame of a stranger gets past its header unchecked.
  const uint32_t limit = kMaxUnverifiedFrame;
  socket_->set_opt(mvx::kOptReceiveLimit, &limit, sizeof limit);
  // One request a turn: a controller's requests each wait behind what the room already has to do (the
  // other controllers' requests, the portal, the person at the screens), and while some wait nothing
  // more is read from it. So a controller that sends thousands of requests at once, of whatever kind,
  // slows itself down and nobody else.
  const uint32_t perTurn = kRequestsPerTurn;
  socket_->set_opt(mvx::kOptMessagesPerTurn, &perTurn, sizeof perTurn);
  // And a controller whose answers pile up unread gets no more of them until it has read: it cannot
  // close itself by asking faster than it reads, and it holds no more of the room's memory for it.
  const uint32_t pauseAbove = kPauseRequestsAbove;
  socket_->set_opt(mvx::kOptReceivePauseAbove, &pauseAbove, sizeof pauseAbove);
  socket_->set_sink(this);
  if (dataSink_) dataSink_->on_connect();
}

int JPControlConnectionSink::on_data_indicate(mvx::msg_db_t* msg, mvx::async_socket_it* socket,
                                              mvx::socket_ctx_t* remote) {
  if (!msg || !dataSink_) return kMessageNotTaken;
  if (remote && socket) {
    // The connection has taken a message: the transport's "awaiting first message" mark goes.
    if (mvx::socket_ctx_t* local = socket->local_ctx()) {
      local->set_flags(local->flags() & ~mvx::kCtxFlagAwaitingFirstMessage);
    }
  }
  uint64_t total = 0;
  for (mvx::msg_db_t* block = msg; block; block = block->next()) total += block->length();
  // A connection that has not verified costs the log nothing per message: whatever it sends, at most
  // its rate-limited refusal line is written.
  if (dataSink_->isVerified()) {
    LOG_DEBUG_LINE << "JPControlConnectionSink::on_data_indicate(), socket = " << idOf(socket)
                   << ", length = " << total;
  }
  if (total == 0 || total > INT32_MAX) return kMessageNotTaken;
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[total]);
  if (!bytes) return kMessageNotTaken;
  if (msg->read(bytes.get(), static_cast<uint32_t>(total)) != 0) return kMessageNotTaken;
  // The request may close this very connection (a rejected envelope, a replaced controller): the
  // sink and its data sink live until the delivery has returned.
  mvx::ref_ptr<JPControlConnectionSink> self(this);
  dataSink_->on_data_indicate(bytes.get(), static_cast<int32_t>(total), isLocal_);
  // Verified by this message: its next frames may be as large as the framing allows. (Frames that
  // arrived in the same read as the verify request were checked against the stranger's limit.)
  if (!receiveLimitRaised_ && dataSink_ && dataSink_->isVerified() && socket_) {
    const uint32_t limit = mvx::kPkgMaxMessage;
    socket_->set_opt(mvx::kOptReceiveLimit, &limit, sizeof limit);
    receiveLimitRaised_ = true;
  }
  return 0;
}

void JPControlConnectionSink::on_error(int error, mvx::async_socket_it* socket) {
  if ((error != mvx::kErrTooLarge && error != mvx::kErrEmptyMessage) || !dataSink_) return;
  // The socket closes right after this. The line says what the frame was and whose: a stranger's is
  // one of the refusals that strangers together write a few of a second, a verified controller's
  // counts against its own share.
  const bool verified = dataSink_->isVerified();
  if (auto more = dataSink_->admitRefusal()) {
    const uint32_t limit = receiveLimitRaised_ ? mvx::kPkgMaxMessage : kMaxUnverifiedFrame;
    const std::string frame =
        error == mvx::kErrEmptyMessage ? "an empty frame" : "a frame larger than " + std::to_string(limit) + " bytes";
    LOG_WARNING_LINE << "JPControlConnectionSink::on_error(), refuse " << frame
                     << (verified ? " from a verified controller" : " from a connection that is not verified")
                     << ", the connection is closed, socket = " << idOf(socket) << *more;
  }
}

void JPControlConnectionSink::on_send(int reason, mvx::async_socket_it* socket) {
  if (reason != 0) {
    LOG_DEBUG_LINE << "JPControlConnectionSink::on_send(), reason = " << reason << ", socket = " << idOf(socket);
  }
}

std::shared_ptr<logging::LogAccount> JPControlConnectionSink::logAccount() const {
  return dataSink_ ? dataSink_->logAccount() : nullptr;
}

void JPControlConnectionSink::on_close(int reason, mvx::async_socket_it* socket) {
  // The close and what it sets off count against the peer's share like its requests' lines: a peer that
  // connects and goes in a loop writes no more than one that stays.
  const logging::ChargeScope charge(logAccount());
  LOG_INFO_LINE << "JPControlConnectionSink::on_close(), reason = " << reason << ", socket = " << idOf(socket);
  mvx::ref_ptr<JPControlConnectionSink> self(this);
  socket_.reset();
  if (dataSink_) dataSink_->on_close();
}

bool JPControlConnectionSink::send_data(const uint8_t* data, uint32_t length) {
  const logging::QuietScope quiet(quietLog_);
  if (!socket_ || overflowed_) return false;
  // What waits is the transport's count: it packs many messages into one write and reports each write
  // done, not each message, so a count of our own kept by on_send would only grow, and would close a
  // controller that reads everything once a few MiB had been sent to it in all.
  if (queuedOutput() + length > kMaxQueuedOutput) {
    onOutputOverflow();
    return false;
  }
  mvx::msg_db_t* msg = mvx::msg_db_t::new_instance(length);
  if (!msg) return false;
  if (msg->write(data, length) != 0) {
    msg->release();
    return false;
  }
  const int result = socket_->send(msg);
  msg->release();
  if (result == mvx::kErrQueueFull) {
    onOutputOverflow();
    return false;
  }
  if (result != mvx::kOk) {
    LOG_INFO_LINE << "JPControlConnectionSink::send_data(), ret = " << result;
    return false;
  }
  return true;
}

uint64_t JPControlConnectionSink::queuedOutput() const {
  uint64_t queued = 0;
  if (socket_) socket_->get_opt(mvx::kOptQueuedBytes, &queued, sizeof queued);
  return queued;
}

void JPControlConnectionSink::onOutputOverflow() {
  LOG_WARNING_LINE << "JPControlConnectionSink::send_data(), the controller does not read, close it, queued = "
                   << queuedOutput() << ", socket = " << idOf(socket_.get());
  overflowed_ = true;
  if (socket_) {
    socket_->close(mvx::kReasonAbnormal);
    socket_.reset();
  }
  // The registry hears of it from the main queue, outside the send that found it.
  mvx::ref_ptr<JPControlConnectionSink> self(this);
  platform::mainQueue().post([self] {
    if (self->dataSink_) self->dataSink_->on_close();
  });
}

void JPControlConnectionSink::setQuietLog(bool quiet) {
  quietLog_ = quiet;
  if (dataSink_) dataSink_->setQuietLog(quiet);
}

void JPControlConnectionSink::disconnect() {
  const logging::QuietScope quiet(quietLog_);
  const logging::ChargeScope charge(logAccount());
  // A connection the peer has closed already has nothing left to close.
  if (socket_) {
    LOG_INFO_LINE << "JPControlConnectionSink::disconnect(), socket = " << idOf(socket_.get());
  }
  cleanup();
}

void JPControlConnectionSink::cleanup() {
  if (socket_) {
    socket_->close(0);
    socket_.reset();
  }
  if (dataSink_) dataSink_->detach();
}

bool JPControlConnectionSink::isSameConnection(const JPControlConnectionSink* other) const {
  if (!other) return false;
  if (other == this) return true;
  return other->socket_.get() == socket_.get();
}

bool JPControlConnectionSink::isSameConnectionWithSocket(const mvx::async_socket_it* socket) const {
  return socket && socket_ && socket_.get() == socket;
}
