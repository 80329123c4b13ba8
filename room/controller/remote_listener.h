#pragma once

// JMRemoteListener: the controller listener, "tcp|pkg|rlb://0.0.0.0:<port>" (port 9091 unless the
// room is told otherwise). startListen opens it once; stopListenServer closes it, which drops the
// server sink and with it the registry and every controller connection (no connection-type hook
// runs). A failed open leaves nothing listening and tries again every kRetryInterval until the
// listener opens or stopListenServer: a port that another program held while the room started (during
// a restart, say) is taken as soon as it is free. The first failure is logged in full, later tries at
// most once a minute (kRetryLogInterval), and the room hears that its port is unavailable, and when
// it no longer is (JRRemoteControlHost::onControllerPortUnavailable).

#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/baseutil/ref_count.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/main_queue.h"

namespace mvx {
class async_socket_it;
}
class JRCLinkContext;
class JPControlServerSink;

class JMRemoteListener {
 public:
  static constexpr std::chrono::seconds kRetryInterval{5};
  static constexpr std::chrono::seconds kRetryLogInterval{60};

  explicit JMRemoteListener(JRCLinkContext* link);
  ~JMRemoteListener();
  JMRemoteListener(const JMRemoteListener&) = delete;
  JMRemoteListener& operator=(const JMRemoteListener&) = delete;

  bool startListen();
  // Called when a try after a failed start listens at last: for the room, a start that succeeded.
  void setOnListeningAfterRetry(std::function<void()> listening) { onListeningAfterRetry_ = std::move(listening); }
  void stopListenServer();
  void cleanup();
  bool isListening() const { return isListening_; }
  // Whether it is to listen and could not yet (it tries again meanwhile).
  bool isRetrying() const { return retryTimer_.active(); }
  // The current server sink, or null when no listener is open.
  JPControlServerSink* getListener() const { return serverSink_.get(); }
  // The listening socket, or null when no listener is open. Besides the connections it accepts, it
  // takes connections handed to it (adopt_connection), which then follow the very same path.
  mvx::async_socket_it* listeningSocket() const { return socket_.get(); }
  // The port the listener is bound to (0 while not listening).
  uint16_t listeningPort() const;

 private:
  // One try, then the port's state told; `logged` false leaves out the try's lines below WARNING and
  // the transport's error line.
  bool open(bool logged);
  bool tryToListen(bool logged);
  void retry();
  // Tells the room whether its controller port is unavailable, when that changes.
  void setPortUnavailable(bool unavailable);

  JRCLinkContext* link_;
  std::function<void()> onListeningAfterRetry_;
  bool isListening_ = false;
  platform::TimerHandle retryTimer_;
  platform::Duration lastLoggedTry_ = platform::Duration::min();
  uint64_t failedTries_ = 0;
  bool portUnavailable_ = false;
  mvx::ref_ptr<mvx::async_socket_it> socket_;
  mvx::ref_ptr<JPControlServerSink> serverSink_;
};
