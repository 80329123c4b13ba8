#include "tests/support/daemon_test_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "jovoroom_daemon.pb.h"

namespace room::test {

namespace pb = us::dova::jovoroom::daemon;
using Clock = std::chrono::steady_clock;

std::vector<uint8_t> serializeDaemonEnvelope(const pb::DovaRoomDeamonMessage& envelope) {
  std::string bytes = envelope.SerializeAsString();
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

DaemonTestClient::DaemonTestClient() = default;

DaemonTestClient::~DaemonTestClient() {
  // A client that goes away at the end of a test closes in order, so the daemon does not take it for
  // a crashed room application; tests that want a crash say so with closeAbruptly().
  if (fd_ >= 0) closeWithNotice(0, std::chrono::milliseconds(200));
}

bool DaemonTestClient::connect(uint16_t port, std::chrono::milliseconds timeout) {
  closeAbruptly();
  close_ = {};
  decoder_ = mvx::pkg_decoder();
  inbox_.clear();
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int rc = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  if (rc != 0 && errno != EINPROGRESS) {
    closeAbruptly();
    return false;
  }
  pollfd p{fd_, POLLOUT, 0};
  if (::poll(&p, 1, static_cast<int>(timeout.count())) != 1) {
    closeAbruptly();
    return false;
  }
  int error = 0;
  socklen_t length = sizeof error;
  ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length);
  if (error != 0) {
    closeAbruptly();
    return false;
  }
  int one = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return true;
}

uint16_t DaemonTestClient::localPort() const {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  return ntohs(address.sin_port);
}

bool DaemonTestClient::sendRaw(const std::vector<uint8_t>& bytes) {
  if (fd_ < 0) return false;
  size_t done = 0;
  const auto end = Clock::now() + std::chrono::seconds(5);
  while (done < bytes.size()) {
    ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR) && Clock::now() < end) {
      pollfd p{fd_, POLLOUT, 0};
      ::poll(&p, 1, 50);
      continue;
    }
    return false;
  }
  return true;
}

bool DaemonTestClient::sendPayload(const std::vector<uint8_t>& payload) {
  auto frame = mvx::pkg_encode_message(payload.data(), payload.size());
  return !frame.empty() && sendRaw(frame);
}

bool DaemonTestClient::send(const pb::DovaRoomDeamonMessage& envelope) {
  return sendPayload(serializeDaemonEnvelope(envelope));
}

namespace {

pb::DovaRoomDeamonMessage request(pb::JRRequestProto_JREvent code) {
  pb::DovaRoomDeamonMessage envelope;
  envelope.set_messagetype(pb::DovaRoomDeamonMessage::JR_REQUEST);
  envelope.mutable_jrrequest()->set_eventtype(code);
  return envelope;
}

}  // namespace

bool DaemonTestClient::sendInitConnect(const std::string& loginUser, int32_t processId, const std::string& homePath) {
  auto envelope = request(pb::JRRequestProto::JR_INIT_CONNECT);
  auto* init = envelope.mutable_jrrequest()->mutable_initconnect();
  init->set_loginuser(loginUser);
  init->set_processid(processId);
  init->set_userhomepath(homePath);
  return send(envelope);
}

bool DaemonTestClient::sendHeartbeat(double uptime) {
  auto envelope = request(pb::JRRequestProto::JR_HEARTBEAT);
  envelope.mutable_jrrequest()->mutable_jrheartbeat()->set_timestamp(uptime);
  return send(envelope);
}

bool DaemonTestClient::sendKillJr() {
  auto envelope = request(pb::JRRequestProto::JR_KILL_JR);
  envelope.mutable_jrrequest()->mutable_killjr()->set_reason("jr kill jr");
  return send(envelope);
}

bool DaemonTestClient::sendRestartJr() {
  auto envelope = request(pb::JRRequestProto::JR_RESTART_JR);
  envelope.mutable_jrrequest()->mutable_restartjr()->set_reason("jr restart self");
  return send(envelope);
}

