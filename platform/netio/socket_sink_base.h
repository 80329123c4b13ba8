#pragma once

// The base of every socket sink: the reference counting and the interface query that each sink
// would otherwise write by hand. A sink derives from it and implements only the callbacks it cares
// about (async_socket.h):
//
//   class MySink final : public mvx::socket_sink_base {
//    public:
//     void on_connect(int reason, mvx::async_socket_it* socket, mvx::thread_wrapper_t*) override;
//     int on_data_indicate(mvx::msg_db_t* msg, mvx::async_socket_it* socket, mvx::socket_ctx_t*) override;
//     void on_send(int reason, mvx::async_socket_it* socket) override;
//     void on_close(int reason, mvx::async_socket_it* socket) override;
//    private:
//     ~MySink() override = default;   // counted: only release() deletes it
//   };
//
//   auto sink = mvx::ref_ptr<MySink>::adopt(new MySink());   // the count starts at one
//
// The count changes atomically and the sink deletes itself when it reaches zero (ref_count.h).
// query_interface answers the sink for kIidAsyncSocketSink, its count part for kIidRefCount and
// nullptr for anything else.

#include <cstdint>

#include "platform/baseutil/ref_count.h"
#include "platform/netio/async_socket.h"

namespace mvx {

class socket_sink_base : public async_socket_sink_it, public ref_count_t<null_lock> {
 public:
  long add_ref() override { return increment(); }
  long release() override { return decrement(); }
  long ref_count() const override { return get_count(); }

  void* query_interface(uint64_t iid) override {
    if (iid == kIidAsyncSocketSink) return static_cast<async_socket_sink_it*>(this);
    if (iid == kIidRefCount) return static_cast<ref_count_t<null_lock>*>(this);
    return nullptr;
  }

 protected:
  socket_sink_base() = default;
  ~socket_sink_base() override = default;
};

}  // namespace mvx
