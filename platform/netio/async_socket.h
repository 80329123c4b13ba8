#pragma once

// Asynchronous sockets of the transport and the sink interface through which they report.
//
// Every callback runs on the main thread (the main queue of platform/foundation), the thread that
// creates the sockets, so sinks may touch main-thread objects directly. Every descriptor of the
// transport, listening or accepted, is close-on-exec from its first moment: no program that the
// process starts inherits a listener or a peer's connection.
//
// Connecting (the client side):
//
//   mvx::async_socket_it* socket = mvx::async_socket_it::new_instance(local_ctx, nullptr);
//   socket->connect(remote_ctx, sink, 5000);        // 0 = started; the outcome arrives as
//                                                   // sink->on_connect(reason, socket, nullptr)
//   socket->send(msg);                              // one whole message, framed by the transport
//   socket->close(0);                               // sends a close notice with reason 0, then closes
//   socket->release();
//
// Listening (the server side):
//
//   mvx::async_socket_it* listener = mvx::async_socket_it::new_instance(listen_ctx, nullptr);
//   listener->open(server_sink, 100);               // 0 (or 17: already open) = listening
//   // each accepted connection: server_sink->on_connect(0, accepted_socket, nullptr); the server
//   // sink keeps the socket (add_ref) and gives it a sink of its own with set_sink(), which starts
//   // reading. A sink that does not keep the socket lets it close.
//
// Messages: with the "pkg" framing each send() becomes one frame and each received frame is handed
// whole to on_data_indicate (see pkg_framing.h). Close reasons given to on_close:
//   - the reason of the peer's close notice (0 for an orderly close, 999 or anything else the peer
//     chose), delivered when the notice arrives;
//   - kReasonAbnormal (999) when the peer vanished without a notice (end of stream, reset), broke
//     the framing, stalled in the middle of a frame, or a write failed;
//   - kReasonShutdown (505) when the transport itself is shut down (tp_uninit) with the socket open.
// A close requested locally (close()) is not reported back to the sink. After on_close the socket
// holds no reference to its sink any more.
//
// Sockets and sinks are counted objects (see platform/baseutil/ref_count.h). A socket keeps a
// reference to its sink while it is open. Sinks derive from mvx::socket_sink_base
// (socket_sink_base.h), which does the counting for them.

#include <cstdint>
#include <functional>

#include "platform/baseutil/ref_count.h"

