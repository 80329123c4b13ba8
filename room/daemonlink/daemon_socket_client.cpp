/*
 * Chooses the daemon's port, then opens, feeds and closes a single loopback socket. connect()
 * discards the previous socket and contexts, builds new ones from the current address and hands
 * over the sink that receives the outcome. sendData() and disconnect() work on that socket, and
 * after cleanup() the client cannot connect again because its sink is gone. The trusted uid and
 * the fallback port are shared by all clients in the process, so a test must set them before it
 * connects.
 */
#include "room/daemonlink/daemon_socket_client.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/baseutil/msg_db.h"
#include "platform/commonkit/logging.h"
#include "platform/netio/async_socket.h"
#include "platform/netio/socket_ctx.h"
#include "platform/system/daemon_paths.h"
#include "room/daemonlink/client_connection_sink.h"
#include "room/daemonlink/daemon_link_delegate.h"
#include "room/daemonlink/daemon_link_files.h"
#include "room/daemonlink/daemon_port_file.h"

namespace room {

namespace {

constexpr const char* kLoopbackHost = "127.0.0.1";
constexpr uint32_t kCloseNormal = 0;
constexpr uint32_t kCloseForRestart = 999;

uid_t g_trustedDaemonUid = 0;
std::string g_defaultServerPort = JRClient::kDefaultServerPort;

// The port given in the environment (1..65535 in decimal digits), or empty.
std::string portFromEnvironment() {
  const char* value = std::getenv(platform::sys::kDaemonPortVariable);
  if (value == nullptr) return {};
  std::string_view text(value);
  int port = 0;
  // Five characters at most keep the sum within 99999, so int cannot overflow. "70000" is read in
  // full and fails the range check, "9096x" fails on its last character, and "00080" is accepted
  // and returned as "80".
  bool digits = !text.empty() && text.size() <= 5;
  for (char c : text) {
    if (c < '0' || c > '9') digits = false;
    if (digits) port = port * 10 + (c - '0');
  }
  // A variable that is set but empty also ends here with a warning; only an unset one is passed
  // over silently.
  if (!digits || port < 1 || port > 65535) {
    LOG_WARNING_LINE
        << "-[JRClient connect] [JRClient connect], ignored a daemon port setting that is not a port number";
    return {};
  }
  return std::to_string(port);
}

// The port to connect to: the one the environment gives (tests and benchmarks), else the daemon's
// usual one unless its port file names a trusted other one.
std::string serverPort() {
  // A valid environment port wins outright, and the port file is then not even opened.
  if (std::string port = portFromEnvironment(); !port.empty()) return port;
  const DaemonPortFileReading reading = readDaemonPortFile(daemonPortFilePath(), g_trustedDaemonUid);
  switch (reading.status) {
    case DaemonPortFileReading::Status::kPort:
      return reading.port;
    case DaemonPortFileReading::Status::kMissing:
      // A missing file is the ordinary case, so it falls back without a warning.
      break;
    case DaemonPortFileReading::Status::kUnreadable:
    case DaemonPortFileReading::Status::kRefused:
      LOG_WARNING_LINE << "-[JRClient connect] [JRClient connect], read server port from file faild "
                          "with error "
                       << reading.reason;
      break;
  }
  return g_defaultServerPort;
}

}  // namespace

JRClient::JRClient(JRDaemonLinkDelegate* delegate, JRDaemonClientHost* host)
    : sink_(mvx::ref_ptr<JRClientConnectionSink>::adopt(new JRClientConnectionSink(delegate, host))),
      delegate_(delegate) {}

JRClient::~JRClient() { cleanup(); }

// The port is worked out afresh on each call, so a reconnect notices a port file written since the
// last attempt.
std::string JRClient::serverAddress() { return std::string("tcp|pkg://") + kLoopbackHost + ":" + serverPort(); }

uid_t JRClient::trustedDaemonUid() { return g_trustedDaemonUid; }

void JRClient::setTrustedDaemonUidForTesting(uid_t uid) { g_trustedDaemonUid = uid; }

void JRClient::setDefaultServerPortForTesting(const std::string& port) {
  g_defaultServerPort = port.empty() ? std::string(kDefaultServerPort) : port;
}

bool JRClient::connect() {
  LOG_INFO_LINE << "[JRClient connect]";
  if (socket_) {
    // Replacing a socket closes it with 0 even while a restart is pending; only disconnect() sends
    // 999.
    socket_->close(kCloseNormal);
    socket_.reset();
  }
  localSocketCtx_.reset();
  remoteSocketCtx_.reset();
  if (!sink_) return false;  // after cleanup

  const std::string address = serverAddress();
  LOG_INFO_LINE << "-[JRClient connect] [JRClient connect], connect to " << address;

  remoteSocketCtx_ = mvx::ref_ptr<mvx::socket_ctx_t>::adopt(
      mvx::socket_ctx_t::new_instance(address.c_str(), mvx::kCtxRoleConnect, mvx::kCtxNoLimit, nullptr));
  if (!remoteSocketCtx_) {
    LOG_ERROR_LINE << "-[JRClient connect] [JRClient connect], no socket context for " << address;
    return false;
  }
  // The remote context must exist first, because the local one copies its flags. Port 0 leaves the
  // choice of the local port to the system.
  localSocketCtx_ = mvx::ref_ptr<mvx::socket_ctx_t>::adopt(mvx::socket_ctx_t::new_instance(
      kLoopbackHost, 0, remoteSocketCtx_->flags(), mvx::kCtxRoleConnect, mvx::kCtxNoLimit, nullptr));
  if (!localSocketCtx_) return false;
  socket_ =
      mvx::ref_ptr<mvx::async_socket_it>::adopt(mvx::async_socket_it::new_instance(localSocketCtx_.get(), nullptr));
  if (!socket_) return false;
  return socket_->connect(remoteSocketCtx_.get(), sink_.get(), kConnectTimeoutMs) == mvx::kOk;
}

bool JRClient::sendData(const uint8_t* data, uint32_t length) {
  LOG_INFO_LINE << "[JRClient sendData]";
  if (!socket_) return false;
  mvx::msg_db_t* msg = mvx::msg_db_t::new_instance(length);
  if (msg == nullptr) return false;
  // From here on every path must release msg exactly once, including the one where the send is
  // refused.
  if (msg->write(data, length) != 0) {
    msg->release();
    return false;
  }
  const int ret = socket_->send(msg);
  if (ret != mvx::kOk) {
    LOG_WARNING_LINE << "-[JRClient sendData:length:], ret=" << ret;
  }
  msg->release();
  return true;
}

bool JRClient::disconnect() {
  LOG_INFO_LINE << "[JRClient disconnect]";
  if (socket_) {
    // The delegate is asked before the close because the answer decides the close code. Without a
    // delegate the code is 0.
    const bool restartPending = delegate_ != nullptr && delegate_->needRestartJR();
    socket_->close(restartPending ? kCloseForRestart : kCloseNormal);
    socket_.reset();
  }
  localSocketCtx_.reset();
  remoteSocketCtx_.reset();
  return true;
}

void JRClient::cleanup() {
  // This must run before delegate_ is cleared, since it asks the delegate about a pending restart.
  // The destructor comes through here too, so the delegate must still be alive if a socket is
  // open. A second call finds nothing left to close or detach.
  disconnect();
  if (sink_) {
    sink_->detach();
    sink_.reset();
  }
  delegate_ = nullptr;
}

}  // namespace room
