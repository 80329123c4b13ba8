#include "platform/netio/tcp_async_socket.h"

#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <asio.hpp>
#include <cstring>
#include <deque>
#include <set>
#include <vector>

#include "platform/baseutil/msg_db.h"
#include "platform/commonkit/debug_logging.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/main_queue.h"
#include "platform/netio/pkg_framing.h"

namespace mvx {

namespace detail {

// Connections closed locally that still write what was queued and their close notice (main thread
// only): see tp_closes_still_writing.
size_t closesStillWriting = 0;

struct tcp_io_state {
  explicit tcp_io_state(asio::io_context& io) : socket(io), acceptor(io) {}

  asio::ip::tcp::socket socket;
  asio::ip::tcp::acceptor acceptor;
  // The socket object these handles belong to; cleared when it is destroyed, so late completions
  // find nobody to call.
  tcp_async_socket* owner = nullptr;
  pkg_decoder decoder;
  // Only the bytes a read reports are used, so it is not cleared: a connection costs no 64 KiB memset.
  std::array<uint8_t, 64 * 1024> buffer;
  // Where the wait for bytes peeks (see start_reading).
  std::array<uint8_t, 1> peek;
  // Frames waiting to be written, packed into blocks of up to kOutBlockSize bytes so that many small
  // answers cost no more memory than their bytes; the first block is in flight while `writing`.
  std::deque<std::vector<uint8_t>> out;
  size_t queued = 0;
  size_t peakQueued = 0;  // the most that waited since the queue was last empty
  bool writing = false;
  bool overflowed = false;  // the peer left more unread than allowed; the connection is ending
  bool reading = false;
  // The part of `buffer` that the last read brought and the decoder has not taken yet (see
  // kOptMessagesPerTurn): from `unreadAt` to `unreadEnd`. Reading waits until it is all taken, so the
  // buffer holds it and a connection costs no more memory however many frames wait.
  size_t unreadAt = 0;
  size_t unreadEnd = 0;
  // A later turn that gives the sink more of what the read brought is posted.
  bool deliveryPosted = false;
  uint32_t messagesPerTurn = 0;
  // kOptReceivePauseAbove: the bound (0 = none), and whether delivery and reading wait for the peer to
  // take its answers.
  size_t pauseAbove = 0;
  bool pausedForOutput = false;
  // Whether delivery waits for the peer to read: more than the bound waits to be written to it.
  bool outputBacklogged() const { return pauseAbove != 0 && queued > pauseAbove; }
  bool closing = false;  // closed locally: write what is queued, then close the descriptor
  bool lingering = false;  // counted in closesStillWriting until the descriptor closes
  bool timedOut = false;
  platform::TimerHandle connectTimer;
  platform::TimerHandle stallTimer;
  platform::TimerHandle lingerTimer;
  // A listener that ran out of descriptors waits here before it accepts again.
  platform::TimerHandle acceptRetryTimer;
  platform::Duration lastAcceptFailureLine = platform::Duration::min();
  uint64_t acceptFailuresHeldBack = 0;
  // Asked with each accepted descriptor before anything is built for it (kOptAcceptFilter).
  accept_filter acceptFilter;
  // The socket's events run in a logging::QuietScope (kOptQuietLog).
  bool quietLog = false;

  // Writes the queued frames one after the other.
  static void write_next(const std::shared_ptr<tcp_io_state>& st);

  // The block that the next frame of `size` bytes goes into: the last one while it is not being
  // written and has room, else a new one. The bytes count as queued from here on.
  std::vector<uint8_t>& blockFor(size_t size) {
    const bool lastIsFree = !out.empty() && (out.size() > 1 || !writing);
    if (!lastIsFree || out.back().size() + size > kOutBlockSize) out.emplace_back();
    queued += size;
    peakQueued = std::max(peakQueued, queued);
    return out.back();
  }
  void enqueue(const std::vector<uint8_t>& frame) {
    std::vector<uint8_t>& block = blockFor(frame.size());
    block.insert(block.end(), frame.begin(), frame.end());
  }

  // The queue is empty again. After a large queue the freed memory goes back to the system at
  // once; the allocator would otherwise keep it for this process.
  void queueEmptied() {
    if (peakQueued >= kTrimAfterQueued) ::malloc_trim(0);
    peakQueued = 0;
  }

  void closeDescriptor() {
    asio::error_code ignored;
    if (socket.is_open()) {
      socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
      socket.close(ignored);
    }
    if (acceptor.is_open()) acceptor.close(ignored);
    out.clear();
    out.shrink_to_fit();
    unreadAt = unreadEnd = 0;
    queued = 0;
    queueEmptied();
    stallTimer.cancel();
    lingerTimer.cancel();
    connectTimer.cancel();
    if (lingering) {
      lingering = false;
      --closesStillWriting;
    }
  }

