#include "daemon/connection_sink.h"

#include <memory>
#include <optional>
#include <vector>

#include "daemon/message_parser.h"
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
    : connectAction_(connectAction) {
  LOG_INFO_LINE << "JRConnectionSink::JRConnectionSink()";
  handler_ = JRMsgHandler::initWithConnectAction(connectAction, this, services, [this] { return peerIdentity(); });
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

std::optional<PeerIdentity> JRConnectionSink::peerIdentity() const {
  if (!socket_) return std::nullopt;
  // Both ends (addresses and ports) come from the connection's own descriptor.
  int fd = -1;
  if (socket_->get_opt(mvx::kOptNativeHandle, &fd, sizeof fd) != mvx::kOk || fd < 0) return std::nullopt;
  auto peer = platform::sys::loopbackPeer(fd);
  if (!peer) return std::nullopt;
  const ino_t inode = peer->inode;
  // Finding the holders reads every descriptor of every process: on a busy machine with a thousand
  // processes that is seconds, and a verification asks for the holders' executables, sessions, roots
  // and command lines. One look serves all of them (and they describe the same processes).
  auto holders = std::make_shared<std::optional<std::vector<pid_t>>>();
  auto holding = [inode, holders]() -> const std::vector<pid_t>& {
    if (!*holders) *holders = platform::sys::processesHoldingSocket(inode);
    return **holders;
  };
  PeerIdentity identity;
  identity.uid = peer->uid;
  identity.executables = [holding] {
    std::vector<std::string> executables;
    for (pid_t pid : holding()) executables.push_back(platform::sys::processExecutable(pid));
    return executables;
  };
  identity.roots = [holding] {
    std::vector<std::string> roots;
    for (pid_t pid : holding()) roots.push_back(platform::sys::roomRootOf(platform::sys::processArguments(pid)));
    return roots;
  };
  identity.arguments = [holding] {
    std::vector<std::vector<std::string>> arguments;
    for (pid_t pid : holding()) arguments.push_back(platform::sys::processArguments(pid));
    return arguments;
  };
  identity.sessions = [holding] {
    std::vector<pid_t> sessions;
    for (pid_t pid : holding()) {
      if (auto session = platform::sys::processSession(pid)) sessions.push_back(*session);
    }
    return sessions;
  };
  return identity;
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
  // A handler torn down by this very message stays alive until the parse is over.
  std::shared_ptr<JRMsgHandler> handler = handler_;
  if (!handler) return 0;
  handler->setQuiet(!logged);
  JRMessageParser parser(envelope, handler.get(), logged);
  parser.parse();
  handler->setQuiet(false);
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
