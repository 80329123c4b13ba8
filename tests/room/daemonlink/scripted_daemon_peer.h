#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "jovoroom_daemon.pb.h"
#include "platform/baseutil/ref_count.h"
#include "platform/foundation/main_queue.h"
#include "platform/netio/async_socket.h"

namespace room::test {

// A daemon stand-in on a real loopback socket with the transport's framing: it accepts the client's
// connections, records every request, and answers or closes when the test says so. Everything runs
// on the main queue; tests wait for the peer with waitFor(), which runs real socket work while the
// manual clock stands still.
class ScriptedDaemonPeer {
 public:
  ScriptedDaemonPeer();
  ~ScriptedDaemonPeer();
  ScriptedDaemonPeer(const ScriptedDaemonPeer&) = delete;
  ScriptedDaemonPeer& operator=(const ScriptedDaemonPeer&) = delete;

  uint16_t port() const { return port_; }
  bool listening() const { return listener_ != nullptr; }

  // Connections accepted so far.
  int accepted() const { return accepted_; }
  // Requests received on the current connection (the latest accepted), in order.
  const std::vector<us::dova::jovoroom::daemon::JRRequestProto>& requests() const { return requests_; }
  // Their codes, for short assertions.
  std::vector<int> codes() const;
  int count(int code) const;
  // Close reasons the client's connections ended with, as this end heard them.
  const std::vector<int>& closeReasons() const { return closeReasons_; }
  // Barrier markers received (see sendBarrierMarker); they are not counted as requests.
  int barriers() const { return barriers_; }

  // Sends a response with the code and result on the current connection.
  void answer(int code, int32_t result);
  // Closes the current connection with a close notice carrying `reason`.
  void closeConnection(uint32_t reason);

  // Runs real socket work until done() (at most 5 s of real time).
  static bool waitFor(const std::function<bool()>& done);

  // The marker of a barrier for "nothing was sent": a verify-connect request (which the room module
  // never sends) with the token "barrier". Sent through the client's own socket after the moment in
  // question, it reaches the peer after everything the client sent before it.
  static std::vector<uint8_t> barrierMarker();

  // Called by the sinks.
  void onAccepted(mvx::async_socket_it* socket);
  void onMessage(const uint8_t* data, uint32_t length);
  void onClosed(int reason);

 private:
  class ListenSink;
  class ConnectionSink;

  mvx::ref_ptr<mvx::async_socket_it> listener_;
  mvx::ref_ptr<ListenSink> listenSink_;
  mvx::ref_ptr<mvx::async_socket_it> connection_;
  mvx::ref_ptr<ConnectionSink> connectionSink_;
  uint16_t port_ = 0;
  int accepted_ = 0;
  std::vector<us::dova::jovoroom::daemon::JRRequestProto> requests_;
  std::vector<int> closeReasons_;
  int barriers_ = 0;
};

}  // namespace room::test