  static constexpr size_t kOutBlockSize = 64 * 1024;
  static constexpr size_t kTrimAfterQueued = 1024 * 1024;
};

}  // namespace detail

namespace {

using detail::tcp_io_state;

// A delivered frame at least this large gives the memory its copies took back to the system.
constexpr size_t kTrimAfterFrame = 1024 * 1024;

struct TransportState {
  uint32_t protocols = kCtxFlagTcp | kCtxFlagPkg | kCtxFlagReliable;
  uint32_t queueLimit = kMaxSendQueueLimit;
  std::set<tcp_async_socket*> sockets;
};

uint32_t boundedQueueLimit(uint32_t limit) {
  return limit == 0 ? kMaxSendQueueLimit : std::min(limit, kMaxSendQueueLimit);
}

// Opens the descriptor of a socket or acceptor close-on-exec from its first moment, so that no
// program started meanwhile, by any thread, inherits it.
template <class Handle>
asio::error_code openCloseOnExec(Handle& handle, const asio::ip::tcp& protocol) {
  int fd = ::socket(protocol.family(), SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
  if (fd < 0) return asio::error_code(errno, asio::system_category());
  asio::error_code ec;
  handle.assign(protocol, fd, ec);
  if (ec) ::close(fd);
  return ec;
}

TransportState& transport() {
  static TransportState* s = new TransportState();  // sockets may outlive static destruction
  return *s;
}

long socketId(const void* p) { return static_cast<long>(reinterpret_cast<intptr_t>(p)); }

}  // namespace

int tp_init(uint32_t thread_mode, uint32_t protocols, uint32_t queue_limit) {
  if (thread_mode != 2) {
    LOG_ERROR_LINE << "tp_init(), unsupported thread mode = " << thread_mode;
    return kErrFailed;
  }
  transport().protocols = protocols ? protocols : 7;
  transport().queueLimit = boundedQueueLimit(queue_limit);
  return kOk;
}

void tp_uninit() {
  // Copy first: shutting a socket down may release others.
  std::vector<ref_ptr<tcp_async_socket>> open;
  for (auto* s : transport().sockets) {
    if (s->is_open()) open.emplace_back(s);
  }
  for (auto& s : open) s->shutdown_transport();
  transport().protocols = 7;
  transport().queueLimit = kMaxSendQueueLimit;
}

size_t tp_closes_still_writing() { return detail::closesStillWriting; }

async_socket_it* async_socket_it::new_instance(socket_ctx_t* local, thread_wrapper_t* thread) {
  if (!local || thread) return nullptr;
  if ((local->flags() & kCtxFlagTcp) == 0 || (local->flags() & ~transport().protocols & 0x07) != 0) {
    LOG_ERROR_LINE << "async_socket_it::new_instance(), protocols not allowed, " << local->describe();
    return nullptr;
  }
  return new tcp_async_socket(local);
}

socket_ctx_t* async_socket_it::local_ctx() {
  socket_ctx_t* ctx = nullptr;
  return get_opt(kOptLocalCtx, &ctx, sizeof ctx) == kOk ? ctx : nullptr;
}

socket_ctx_t* async_socket_it::remote_ctx() {
  socket_ctx_t* ctx = nullptr;
  return get_opt(kOptRemoteCtx, &ctx, sizeof ctx) == kOk ? ctx : nullptr;
}

tcp_async_socket::tcp_async_socket(socket_ctx_t* local)
    : local_(local),
      queue_limit_(transport().queueLimit),
      io_(std::make_shared<tcp_io_state>(platform::mainQueue().io())) {
  io_->owner = this;
  io_->decoder = pkg_decoder(local ? local->limit() : kPkgMaxMessage);
  transport().sockets.insert(this);
}

tcp_async_socket::~tcp_async_socket() {
  // A socket dropped while connected did not close in order; the peer hears 999.
  if (phase_ != phase::closed && phase_ != phase::idle) close(kReasonAbnormal);
  io_->owner = nullptr;
  transport().sockets.erase(this);
}

bool tcp_async_socket::is_open() const {
  return phase_ == phase::connected || phase_ == phase::listening || phase_ == phase::connecting;
}

int tcp_async_socket::connect(socket_ctx_t* remote, async_socket_sink_it* sink, uint32_t timeout_ms) {
  if (phase_ != phase::idle || !remote || !sink) return kErrFailed;
  asio::error_code ec;
  auto address = asio::ip::make_address(remote->host(), ec);
  if (ec) {
    LOG_ERROR_LINE << "tcp_async_socket::connect(), bad host = " << remote->host();
    return kErrFailed;
  }
  asio::ip::tcp::endpoint peer(address, remote->port());
  auto st = io_;
  ec = openCloseOnExec(st->socket, peer.protocol());
  if (!ec && local_ && !local_->host().empty()) {
    auto localAddress = asio::ip::make_address(local_->host(), ec);
    if (!ec) st->socket.bind(asio::ip::tcp::endpoint(localAddress, local_->port()), ec);
  }
  if (ec) {
    LOG_ERROR_LINE << "tcp_async_socket::connect(), cannot prepare socket, error = " << ec.message();
    st->closeDescriptor();
    return kErrFailed;
  }
  remote_ = ref_ptr<socket_ctx_t>(remote);
  sink_ = ref_ptr<async_socket_sink_it>(sink);
  phase_ = phase::connecting;
  st->timedOut = false;
  st->connectTimer = platform::mainQueue().scheduleAfter(std::chrono::milliseconds(timeout_ms), [st] {
    if (!st->owner || st->owner->phase_ != phase::connecting) return;
    st->timedOut = true;
    asio::error_code ignored;
    st->socket.close(ignored);  // completes the pending connect with an error
  });
  st->socket.async_connect(peer, [st](const asio::error_code& error) {
    if (!st->owner) return;
    ref_ptr<tcp_async_socket> keep(st->owner);
    keep->on_connected(error.value(), st->timedOut);
  });
  return kOk;
}

void tcp_async_socket::on_connected(int error, bool timed_out) {
  if (phase_ != phase::connecting) return;
  io_->connectTimer.cancel();
  if (error != 0 || timed_out) {
    int reason = timed_out ? kReasonConnectTimeout : kReasonConnectFailed;
    LOG_INFO_LINE << "tcp_async_socket::on_connected(), failed, reason = " << reason
                  << ", error = " << std::strerror(error);
    phase_ = phase::closed;
    io_->closeDescriptor();
    auto sink = std::move(sink_);
    if (sink) sink->on_connect(reason, this, nullptr);
    return;
  }
  phase_ = phase::connected;
  asio::error_code ec;
  auto here = io_->socket.local_endpoint(ec);
  if (!ec && local_) local_->set_port(here.port());
  io_->socket.set_option(asio::ip::tcp::no_delay(true), ec);
  if (remote_ && (remote_->flags() & kCtxFlagReliable)) {
    io_->socket.set_option(asio::socket_base::keep_alive(true), ec);
  }
  start_reading();
  ref_ptr<async_socket_sink_it> sink = sink_;
  if (sink) sink->on_connect(kOk, this, nullptr);
}

int tcp_async_socket::open(async_socket_sink_it* sink, uint32_t backlog) {
  if (phase_ == phase::listening) return kErrAlreadyOpen;
  if (phase_ != phase::idle || !sink || !local_) return kErrFailed;
  asio::error_code ec;
  auto address = asio::ip::make_address(local_->host(), ec);
  if (ec) {
    LOG_ERROR_LINE << "tcp_async_socket::open(), bad host = " << local_->host();
    return kErrFailed;
  }
  auto st = io_;
  asio::ip::tcp::endpoint endpoint(address, local_->port());
  ec = openCloseOnExec(st->acceptor, endpoint.protocol());
  if (!ec) st->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) st->acceptor.bind(endpoint, ec);
  if (!ec) st->acceptor.listen(static_cast<int>(backlog ? backlog : 1), ec);
  if (ec) {
    // A listener that tries again and again (kOptQuietLog) says so itself now and then.
    if (!io_->quietLog) {
      LOG_ERROR_LINE << "tcp_async_socket::open(), cannot listen on " << local_->address()
                     << ", error = " << ec.message();
    }
    st->closeDescriptor();
    return ec == asio::error::address_in_use ? kErrAddressInUse : kErrFailed;
  }
  local_->set_port(st->acceptor.local_endpoint(ec).port());
  local_->set_flags(local_->flags() | kCtxFlagListening);
  sink_ = ref_ptr<async_socket_sink_it>(sink);
  phase_ = phase::listening;
  accept_next();
  return kOk;
}

void tcp_async_socket::accept_next() {
  auto st = io_;
  st->acceptor.async_wait(asio::socket_base::wait_read, [st](const asio::error_code& waited) {
    if (!st->owner || st->owner->phase_ != phase::listening) return;
    if (waited == asio::error::operation_aborted) return;
    ref_ptr<tcp_async_socket> keep(st->owner);
    if (waited) {
      keep->fail_listening(waited);
      return;
    }
    keep->accept_waiting();
  });
}

bool tcp_async_socket::kernel_still_listening() const {
  if (!io_->acceptor.is_open()) return false;
  int listening = 0;
  socklen_t size = sizeof listening;
  if (::getsockopt(io_->acceptor.native_handle(), SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0) return false;
  return listening != 0;
}

void tcp_async_socket::fail_listening(const std::error_code& error) {
  LOG_ERROR_LINE << "tcp_async_socket::accept(), failed, error = " << error.message();
  phase_ = phase::closed;
  io_->closeDescriptor();
  auto sink = std::move(sink_);
  if (sink) sink->on_connect(kReasonListenFailed, nullptr, nullptr);
}

void tcp_async_socket::accept_waiting() {
  auto st = io_;
  // Connections are taken in a loop until the backlog is empty rather than one per wake-up: under a
  // flood of connections, one accept per turn of the queue lets the backlog fill, and the kernel then
  // drops new connections (a verified peer's among them) until their SYN is sent again a second later.
  for (int taken = 0; taken < kAcceptsPerWake; ++taken) {
    if (phase_ != phase::listening) return;
    // Accepted with accept4, so the new descriptor is close-on-exec from its first moment (Asio's own
    // accept would leave it inheritable until someone set the flag).
    const int fd = ::accept4(st->acceptor.native_handle(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      const int e = errno;
      // The peer gave up before we took it: take the next one.
      if (e == EINTR || e == ECONNABORTED || e == EPROTO) continue;
      // Nothing more waits: wait for the next one.
      if (e == EAGAIN || e == EWOULDBLOCK) break;
      // Out of descriptors or buffers: the condition passes once connections close, so the listener
      // waits a moment and accepts again instead of dying until someone reopens it. The pending
      // connection stays in the backlog meanwhile; the line is written at most once a second.
      if (e == EMFILE || e == ENFILE || e == ENOBUFS || e == ENOMEM) {
        // Without a free descriptor accept4 fails before it looks at the listener at all, so a
        // listener that was shut down or destroyed meanwhile would be waited on for good: it is asked
        // itself, and one that no longer listens fails now so that its owner listens again.
        if (!kernel_still_listening()) {
          LOG_ERROR_LINE << "tcp_async_socket::accept(), the socket no longer listens, error = " << std::strerror(e);
          fail_listening(asio::error_code(e, asio::system_category()));
          return;
        }
        const platform::Duration now = platform::clock().monotonic();
        if (st->lastAcceptFailureLine == platform::Duration::min() ||
            now - st->lastAcceptFailureLine >= std::chrono::seconds(1)) {
          st->lastAcceptFailureLine = now;
          LOG_ERROR_LINE << "tcp_async_socket::accept(), failed, retry in "
                         << std::chrono::duration_cast<std::chrono::milliseconds>(kAcceptRetryDelay).count()
                         << " ms, error = " << std::strerror(e) << ", held back = " << st->acceptFailuresHeldBack;
          st->acceptFailuresHeldBack = 0;
        } else {
          ++st->acceptFailuresHeldBack;
        }
        st->acceptRetryTimer = platform::mainQueue().scheduleAfter(kAcceptRetryDelay, [st] {
          if (!st->owner || st->owner->phase_ != phase::listening) return;
          ref_ptr<tcp_async_socket> keep(st->owner);
          // Lost during the pause: a listener that is gone may never wake the wait again.
          if (!keep->kernel_still_listening()) {
            LOG_ERROR_LINE << "tcp_async_socket::accept(), the socket no longer listens";
            keep->fail_listening(asio::error::not_connected);
            return;
          }
          keep->accept_next();
        });
        return;
      }
      fail_listening(asio::error_code(e, asio::system_category()));
      return;
    }
    if (st->acceptFilter && !st->acceptFilter(fd)) {
      ::close(fd);
      continue;
    }
    asio::ip::tcp::endpoint here;
    asio::ip::tcp::endpoint there;
    socklen_t hereSize = static_cast<socklen_t>(here.capacity());
    socklen_t thereSize = static_cast<socklen_t>(there.capacity());
    if (::getsockname(fd, here.data(), &hereSize) != 0 || ::getpeername(fd, there.data(), &thereSize) != 0) {
      ::close(fd);  // the connection is already gone
      continue;
    }
    here.resize(hereSize);
    there.resize(thereSize);
    hand_over(fd, here.address().to_string(), here.port(), there.address().to_string(), there.port());
  }
  if (phase_ == phase::listening) accept_next();
}

int tcp_async_socket::adopt_connection(int fd, socket_ctx_t* remote) {
  if (fd < 0) return kErrFailed;
  if (phase_ != phase::listening || !remote || !local_) {
    ::close(fd);
    return kErrFailed;
  }
  return hand_over(fd, local_->host(), local_->port(), remote->host(), remote->port()) ? kOk : kErrFailed;
}

bool tcp_async_socket::hand_over(int fd, const std::string& here_host, uint16_t here_port,
                                 const std::string& there_host, uint16_t there_port) {
  asio::error_code ec;
  asio::ip::tcp::socket peer(io_->acceptor.get_executor());
  peer.assign(io_->acceptor.local_endpoint(ec).protocol(), fd, ec);
  if (ec) {
    ::close(fd);
    return false;
  }
  uint32_t flags = (local_->flags() & ~kCtxFlagListening) | kCtxFlagAwaitingFirstMessage;
  auto local = ref_ptr<socket_ctx_t>::adopt(
      socket_ctx_t::new_instance(here_host.c_str(), here_port, flags, kCtxRoleConnect, local_->limit(), nullptr));
  auto remote = ref_ptr<socket_ctx_t>::adopt(socket_ctx_t::new_instance(
      there_host.c_str(), there_port, flags & ~kCtxFlagAwaitingFirstMessage, kCtxRoleConnect, local_->limit(), nullptr));
  if (!local || !remote) return false;  // the descriptor goes with `peer`
  auto accepted = ref_ptr<tcp_async_socket>::adopt(new tcp_async_socket(local.get()));
  accepted->io_->socket = std::move(peer);
  accepted->adopt_accepted(remote.get());
  ref_ptr<async_socket_sink_it> sink = sink_;
  if (sink) sink->on_connect(kOk, accepted.get(), nullptr);
  // A sink that did not keep the connection lets it close here.
  return true;
}

void tcp_async_socket::adopt_accepted(socket_ctx_t* remote) {
  phase_ = phase::connected;
  remote_ = ref_ptr<socket_ctx_t>(remote);
  asio::error_code ec;
  io_->socket.set_option(asio::ip::tcp::no_delay(true), ec);
  if (remote->flags() & kCtxFlagReliable) io_->socket.set_option(asio::socket_base::keep_alive(true), ec);
}

int tcp_async_socket::set_sink(async_socket_sink_it* sink) {
  if (!sink || phase_ == phase::closed || phase_ == phase::idle) return kErrFailed;
  sink_ = ref_ptr<async_socket_sink_it>(sink);
  if (phase_ == phase::connected && !io_->reading && !io_->pausedForOutput && io_->unreadAt == io_->unreadEnd) {
    start_reading();
  }
  return kOk;
}

void tcp_async_socket::start_reading() {
  auto st = io_;
  st->reading = true;
  // The wait only peeks: the bytes stay in the socket's receive buffer until the completion reads
  // and decodes them, so kOptFrameWaiting sees a frame that has arrived and is not handled yet (a
  // plain read would take it into our buffer at once and hold it unseen until its completion ran).
  st->socket.async_receive(asio::buffer(st->peek), asio::socket_base::message_peek,
                           [st](const asio::error_code& peeked, size_t) {
    st->reading = false;
    if (!st->owner || st->owner->phase_ != phase::connected) return;
    const logging::QuietScope quiet(st->quietLog);
    ref_ptr<tcp_async_socket> keep(st->owner);
    asio::error_code error = peeked;
    size_t n = 0;
    if (!error) n = st->socket.read_some(asio::buffer(st->buffer), error);
    if (error) {
      if (error == asio::error::eof) {
        keep->fail(kReasonAbnormal, "the peer closed without a close notice", false);
      } else {
        keep->fail(kReasonAbnormal, "read failed: " + error.message(), false);
      }
      return;
    }
    // Reading goes on once what this read brought has been given to the sink (deliver_waiting).
    keep->on_read(n);
  });
}

bool tcp_async_socket::frame_waiting() const {
  if (phase_ != phase::connected || !io_->socket.is_open()) return false;
  // What the last read brought and waits for its turn holds a whole frame (deliver_waiting keeps no
  // less than that back).
  if (io_->unreadAt < io_->unreadEnd) return true;
  uint8_t next[kPkgHeaderSize];
  const ssize_t peeked = ::recv(io_->socket.native_handle(), next, sizeof next, MSG_PEEK | MSG_DONTWAIT);
  if (peeked <= 0) return io_->decoder.completes_frame(next, 0, 0);
  asio::error_code ec;
  const size_t available = io_->socket.available(ec);
  if (ec) return false;
  return io_->decoder.completes_frame(next, static_cast<size_t>(peeked), available);
}

void tcp_async_socket::on_read(size_t size) {
  io_->unreadAt = 0;
  io_->unreadEnd = size;
  deliver_waiting();
}

void tcp_async_socket::deliver_waiting() {
  // Without a bound every frame of the read is decoded first, then delivered in order. With one, a
  // frame at a time is decoded and delivered; a frame that has not arrived whole goes to the decoder at
  // once, so what is kept back always holds a whole frame. A sink may close the socket on any message.
  const uint32_t perTurn = io_->messagesPerTurn;
  uint32_t given = 0;
  bool failed = false;
  std::vector<pkg_event> events;
  while (io_->unreadAt < io_->unreadEnd && !failed) {
    if (phase_ != phase::connected) return;
    if (io_->outputBacklogged()) {
      pause_for_output();
      return;
    }
    const uint8_t* next = io_->buffer.data() + io_->unreadAt;
    const size_t left = io_->unreadEnd - io_->unreadAt;
    size_t take = left;
    if (perTurn != 0 && io_->decoder.completes_frame(next, left, left)) {
      if (given >= perTurn) {
        // The rest wait behind what is queued now. The peer cannot move its next frame on meanwhile,
        // so no stall is counted against it.
        io_->stallTimer.cancel();
        post_delivery();
        return;
      }
      take = io_->decoder.frame_size_left(next, left);
    }
    events.clear();
    failed = io_->decoder.feed(next, take, [&](pkg_event& e) { events.push_back(std::move(e)); }) !=
             pkg_decoder::status::ok;
    io_->unreadAt += take;
    for (auto& event : events) {
      ++given;
      if (!deliver(event)) return;
    }
  }
  io_->unreadAt = io_->unreadEnd = 0;
  if (phase_ != phase::connected) return;
  if (failed) {
    if (io_->decoder.failed_on_length() && receive_limit_set_) {
      // The owner's own limit: it hears why and says it, within what it allows itself to write.
      ref_ptr<async_socket_sink_it> sink = sink_;
      if (sink) sink->on_error(io_->decoder.failed_on_empty() ? kErrEmptyMessage : kErrTooLarge, this);
      if (phase_ != phase::connected) return;
      const bool quiet = io_->quietLog;
      io_->quietLog = true;
      fail(kReasonAbnormal, std::string(), false);
      io_->quietLog = quiet;
      return;
    }
    fail(kReasonAbnormal, "pkg framing error: " + io_->decoder.error(), false);
    return;
  }
  if (io_->outputBacklogged()) {
    pause_for_output();
    return;
  }
  arm_stall_timer();
  if (!io_->reading) start_reading();
}

void tcp_async_socket::post_delivery() {
  if (io_->deliveryPosted) return;
  io_->deliveryPosted = true;
  platform::mainQueue().post([st = io_] {
    st->deliveryPosted = false;
    if (!st->owner || st->owner->phase_ != phase::connected) return;
    const logging::QuietScope quiet(st->quietLog);
    ref_ptr<tcp_async_socket> keep(st->owner);
    keep->deliver_waiting();
  });
}

void tcp_async_socket::pause_for_output() {
  // The peer cannot move its next frame on while we do not read, so no stall is counted against it.
  io_->stallTimer.cancel();
  io_->pausedForOutput = true;
}

bool tcp_async_socket::deliver(pkg_event& event) {
  if (event.kind == kPkgKindCloseNotice) {
    LOG_INFO_LINE << "tcp_async_socket::on_read(), close notice, socket = " << socketId(this)
                  << ", reason = " << event.reason;
    phase_ = phase::closed;
    io_->closeDescriptor();
    auto sink = std::move(sink_);
    if (sink) sink->on_close(static_cast<int>(event.reason), this);
    return false;
  }
  msg_db_t* msg = msg_db_t::new_instance(static_cast<uint32_t>(event.payload.size()));
  if (!msg || msg->write(event.payload.data(), static_cast<uint32_t>(event.payload.size())) != 0) {
    if (msg) msg->release();
    fail(kReasonAbnormal, "no memory for a message of " + std::to_string(event.payload.size()) + " bytes", false);
    return false;
  }
  ref_ptr<async_socket_sink_it> sink = sink_;
  int answer = sink ? sink->on_data_indicate(msg, this, remote_.get()) : kOk;
  msg->release();
  // A large frame's copies are gone: give their memory back to the system now. Past the first
  // one the allocator would keep such blocks for this process, so a peer that sends a few large
  // frames (garbage or not) would leave their megabytes resident for good.
  if (event.payload.size() >= kTrimAfterFrame) {
    event.payload = {};
    ::malloc_trim(0);
  }
  if (answer != kOk) {
    LOG_INFO_LINE << "tcp_async_socket::on_read(), sink did not take the message, socket = " << socketId(this)
                  << ", answer = " << answer;
  }
  return phase_ == phase::connected;
}

void tcp_async_socket::arm_stall_timer() {
  auto st = io_;
  if (!st->decoder.mid_frame()) {
    st->stallTimer.cancel();
    return;
  }
  // Re-armed on every read that made progress: only a frame that stops moving is a stall.
  st->stallTimer = platform::mainQueue().scheduleAfter(std::chrono::milliseconds(stall_timeout_ms_), [st] {
    if (!st->owner || st->owner->phase_ != phase::connected || !st->decoder.mid_frame()) return;
    const logging::QuietScope quiet(st->quietLog);
    ref_ptr<tcp_async_socket> keep(st->owner);
    keep->fail(kReasonAbnormal, "pkg framing error: the peer stalled in the middle of a frame", false);
  });
}

void tcp_async_socket::fail(int reason, const std::string& why, bool send_notice) {
  if (phase_ != phase::connected) return;
  // A connection past its peer's logging budget (kOptQuietLog) fails without a line: it is counted
  // in the budget's summary line with the rest of that peer's connections, so a peer that fails its
  // connections in a loop writes a line a second, not one a connection.
  if (!io_->quietLog) {
    LOG_WARNING_LINE << "tcp_async_socket::fail(), socket = " << socketId(this) << ", reason = " << reason << ", "
                     << why;
  }
  phase_ = phase::closed;
  io_->stallTimer.cancel();
  if (send_notice) {
    io_->enqueue(pkg_encode_close_notice(static_cast<uint32_t>(reason)));
    finish_close(true);
  } else {
    io_->closeDescriptor();
  }
  auto sink = std::move(sink_);
  if (sink) sink->on_close(reason, this);
}

void tcp_async_socket::shutdown_transport() {
  if (phase_ == phase::connected) {
    fail(kReasonShutdown, "the transport shuts down", true);
    return;
  }
  if (phase_ == phase::listening || phase_ == phase::connecting) {
    phase_ = phase::closed;
    io_->closeDescriptor();
    auto sink = std::move(sink_);
    if (sink) sink->on_close(kReasonShutdown, this);
  }
}

int tcp_async_socket::send(msg_db_t* msg) {
  if (phase_ != phase::connected) return kErrNotConnected;
  if (!msg) return kErrFailed;
  const uint32_t size = msg->total_length();
  const uint32_t limit = local_ ? local_->limit() : kPkgMaxMessage;
  if (size == 0 || size > limit || size > kPkgMaxMessage) return kErrTooLarge;
  if (io_->overflowed) return kErrQueueFull;
  if (io_->queued + size + kPkgHeaderSize > queue_limit_) {
    // The peer leaves what it is sent unread. Keeping more would let it grow this process's memory
    // without limit, so the connection ends. The sink hears it from the main queue, not from inside
    // the send it is making.
    io_->overflowed = true;
    LOG_WARNING_LINE << "tcp_async_socket::send(), socket = " << socketId(this)
                     << ", the peer does not read: " << io_->queued << " bytes wait to be written, the limit is "
                     << queue_limit_;
    platform::mainQueue().post([st = io_] {
      if (!st->owner) return;
      ref_ptr<tcp_async_socket> keep(st->owner);
      keep->fail(kReasonAbnormal, "the peer does not read what it is sent", false);
    });
    return kErrQueueFull;
  }
  std::vector<uint8_t>& block = io_->blockFor(kPkgHeaderSize + size);
  block.push_back(kPkgKindMessage);
  for (int shift = 24; shift >= 0; shift -= 8) block.push_back(static_cast<uint8_t>(size >> shift));
  for (const msg_db_t* b = msg; b; b = b->next()) block.insert(block.end(), b->rd_ptr(), b->rd_ptr() + b->length());
  write_next();
  return kOk;
}

void tcp_async_socket::write_next() { detail::tcp_io_state::write_next(io_); }

void detail::tcp_io_state::write_next(const std::shared_ptr<tcp_io_state>& st) {
  if (st->writing || st->out.empty() || !st->socket.is_open()) return;
  st->writing = true;
  asio::async_write(st->socket, asio::buffer(st->out.front()), [st](const asio::error_code& error, size_t) {
    st->writing = false;
    if (!st->out.empty()) {
      st->queued -= std::min(st->queued, st->out.front().size());
      st->out.pop_front();
      if (st->out.empty()) st->queueEmptied();
    }
    if (st->closing) {
      // Closed locally: finish writing what was queued (the close notice last), then close. The
      // owner may be gone by now; the state alone carries this on.
      if (error || st->out.empty()) {
        st->closeDescriptor();
      } else {
        write_next(st);
      }
      return;
    }
    if (!st->owner) return;
    const logging::QuietScope quiet(st->quietLog);
    ref_ptr<tcp_async_socket> keep(st->owner);
    if (keep->phase_ != tcp_async_socket::phase::connected) return;
    if (error) {
      keep->fail(kReasonAbnormal, "write failed: " + error.message(), false);
      return;
    }
    ref_ptr<async_socket_sink_it> sink = keep->sink_;
    if (sink) sink->on_send(kOk, keep.get());
    if (keep->phase_ != tcp_async_socket::phase::connected) return;
    write_next(st);
    if (st->pausedForOutput && st->queued <= st->pauseAbove / 2) {
      // The peer has read enough: its next message is handled in a turn of its own, behind what waits.
      st->pausedForOutput = false;
      keep->post_delivery();
    }
  });
}

void tcp_async_socket::finish_close(bool flush) {
  auto st = io_;
  st->closing = true;
  st->stallTimer.cancel();
  st->connectTimer.cancel();
  if (!flush || st->out.empty()) {
    st->closeDescriptor();
    return;
  }
  st->lingering = true;
  ++detail::closesStillWriting;
  st->lingerTimer =
      platform::mainQueue().scheduleAfter(std::chrono::milliseconds(kLingerMs), [st] { st->closeDescriptor(); });
  write_next();
}

int tcp_async_socket::close(uint32_t reason) {
  switch (phase_) {
    case phase::idle:
      phase_ = phase::closed;
      return kOk;
    case phase::closed:
      return kOk;
    case phase::listening:
    case phase::connecting:
      phase_ = phase::closed;
      io_->closeDescriptor();
      sink_.reset();
      return kOk;
    case phase::connected: {
      // Every connection ends here, a stranger's refused one too: the owner's own line tells of it, so
      // the transport's is only for tracing.
      LOG_DEBUG_LINE << "tcp_async_socket::close(), socket = " << socketId(this) << ", reason = " << reason;
      phase_ = phase::closed;
      if (io_->overflowed) {
        // The peer does not read: what waits for it would never go, and is dropped now.
        finish_close(false);
      } else {
        io_->enqueue(pkg_encode_close_notice(reason));
        finish_close(true);
      }
      sink_.reset();
      return kOk;
    }
  }
  return kOk;
}

int tcp_async_socket::get_opt(uint32_t option, void* value, uint32_t size) {
  if (!value) return kErrFailed;
  switch (option) {
    case kOptLocalCtx:
    case kOptRemoteCtx:
      if (size < sizeof(socket_ctx_t*)) return kErrFailed;
      *static_cast<socket_ctx_t**>(value) = option == kOptLocalCtx ? local_.get() : remote_.get();
      return kOk;
    case kOptStallTimeoutMs:
      if (size < sizeof(uint32_t)) return kErrFailed;
      std::memcpy(value, &stall_timeout_ms_, sizeof(uint32_t));
      return kOk;
    case kOptQueuedBytes: {
      if (size < sizeof(uint64_t)) return kErrFailed;
      const uint64_t queued = io_->queued;
      std::memcpy(value, &queued, sizeof queued);
      return kOk;
    }
    case kOptSendQueueLimit:
      if (size < sizeof(uint32_t)) return kErrFailed;
      std::memcpy(value, &queue_limit_, sizeof(uint32_t));
      return kOk;
    case kOptFrameWaiting: {
      if (size < sizeof(uint32_t)) return kErrFailed;
      const uint32_t waiting = frame_waiting() ? 1 : 0;
      std::memcpy(value, &waiting, sizeof waiting);
      return kOk;
    }
    case kOptMessagesPerTurn:
      if (size < sizeof(uint32_t)) return kErrFailed;
      std::memcpy(value, &io_->messagesPerTurn, sizeof(uint32_t));
      return kOk;
    case kOptReceivePauseAbove: {
      if (size < sizeof(uint32_t)) return kErrFailed;
      const uint32_t bound = static_cast<uint32_t>(io_->pauseAbove);
      std::memcpy(value, &bound, sizeof bound);
      return kOk;
    }
    case kOptReceiveLimit: {
      if (size < sizeof(uint32_t)) return kErrFailed;
      const uint32_t limit = io_->decoder.max_message();
      std::memcpy(value, &limit, sizeof limit);
      return kOk;
    }
    case kOptQuietLog: {
      if (size < sizeof(uint32_t)) return kErrFailed;
      const uint32_t quiet = io_->quietLog ? 1 : 0;
      std::memcpy(value, &quiet, sizeof quiet);
      return kOk;
    }
    case kOptNativeHandle: {
      if (size < sizeof(int)) return kErrFailed;
      int fd = io_->socket.is_open() ? io_->socket.native_handle()
                                     : (io_->acceptor.is_open() ? io_->acceptor.native_handle() : -1);
      std::memcpy(value, &fd, sizeof fd);
      return kOk;
    }
    default:
      return kErrFailed;
  }
}

int tcp_async_socket::set_opt(uint32_t option, const void* value, uint32_t size) {
  if (!value) return kErrFailed;
  if (option == kOptStallTimeoutMs && size >= sizeof(uint32_t)) {
    uint32_t ms = 0;
    std::memcpy(&ms, value, sizeof ms);
    stall_timeout_ms_ = ms == 0 ? kDefaultStallTimeoutMs : ms;
    return kOk;
  }
  if (option == kOptSendQueueLimit && size >= sizeof(uint32_t)) {
    uint32_t limit = 0;
    std::memcpy(&limit, value, sizeof limit);
    queue_limit_ = boundedQueueLimit(limit);
    return kOk;
  }
  if (option == kOptReceiveLimit && size >= sizeof(uint32_t)) {
    uint32_t limit = 0;
    std::memcpy(&limit, value, sizeof limit);
    const uint32_t context = local_ && local_->limit() != 0 ? local_->limit() : kPkgMaxMessage;
    if (limit == 0 || limit > context) limit = context;
    io_->decoder.set_max_message(limit);
    receive_limit_set_ = true;
    return kOk;
  }
  if (option == kOptMessagesPerTurn && size >= sizeof(uint32_t)) {
    std::memcpy(&io_->messagesPerTurn, value, sizeof(uint32_t));
    return kOk;
  }
  if (option == kOptReceivePauseAbove && size >= sizeof(uint32_t)) {
    uint32_t bound = 0;
    std::memcpy(&bound, value, sizeof bound);
    io_->pauseAbove = bound;
    // A bound lifted or raised lets a paused socket go on at once (as the write completion would).
    if (io_->pausedForOutput && !io_->outputBacklogged() && phase_ == phase::connected) {
      io_->pausedForOutput = false;
      post_delivery();
    }
    return kOk;
  }
  if (option == kOptQuietLog && size >= sizeof(uint32_t)) {
    uint32_t quiet = 0;
    std::memcpy(&quiet, value, sizeof quiet);
    io_->quietLog = quiet != 0;
    return kOk;
  }
  if (option == kOptAcceptFilter && size == sizeof(accept_filter)) {
    io_->acceptFilter = *static_cast<const accept_filter*>(value);
    return kOk;
  }
  return kErrFailed;
}

}  // namespace mvx
