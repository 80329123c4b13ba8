/*
 * Joins two in-memory ends so that a message sent on one comes out at the other's sink. send()
 * copies the bytes into work posted to the main queue; there the receiving end puts them in its
 * inbox and passes them on as new messages once it has a sink. Hang-ups travel through the same
 * queue, which keeps them behind data sent earlier. Posted work holds a reference to the end it
 * runs on, while the ends know each other only by raw pointers.
 */
#include "tests/support/memory_socket_pair.h"

#include <unistd.h>

#include <cstring>
#include <deque>
#include <vector>

#include "platform/baseutil/msg_db.h"
#include "platform/foundation/main_queue.h"
#include "platform/netio/pkg_framing.h"
#include "platform/netio/socket_ctx.h"

namespace room::test {

namespace {

class MemorySocket final : public mvx::async_socket_it, private mvx::ref_count_t<mvx::null_lock> {
 public:
  explicit MemorySocket(uint16_t port)
      : local_(mvx::ref_ptr<mvx::socket_ctx_t>::adopt(mvx::socket_ctx_t::new_instance(
            "127.0.0.1", port, mvx::kCtxFlagTcp | mvx::kCtxFlagPkg, mvx::kCtxRoleConnect, mvx::kCtxNoLimit, nullptr))) {
  }

  static void connect(MemorySocket* a, MemorySocket* b) {
    // The peer pointers own nothing: two references would form a cycle, and neither end would ever
    // be destroyed.
    a->peer_ = b;
    b->peer_ = a;
    a->remote_ = b->local_;
    b->remote_ = a->local_;
  }

  long add_ref() override { return increment(); }
  long release() override { return decrement(); }
  long ref_count() const override { return get_count(); }

  int connect(mvx::socket_ctx_t*, mvx::async_socket_sink_it*, uint32_t) override { return mvx::kErrFailed; }
  int open(mvx::async_socket_sink_it*, uint32_t) override { return mvx::kErrFailed; }
  // Never listening: the descriptor is closed, as the transport's rules ask of a refused one.
  int adopt_connection(int fd, mvx::socket_ctx_t*) override {
    if (fd >= 0) ::close(fd);
    return mvx::kErrFailed;
  }

  int set_sink(mvx::async_socket_sink_it* sink) override {
    if (!sink || !open_) return mvx::kErrFailed;
    sink_ = mvx::ref_ptr<mvx::async_socket_sink_it>(sink);
    // Messages that came before there was a sink are delivered now, from the main queue.
    if (!inbox_.empty()) post([](MemorySocket* self) { self->deliverWaiting(); });
    return mvx::kOk;
  }

  int send(mvx::msg_db_t* msg) override {
    if (!open_) return mvx::kErrNotConnected;
    if (!msg) return mvx::kErrFailed;
    const uint32_t size = msg->total_length();
    if (size == 0 || size > mvx::kPkgMaxMessage) return mvx::kErrTooLarge;
    std::vector<uint8_t> bytes;
    bytes.reserve(size);
    // A chain of blocks is flattened, so blocks of 3 and 5 bytes arrive as one 8-byte message.
    for (const mvx::msg_db_t* b = msg; b; b = b->next())
      bytes.insert(bytes.end(), b->rd_ptr(), b->rd_ptr() + b->length());
    // Once the other end has hung up, peer_ is null even before hear() has run here; the bytes are
    // then dropped and on_send still reports kOk.
    if (peer_) {
      mvx::ref_ptr<MemorySocket> to(peer_);
      platform::mainQueue().post([to, bytes = std::move(bytes)]() mutable { to->arrive(std::move(bytes)); });
    }
    // sink_ is read when the work runs, so a close() in between silences the report; the local
    // copy keeps the sink alive through its callback.
    post([](MemorySocket* self) {
      if (auto sink = self->sink_) sink->on_send(mvx::kOk, self);
    });
    return mvx::kOk;
  }

  int close(uint32_t reason) override {
    if (!open_) return mvx::kOk;
    open_ = false;
    sink_.reset();
    inbox_.clear();
    hangUp(static_cast<int>(reason));
    return mvx::kOk;
  }

