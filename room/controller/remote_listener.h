#pragma once

// JMRemoteListener: the controller listener, "tcp|pkg|rlb://0.0.0.0:<port>" (port 9091 unless the
// room is told otherwise). startListen opens it once; stopListenServer closes it, which drops the
// server sink and with it the registry and every controller connection (no connection-type hook
// runs). A failed open leaves nothing listening; the next startListen tries again.

#include <cstdint>

#include "platform/baseutil/ref_count.h"

namespace mvx {
class async_socket_it;
}
class JRCLinkContext;
class JPControlServerSink;

class JMRemoteListener {
 public:
  explicit JMRemoteListener(JRCLinkContext* link);
  ~JMRemoteListener();
  JMRemoteListener(const JMRemoteListener&) = delete;
  JMRemoteListener& operator=(const JMRemoteListener&) = delete;

  bool startListen();
  void stopListenServer();
  void cleanup();
  bool isListening() const { return isListening_; }
  // The current server sink, or null when no listener is open.
  JPControlServerSink* getListener() const { return serverSink_.get(); }
  // The listening socket, or null when no listener is open. Besides the connections it accepts, it
  // takes connections handed to it (adopt_connection), which then follow the very same path.
  mvx::async_socket_it* listeningSocket() const { return socket_.get(); }
  // The port the listener is bound to (0 while not listening).
  uint16_t listeningPort() const;

 private:
  JRCLinkContext* link_;
  bool isListening_ = false;
  mvx::ref_ptr<mvx::async_socket_it> socket_;
  mvx::ref_ptr<JPControlServerSink> serverSink_;
};
