#pragma once

// The transport's one socket implementation: TCP on the main queue's Asio loop with the "pkg"
// framing. Users see it only as mvx::async_socket_it (async_socket.h); the class is declared here
// for the transport's own files.

#include <memory>
#include <string>
#include <system_error>

#include "platform/baseutil/ref_count.h"
#include "platform/foundation/clock.h"
#include "platform/netio/async_socket.h"
#include "platform/netio/pkg_framing.h"
#include "platform/netio/socket_ctx.h"

namespace mvx {

namespace detail {
struct tcp_io_state;
}

class tcp_async_socket final : public async_socket_it, private ref_count_t<null_lock> {
 public:
  // How long a frame may stall half-received before the connection is dropped, unless set_opt
  // changes it.
  static constexpr uint32_t kDefaultStallTimeoutMs = 10'000;
  // How long a closing connection may take to write what is queued and its close notice.
  static constexpr uint32_t kLingerMs = 5'000;
  // How long a listener that ran out of descriptors waits before it accepts again.
  static constexpr platform::Duration kAcceptRetryDelay = std::chrono::milliseconds(100);
  // How many waiting connections a listener takes in one go before other work has its turn.
  static constexpr int kAcceptsPerWake = 64;

  explicit tcp_async_socket(socket_ctx_t* local);

  long add_ref() override { return increment(); }
  long release() override { return decrement(); }
  long ref_count() const override { return get_count(); }

  int connect(socket_ctx_t* remote, async_socket_sink_it* sink, uint32_t timeout_ms) override;
  int open(async_socket_sink_it* sink, uint32_t backlog) override;
  int adopt_connection(int fd, socket_ctx_t* remote) override;
  int set_sink(async_socket_sink_it* sink) override;
  int send(msg_db_t* msg) override;
  int close(uint32_t reason) override;
  int get_opt(uint32_t option, void* value, uint32_t size) override;
  int set_opt(uint32_t option, const void* value, uint32_t size) override;
  bool is_open() const override;

  // Ends an open socket because the transport shuts down: the peer gets a close notice with
  // kReasonShutdown and the sink hears on_close(kReasonShutdown).
  void shutdown_transport();

 private:
  enum class phase { idle, connecting, connected, listening, closed };
  friend struct detail::tcp_io_state;

  ~tcp_async_socket() override;

  // An accepted connection: already connected, reading once a sink is set.
  void adopt_accepted(socket_ctx_t* remote);
  // Makes the connected descriptor one of this listener's connections, with the given ends, and
  // tells the sink. Takes the descriptor (closes it on failure); answers whether it was taken.
  bool hand_over(int fd, const std::string& here_host, uint16_t here_port, const std::string& there_host,
                 uint16_t there_port);
  void start_reading();
  // Whether a whole frame has arrived that the sink has not been given yet (kOptFrameWaiting).
  bool frame_waiting() const;
  // The read put `size` bytes into the buffer.
  void on_read(size_t size);
  // Gives the sink the messages of the read that wait, at most kOptMessagesPerTurn of them in this turn
  // (the rest in turns posted after it), then handles a framing failure that came after them, then reads
  // again.
  void deliver_waiting();
  // More than kOptReceivePauseAbove waits to be written: delivery and reading wait until the write
  // completions bring it down to half.
  void pause_for_output();
  // Gives the sink what waits in a later turn of the main queue, behind the work already there.
  void post_delivery();
  // Gives the sink one decoded event; false when the connection ended on it.
  bool deliver(pkg_event& event);
  void on_connected(int error, bool timed_out);
  void accept_next();
  // Takes the connections waiting in the backlog, up to kAcceptsPerWake, then waits for more.
  void accept_waiting();
  // Whether the kernel still takes connections on the listening descriptor. Asked without a new
  // descriptor, so it answers while none is left; a listener shut down or destroyed from outside
  // answers no.
  bool kernel_still_listening() const;
  // The listener cannot accept any more: it closes and its sink hears kReasonListenFailed.
  void fail_listening(const std::error_code& error);
  void arm_stall_timer();
  // Ends the connection because of the peer or the transport and tells the sink `reason`.
  void fail(int reason, const std::string& why, bool send_notice);
  // Closes the descriptor after the queued bytes are written (or the linger time passed).
  void finish_close(bool flush);
  void write_next();

  phase phase_ = phase::idle;
  ref_ptr<socket_ctx_t> local_;
  ref_ptr<socket_ctx_t> remote_;
  ref_ptr<async_socket_sink_it> sink_;
  uint32_t stall_timeout_ms_ = kDefaultStallTimeoutMs;
  uint32_t queue_limit_;
  // The owner set a receive limit (kOptReceiveLimit): a frame over it is the owner's to log.
  bool receive_limit_set_ = false;
  std::shared_ptr<detail::tcp_io_state> io_;
};

}  // namespace mvx