namespace mvx {

class msg_db_t;
class socket_ctx_t;
class async_socket_it;
// The transport's worker-thread handle. Sockets of this transport never have a thread of their
// own; the parameters that take one are always given and passed nullptr.
class thread_wrapper_t;

// Results of socket operations and reasons of callbacks.
inline constexpr int kOk = 0;
inline constexpr int kErrFailed = -1;              // bad argument or wrong state
inline constexpr int kErrAlreadyOpen = 17;         // open() on a socket that is already listening
inline constexpr int kErrAddressInUse = 98;        // open(): the port is taken
inline constexpr int kErrNotConnected = 107;       // send() on a socket that is not connected
inline constexpr int kErrQueueFull = 105;          // send(): the peer does not read; the connection ends
inline constexpr int kErrTooLarge = 90;            // send(): message empty or larger than allowed
                                                   // on_error: a frame over the receive limit came
inline constexpr int kErrEmptyMessage = 61;        // on_error: an empty message frame came (receive limit set)
inline constexpr int kReasonListenFailed = 501;    // on_connect of a listening socket: accepting broke
inline constexpr int kReasonConnectTimeout = 502;  // on_connect: no connection within the time-out
inline constexpr int kReasonConnectFailed = 503;   // on_connect: refused or unreachable
inline constexpr int kReasonShutdown = 505;        // on_close: the transport was shut down
inline constexpr int kReasonAbnormal = 999;        // on_close: the peer vanished or misbehaved

// Options of get_opt / set_opt.
inline constexpr uint32_t kOptLocalCtx = 2;        // get: socket_ctx_t* (borrowed), the local end
inline constexpr uint32_t kOptRemoteCtx = 3;       // get: socket_ctx_t* (borrowed), the peer's end
inline constexpr uint32_t kOptStallTimeoutMs = 4;  // get/set: uint32_t, how long a frame may stall
inline constexpr uint32_t kOptNativeHandle = 5;    // get: int, the file descriptor (-1 when closed)
inline constexpr uint32_t kOptQueuedBytes = 6;     // get: uint64_t, bytes waiting to be written
inline constexpr uint32_t kOptSendQueueLimit = 7;  // get/set: uint32_t, this socket's queue bound
// get/set: uint32_t 0 or 1. While 1, what the socket's own events run (reads, writes, time-outs and
// the sink calls they make) writes no log line below WARNING (logging::QuietScope), and neither a
// connection that fails nor an open() that cannot listen writes its own warning or error: the owner
// counts them.
inline constexpr uint32_t kOptQuietLog = 8;
// set, on a listener: an accept_filter, copied. Asked with each accepted descriptor before
// the transport builds anything for it; false closes the descriptor at once, so a refused peer costs
// an accept and a close.
inline constexpr uint32_t kOptAcceptFilter = 9;
// get: uint32_t 0 or 1. 1 while a whole frame from the peer has arrived that the sink has not been
// given yet (it waits in the socket's receive buffer, or its first part in the decoder, or it is decoded
// and waits for its turn: kOptMessagesPerTurn).
inline constexpr uint32_t kOptFrameWaiting = 10;
// get/set: uint32_t, the largest message this socket takes from its peer, from the next frame header
// on (0 = the framing's own 4 MiB; never more than the local context's limit). A frame announced
// larger ends the connection as abnormal (999) at its header, before any of its payload is kept; the
// sink hears on_error(kErrTooLarge) just before on_close, and the transport writes no line of its own
// for it: the owner that set the limit says it (a room holds strangers to a small limit and counts
// their refusals together).
inline constexpr uint32_t kOptReceiveLimit = 11;
// get/set: uint32_t, how many received messages the sink is given in one turn of the main queue (0, the
// default: every message one read brought, one after the other). With a bound, the rest wait for later
// turns, each behind the work that was already waiting (other connections' messages, timers, posted
// calls), and the socket reads nothing more from the peer until they have all been given: a peer that
// sends faster than its messages are handled fills its own socket buffers, and holds neither this
// process's memory nor anybody else's turn. kOptFrameWaiting counts the messages that wait so.
inline constexpr uint32_t kOptMessagesPerTurn = 12;
// get/set: uint32_t bytes (0, the default: no such bound). While more than this many bytes wait to be
// written to the peer, the sink is given none of the peer's further messages and nothing more is read
// from it; once the peer has taken enough that no more than half of it waits (the write's own
// completion, no polling), delivery and reading go on where they stopped. So a peer that sends requests
// faster than it reads their answers is slowed to the pace it reads at, and its answers wait in its own
// socket buffers, not in this process. A peer that does not read at all still ends at the send queue's
// bound (kOptSendQueueLimit): its requests no longer grow the queue, only what the owner sends it unasked.
inline constexpr uint32_t kOptReceivePauseAbove = 13;
using accept_filter = std::function<bool(int fd)>;

// The most bytes that may wait to be written on one socket: a peer that leaves more unread is
// closed (see send()). Large enough for the biggest message and a few more behind it.
inline constexpr uint32_t kMaxSendQueueLimit = 8u * 1024 * 1024;

// Interface identifiers answered by query_interface.
inline constexpr uint64_t kIidAsyncSocketSink = 0xD2714AE1;
inline constexpr uint64_t kIidRefCount = 0x17034D58D;

// What a socket reports to. Implementations derive from this and from ref_count_t and forward the
// count operations (see ref_count.h).
class async_socket_sink_it : public ref_count_it {
 public:
  // Answers this sink for kIidAsyncSocketSink, its count part for kIidRefCount, nullptr otherwise.
  virtual void* query_interface(uint64_t iid) = 0;
  // Connect outcome (reason 0 = connected), or, on a listening socket, an accepted connection
  // (reason 0, socket = the new connection) or a failure of the listener (kReasonListenFailed,
  // socket = nullptr).
  virtual void on_connect(int reason, async_socket_it* socket, thread_wrapper_t* from_thread) = 0;
  virtual void on_connect_ex(int /*reason*/, async_socket_it* /*socket*/, socket_ctx_t* /*remote*/) {}
  // One whole received message. `remote` is the peer's context. Answers 0 when the message was taken;
  // any other answer is logged by the transport and changes nothing else.
  virtual int on_data_indicate(msg_db_t* msg, async_socket_it* socket, socket_ctx_t* remote) = 0;
  // A message handed to send() was written (reason 0) or could not be (reason != 0).
  virtual void on_send(int reason, async_socket_it* socket) = 0;
  // The connection ended; see the reasons above.
  virtual void on_close(int reason, async_socket_it* socket) = 0;
  virtual void on_error(int /*error*/, async_socket_it* /*socket*/) {}
  virtual int set_opt(uint32_t /*option*/, const void* /*value*/, uint32_t /*size*/) { return kErrFailed; }
  virtual int get_opt(uint32_t /*option*/, void* /*value*/, uint32_t /*size*/) { return kErrFailed; }
  virtual bool is_living() { return true; }