bool DaemonTestClient::sendKillJrHelper() {
  auto envelope = request(pb::JRRequestProto::JR_KILL_JR_HELPER);
  envelope.mutable_jrrequest()->mutable_killjrhelper()->set_reason("jr kill jr helper");
  return send(envelope);
}

bool DaemonTestClient::sendUpdateJr(const std::string& packagePath) {
  auto envelope = request(pb::JRRequestProto::JR_UPDATE_JR);
  envelope.mutable_jrrequest()->mutable_updatejr()->set_pkgpath(packagePath);
  return send(envelope);
}

bool DaemonTestClient::sendRestartOS() {
  auto envelope = request(pb::JRRequestProto::JR_RESTART_OS);
  envelope.mutable_jrrequest()->mutable_restartos()->set_reason("jr restart os");
  return send(envelope);
}

bool DaemonTestClient::sendDisableAutoLogin() {
  auto envelope = request(pb::JRRequestProto::JR_DISABLE_AUTO_LOGIN);
  envelope.mutable_jrrequest()->mutable_disableautologin();
  return send(envelope);
}

bool DaemonTestClient::pump(std::chrono::milliseconds timeout) {
  if (fd_ < 0) return false;
  pollfd p{fd_, POLLIN, 0};
  int ready = ::poll(&p, 1, static_cast<int>(timeout.count()));
  if (ready <= 0) return true;
  uint8_t buffer[64 * 1024];
  ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
  if (n <= 0) {
    close_.closed = true;
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  auto status = decoder_.feed(buffer, static_cast<size_t>(n), [&](mvx::pkg_event& e) {
    if (e.kind == mvx::kPkgKindCloseNotice) {
      close_.noticeReason = e.reason;
    } else {
      inbox_.push_back(std::move(e.payload));
    }
  });
  if (status != mvx::pkg_decoder::status::ok) {
    close_.closed = true;
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  return true;
}

std::optional<std::vector<uint8_t>> DaemonTestClient::tryReceive() {
  pump(std::chrono::milliseconds(0));
  if (inbox_.empty()) return std::nullopt;
  auto payload = std::move(inbox_.front());
  inbox_.erase(inbox_.begin());
  return payload;
}

std::optional<std::vector<uint8_t>> DaemonTestClient::receivePayload(std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  while (inbox_.empty()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0 || !pump(std::min(left, std::chrono::milliseconds(50)))) break;
  }
  if (inbox_.empty()) return std::nullopt;
  auto payload = std::move(inbox_.front());
  inbox_.erase(inbox_.begin());
  return payload;
}

std::optional<pb::DovaRoomDeamonMessage> DaemonTestClient::receive(std::chrono::milliseconds timeout) {
  auto payload = receivePayload(timeout);
  if (!payload) return std::nullopt;
  pb::DovaRoomDeamonMessage envelope;
  if (!envelope.ParseFromArray(payload->data(), static_cast<int>(payload->size()))) return std::nullopt;
  return envelope;
}

DaemonTestClient::CloseSeen DaemonTestClient::waitForClose(std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  // At least one look, also with no time to wait.
  do {
    if (!pump(timeout.count() == 0 ? std::chrono::milliseconds(0) : std::chrono::milliseconds(50))) break;
  } while (fd_ >= 0 && Clock::now() < end);
  return close_;
}

void DaemonTestClient::closeWithNotice(uint32_t reason, std::chrono::milliseconds linger) {
  if (fd_ < 0) return;
  sendRaw(mvx::pkg_encode_close_notice(reason));
  ::shutdown(fd_, SHUT_WR);
  // Read until the daemon closes too: closing with unread bytes would reset the connection and
  // could throw the notice away before the daemon reads it.
  const auto end = Clock::now() + linger;
  while (fd_ >= 0 && Clock::now() < end) {
    if (!pump(std::chrono::milliseconds(50))) break;
  }
  closeAbruptly();
}

void DaemonTestClient::closeAbruptly() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

}  // namespace room::test
