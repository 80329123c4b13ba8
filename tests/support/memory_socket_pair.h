#pragma once

// Two transport sockets connected to each other in memory, for protocol tests that need no kernel.
//
// Each end is an mvx::async_socket_it with the transport's rules (async_socket.h): send() takes one
// whole message of 1 byte to 4 MiB, the other end's sink gets it in on_data_indicate, the sender's
// sink hears on_send(0), close(reason) reaches the other end as on_close(reason) after every message
// sent before it, a local close is not reported back, and dropping an end that is still connected
// reaches the other end as on_close(999). Delivery happens on the main queue (posted work, run by
// poll(), runUntil() or advance()), in order, never inside the call that sent it; so after the main
// queue has run everything posted, "nothing arrived" means nothing was sent.
//
//   room::test::MemorySocketPair pair;
//   pair.second()->set_sink(serverSink.get());       // messages sent earlier wait for a sink
//   clientSocket = pair.first();
//   send(clientSocket, "hello");
//   platform::mainQueue().poll();                     // serverSink has "hello" now
//
// The ends have no descriptor (kOptNativeHandle answers -1) and loopback contexts with made-up
// ports; connect() and open() answer kErrFailed.

#include "platform/baseutil/ref_count.h"
#include "platform/netio/async_socket.h"

namespace room::test {

class MemorySocketPair {
 public:
  MemorySocketPair();
  ~MemorySocketPair();
  MemorySocketPair(const MemorySocketPair&) = delete;
  MemorySocketPair& operator=(const MemorySocketPair&) = delete;

  // The two ends; the pair holds one reference to each until it goes (or take*() hands it over).
  mvx::async_socket_it* first() const { return first_.get(); }
  mvx::async_socket_it* second() const { return second_.get(); }
  mvx::ref_ptr<mvx::async_socket_it> takeFirst() { return std::move(first_); }
  mvx::ref_ptr<mvx::async_socket_it> takeSecond() { return std::move(second_); }

 private:
  mvx::ref_ptr<mvx::async_socket_it> first_;
  mvx::ref_ptr<mvx::async_socket_it> second_;
};

}  // namespace room::test
