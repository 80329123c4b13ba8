#include "daemon/connection_sink.h"

#include <memory>
#include <optional>
#include <vector>

#include "daemon/message_parser.h"
#include "daemon/peer_holder_lookout.h"
#include "jovoroom_daemon.pb.h"
#include "platform/baseutil/msg_db.h"
#include "platform/commonkit/logging.h"
#include "platform/netio/socket_ctx.h"
#include "platform/system/process_lookup.h"
#include "platform/system/room_guard_lock.h"
#include "platform/system/socket_owner.h"
#include "proto/converter/stream_converter.h"

namespace roomd {

namespace {
long idOf(const void* p) { return static_cast<long>(reinterpret_cast<intptr_t>(p)); }
}  // namespace

JRConnectionSink::JRConnectionSink(IJRConnectAction* connectAction, DaemonServices services)
    : connectAction_(connectAction), lookout_(services.lookout) {
  LOG_INFO_LINE << "JRConnectionSink::JRConnectionSink()";
  handler_ = JRMsgHandler::initWithConnectAction(
      connectAction, this, services,
      [this](std::weak_ptr<void> asker, std::function<void(std::optional<PeerIdentity>)> done) {
        lookUpPeer(std::move(asker), std::move(done));
      });
  handler_->setOnVerificationAnswered([this] { handleHeldBack(); });
  handler_->setPeerOwner([this]() -> std::optional<uid_t> {
    int fd = -1;
    if (!socket_ || socket_->get_opt(mvx::kOptNativeHandle, &fd, sizeof fd) != mvx::kOk || fd < 0) return std::nullopt;
    const auto peer = platform::sys::loopbackPeer(fd);
    // A peer already gone reads as uid 0 (no socket): that decides nothing here.
    if (!peer || peer->inode == 0) return std::nullopt;
    return peer->uid;
  });
}

JRConnectionSink::~JRConnectionSink() {
  LOG_INFO_LINE << "JRConnectionSink::~JRConnectionSink()";
  cleanup();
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

namespace {

// The peer as the handler sees it, from what the look at its socket's holders found.
PeerIdentity identityOf(uid_t uid, const PeerHolders& holders) {
  PeerIdentity identity;
  identity.uid = uid;
  identity.executables = [executables = holders.executables] { return executables; };
  identity.roots = [arguments = holders.arguments] {
    std::vector<std::string> roots;
    for (const auto& args : arguments) roots.push_back(platform::sys::roomRootOf(args));
    return roots;
  };
  identity.arguments = [arguments = holders.arguments] { return arguments; };
  identity.sessions = [sessions = holders.sessions] {
    std::vector<pid_t> known;
    for (const auto& session : sessions) {
      if (session) known.push_back(*session);
    }
    return known;
  };
  return identity;
}

}  // namespace

void JRConnectionSink::lookUpPeer(std::weak_ptr<void> asker,
                                  std::function<void(std::optional<PeerIdentity>)> done) const {
  // Both ends (addresses and ports) come from the connection's own descriptor; the kernel names the
  // peer socket's owner at once.
  int fd = -1;
  std::optional<platform::sys::LoopbackPeer> peer;
  if (socket_ && socket_->get_opt(mvx::kOptNativeHandle, &fd, sizeof fd) == mvx::kOk && fd >= 0) {
    peer = platform::sys::loopbackPeer(fd);
  }
  if (!peer) {
    done(std::nullopt);
    return;
  }
  const uid_t uid = peer->uid;
  // Finding the processes holding the socket reads the descriptors of its owner's and root's
  // processes, seconds on a busy machine: an lookout does it off the main queue. One look serves
  // the holders' executables, sessions, roots and command lines (they describe the same processes).
  if (!lookout_) {
    done(identityOf(uid, lookUpPeerHolders(nullptr, *peer)));
    return;
  }
  lookout_->look(*peer, std::move(asker), [uid, done = std::move(done)](std::optional<PeerHolders> holders) {
    if (!holders) {
      LOG_WARNING_LINE << "JRConnectionSink::lookUpPeer(), too many verifications wait already";
      done(std::nullopt);
      return;
    }
    done(identityOf(uid, *holders));
  });
}

int JRConnectionSink::on_data_indicate(mvx::msg_db_t* msg, mvx::async_socket_it* socket, mvx::socket_ctx_t* remote) {
  if (!msg) return 999;
  // The verified room application is logged in full; anyone else only for a few messages a second.
  const bool logged = (handler_ && handler_->isVerified()) || logBudget_.allow();
  if (remote && socket) {
    if (logged) remote->dump();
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
    if (logged) {
      LOG_WARNING_LINE << "JRConnectionSink::on_data_indicate(), drop a message that does not parse, length = "
                       << total;
    }
    return 0;
  }
  if (!handler_) return 0;
  // While its verification is under way a connection's requests wait, so that they are carried out
  // in the order sent, after the answer; a peer that sends more than a few meanwhile loses the rest.
  if (handler_->isVerifying() || !heldBack_.empty()) {
    if (heldBack_.size() >= kMostHeldBack) {
      if (logged) {
        LOG_WARNING_LINE << "JRConnectionSink::on_data_indicate(), drop a message sent during the connection's "
                            "verification: "
                         << kMostHeldBack << " wait already";
      }
      return 0;
    }
    heldBack_.push_back(std::move(envelope));
    return 0;
  }
  handle(envelope, logged);
  return 0;
}

void JRConnectionSink::handle(const us::dova::jovoroom::daemon::DovaRoomDeamonMessage& envelope, bool logged) {
  // A handler torn down by this very message stays alive until the parse is over.
  std::shared_ptr<JRMsgHandler> handler = handler_;
  if (!handler) return;
  handler->setQuiet(!logged);
  JRMessageParser parser(envelope, handler.get(), logged);
  parser.parse();
  handler->setQuiet(false);
}

void JRConnectionSink::handleHeldBack() {
  // Called from the handler's answer, which a request handled here may start again: one pass at a time.
  if (handlingHeldBack_) return;
  handlingHeldBack_ = true;
  // A request may close the connection, which drops the server's reference to this sink.
  mvx::ref_ptr<JRConnectionSink> self(this);
  while (!heldBack_.empty() && handler_ && !handler_->isVerifying()) {
    const auto envelope = std::move(heldBack_.front());
    heldBack_.pop_front();
    handle(envelope, handler_->isVerified() || logBudget_.allow());
  }
  handlingHeldBack_ = false;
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
  heldBack_.clear();
  // What this connection had left out is counted now: no later message of it will come to say so.
  logBudget_.flush();
  if (handler_) {
    handler_->cleanup();
    handler_.reset();
  }
}

}  // namespace roomd
