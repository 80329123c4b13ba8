#pragma once

// JRClient: the daemon link's socket. It connects to the daemon on loopback (port 9096, or the port
// in the daemon's port file), sends whole framed requests and closes with the reason the daemon
// reads: 999 while a restart of the room application is pending (so the daemon starts it again),
// 0 otherwise. Outcomes arrive through its sink and reach the JRDaemonLinkDelegate.
//
// Any local user may listen on a loopback port while the daemon is not running, and the link
// carries the room user's name and home folder and, for automatic login, a password. So a connection
// counts only when the kernel's socket table says the other end belongs to root; anything else is
// closed and reported as a failed connect.
//
// One client exists per daemon link; JRDaemonHelper creates it and is its delegate.

#include <sys/types.h>
#include <cstdint>
#include <string>

#include "platform/baseutil/ref_count.h"
#include "room/daemonlink/send_data_protocol.h"

namespace mvx {
class async_socket_it;
class socket_ctx_t;
}  // namespace mvx

namespace room {

class JRClientConnectionSink;
class JRDaemonClientHost;
class JRDaemonLinkDelegate;

class JRClient final : public JRDeamonSendDataProtocol {
 public:
  // The daemon's usual port, used unless a trusted port file names another.
  static constexpr const char* kDefaultServerPort = "9096";
  // How long a connect may take before it counts as failed.
  static constexpr uint32_t kConnectTimeoutMs = 5000;

  // init: installs a fresh connection sink that reports to delegate and host (not owned; both may be
  // null in tests of the socket alone).
  JRClient(JRDaemonLinkDelegate* delegate, JRDaemonClientHost* host);
  ~JRClient() override;
  JRClient(const JRClient&) = delete;
  JRClient& operator=(const JRClient&) = delete;

  // Starts an asynchronous connect, replacing any earlier socket. True when the transport started it;
  // the outcome arrives later as onDaemonConnected.
  bool connect();
  // Sends one framed message. False without a socket or when the bytes cannot be put in a message
  // buffer; a send the socket refuses is logged and still counts as sent (the close follows).
  bool sendData(const uint8_t* data, uint32_t length) override;
  // Closes and drops the socket and both contexts. Always true.
  bool disconnect();
  // disconnect(), then drops the sink, so nothing reaches the delegate any more.
  void cleanup();

  // The address connect() dials now: the port from the environment, else a trusted port file's,
  // else the usual one (a refused port file is logged).
  static std::string serverAddress();

  // The uid the daemon runs as: the port file and the daemon's end of the connection must belong to
  // it. Root in the product; a test that runs its own daemon stand-in names its own uid.
  static uid_t trustedDaemonUid();
  static void setTrustedDaemonUidForTesting(uid_t uid);
  // The usual port the link falls back to when no port is given and the port file names none it
  // trusts (kDefaultServerPort; empty restores it): a test's own port, so it never dials a daemon
  // running on the machine.
  static void setDefaultServerPortForTesting(const std::string& port);

 private:
  mvx::ref_ptr<mvx::async_socket_it> socket_;
  mvx::ref_ptr<mvx::socket_ctx_t> localSocketCtx_;
  mvx::ref_ptr<mvx::socket_ctx_t> remoteSocketCtx_;
  mvx::ref_ptr<JRClientConnectionSink> sink_;
  JRDaemonLinkDelegate* delegate_;
};

}  // namespace room