 protected:
  ~async_socket_sink_it() override = default;
};

class async_socket_it : public ref_count_it {
 public:
  // A socket bound to `local` (host and port to bind; port 0 = any). `thread` must be nullptr.
  // Answers nullptr when local is null or a thread is given.
  static async_socket_it* new_instance(socket_ctx_t* local, thread_wrapper_t* thread);

  // Starts connecting to `remote`; the outcome arrives as sink->on_connect within timeout_ms.
  // Answers 0 when started, kErrFailed when the socket is already in use or an argument is missing.
  virtual int connect(socket_ctx_t* remote, async_socket_sink_it* sink, uint32_t timeout_ms) = 0;
  // Listens on the local context with a queue of `backlog` connections; accepted connections are
  // reported to sink->on_connect. Answers 0, kErrAlreadyOpen, kErrAddressInUse or kErrFailed.
  virtual int open(async_socket_sink_it* sink, uint32_t backlog) = 0;
  // A listening socket takes `fd`, a descriptor already connected to a peer (one end of a socket
  // pair, say), as one of its accepted connections: the sink hears on_connect(0, socket) before the
  // call returns, exactly as for a connection the listener accepted itself. `remote` names the peer,
  // since a socket pair has no address of its own. The socket owns the descriptor from the call on
  // and closes it when the answer is not 0. Answers 0, or kErrFailed when this socket is not
  // listening or an argument is missing.
  virtual int adopt_connection(int fd, socket_ctx_t* remote) = 0;
  // Replaces the sink (an accepted connection gets its own this way); the first sink of an accepted
  // connection starts its reading. Answers 0, or kErrFailed for a closed socket or a null sink.
  virtual int set_sink(async_socket_sink_it* sink) = 0;
  // Sends one whole message: the bytes of the whole chain, as one frame. The socket keeps no
  // reference to msg after the call. Answers 0 when queued, otherwise one of the kErr values.
  // A peer that does not read cannot make the sender keep its messages without limit: a send that
  // would leave more than the socket's queue bound waiting (kOptSendQueueLimit; the transport's
  // queue_limit by default) answers kErrQueueFull and ends the connection as abnormal (999). The
  // sink hears on_close from the main queue, never from inside the send, and the memory of the
  // queue goes back to the system.
  virtual int send(msg_db_t* msg) = 0;
  // Closes the socket: a connected socket first sends a close notice carrying `reason`, then
  // shuts down once everything queued is written. The sink is not called and is released. Closing a
  // closed socket does nothing. Answers 0.
  virtual int close(uint32_t reason) = 0;
  // See the kOpt values. Answer 0 on success, kErrFailed otherwise.
  virtual int get_opt(uint32_t option, void* value, uint32_t size) = 0;
  virtual int set_opt(uint32_t option, const void* value, uint32_t size) = 0;

  // Typed forms of the context options (borrowed pointers; nullptr when unknown).
  socket_ctx_t* local_ctx();
  socket_ctx_t* remote_ctx();

  // True while connected or listening.
  virtual bool is_open() const = 0;

 protected:
  ~async_socket_it() override = default;
};

// Starts the transport. thread_mode 2 (callbacks on the main queue) is the only mode; `protocols`
// is the mask of protocol bits allowed (kCtxFlagTcp | kCtxFlagPkg | kCtxFlagReliable = 7);
// `queue_limit` is the queue bound of the sockets made from then on (see send()), at most
// kMaxSendQueueLimit: a larger value (or 0) gives that. Answers 0, or kErrFailed for another
// thread mode. Sockets also work without tp_init, with the defaults (7, kMaxSendQueueLimit).
int tp_init(uint32_t thread_mode, uint32_t protocols, uint32_t queue_limit);
// Closes every open socket of the transport with kReasonShutdown (their sinks are told) and
// returns to the defaults.
void tp_uninit();
// How many connections closed locally still write what was queued for them and their close notice.
// Those writes complete on the main queue: a process about to end runs it until none is left (for a
// bounded time), or its peers read the end of the stream as a crash.
size_t tp_closes_still_writing();

}  // namespace mvx