  int get_opt(uint32_t option, void* value, uint32_t size) override {
    if (!value) return mvx::kErrFailed;
    if ((option == mvx::kOptLocalCtx || option == mvx::kOptRemoteCtx) && size >= sizeof(mvx::socket_ctx_t*)) {
      *static_cast<mvx::socket_ctx_t**>(value) = option == mvx::kOptLocalCtx ? local_.get() : remote_.get();
      return mvx::kOk;
    }
    if (option == mvx::kOptNativeHandle && size >= sizeof(int)) {
      const int none = -1;
      std::memcpy(value, &none, sizeof none);
      return mvx::kOk;
    }
    return mvx::kErrFailed;
  }
  int set_opt(uint32_t, const void*, uint32_t) override { return mvx::kErrFailed; }
  bool is_open() const override { return open_; }

 private:
  // Goes through hangUp(), whose work refers to the other end; post() would take a reference to an
  // object already being destroyed.
  ~MemorySocket() override {
    // Dropped while connected: the other end hears what it hears when a process vanishes.
    if (open_) hangUp(mvx::kReasonAbnormal);
  }

  // Runs fn(this) from the main queue, keeping this end alive until then.
  template <class Fn>
  void post(Fn fn) {
    mvx::ref_ptr<MemorySocket> self(this);
    platform::mainQueue().post([self, fn] { fn(self.get()); });
  }

  // Tells the other end (from the main queue, after what was sent before) that this one is gone.
  void hangUp(int reason) {
    MemorySocket* peer = peer_;
    if (!peer) return;
    // Both links are cut at once, so when the other end closes or is destroyed later it finds no
    // peer and sends nothing back.
    peer->peer_ = nullptr;
    peer_ = nullptr;
    mvx::ref_ptr<MemorySocket> to(peer);
    platform::mainQueue().post([to, reason] { to->hear(reason); });
  }

  void arrive(std::vector<uint8_t> bytes) {
    if (!open_) return;
    inbox_.push_back(std::move(bytes));
    deliverWaiting();
  }

  // Each pass checks the state again because the sink may close this end from its callback. A
  // message leaves the inbox before it is handed over, so a nested call cannot deliver it twice.
  void deliverWaiting() {
    while (open_ && sink_ && !inbox_.empty()) {
      std::vector<uint8_t> bytes = std::move(inbox_.front());
      inbox_.pop_front();
      mvx::msg_db_t* msg = mvx::msg_db_t::new_instance(static_cast<uint32_t>(bytes.size()));
      if (!msg) return;
      msg->write(bytes.data(), static_cast<uint32_t>(bytes.size()));
      mvx::ref_ptr<mvx::async_socket_sink_it> sink = sink_;
      mvx::ref_ptr<MemorySocket> keep(this);
      sink->on_data_indicate(msg, this, remote_.get());
      msg->release();
    }
  }

  void hear(int reason) {
    if (!open_) return;
    // May run sink code that closes this end; sink_ is then empty and no on_close follows.
    deliverWaiting();
    open_ = false;
    inbox_.clear();
    auto sink = std::move(sink_);
    mvx::ref_ptr<MemorySocket> keep(this);
    if (sink) sink->on_close(reason, this);
  }

  bool open_ = true;
  MemorySocket* peer_ = nullptr;  // cleared on both ends when either closes
  mvx::ref_ptr<mvx::socket_ctx_t> local_;
  mvx::ref_ptr<mvx::socket_ctx_t> remote_;
  mvx::ref_ptr<mvx::async_socket_sink_it> sink_;
  std::deque<std::vector<uint8_t>> inbox_;
};

uint16_t nextPort() {
  // Incremented before use, so the first pair gets 40001 and 40002.
  static uint16_t port = 40000;
  return ++port;
}

}  // namespace

MemorySocketPair::MemorySocketPair() {
  auto* a = new MemorySocket(nextPort());
  auto* b = new MemorySocket(nextPort());
  MemorySocket::connect(a, b);
  first_ = mvx::ref_ptr<mvx::async_socket_it>::adopt(a);
  second_ = mvx::ref_ptr<mvx::async_socket_it>::adopt(b);
}

MemorySocketPair::~MemorySocketPair() = default;

}  // namespace room::test
