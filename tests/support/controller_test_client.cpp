/*
 * Drives a controller's end of the room protocol over a loopback TCP socket. Outgoing envelopes
 * are serialised, encrypted if keys are set, framed and written; incoming bytes pass from pump()
 * through the frame decoder and classify() into two lists: an inbox that the receive calls empty,
 * and a history that drain() and settleRoomInProcess() read. Nothing is read in the background, so
 * messages and the peer's close are noticed only while a call that pumps is running. connect()
 * comes before any sending, and the keys must match the peer's at the moment a message is sent or
 * read.
 */
#include "tests/support/controller_test_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "jovobox_control.pb.h"
#include "platform/foundation/main_queue.h"
#include "tests/support/raw_framed_peer.h"

namespace room::test {

namespace pb = us::dova::virodizazare;
using Clock = std::chrono::steady_clock;

namespace {

// Both directions of AES-256-CBC. The 32-byte key is the SHA-256 of the key text; the IV is hashed
// the same way, of which CBC uses the first 16 bytes. Nullopt means that OpenSSL refused a step,
// as decryption does when the length is no multiple of 16 or the padding does not fit.
std::optional<std::string> cipher(bool encrypt, const std::string& input, const std::string& keyText,
                                  const std::string& ivText) {
  unsigned char key[SHA256_DIGEST_LENGTH];
  unsigned char iv[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(keyText.data()), keyText.size(), key);
  SHA256(reinterpret_cast<const unsigned char*>(ivText.data()), ivText.size(), iv);
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1) {
    return std::nullopt;
  }
  // Padding adds 1 to 16 bytes when encrypting: 20 bytes become 32, and 32 become 48. The spare 32
  // bytes hold that extra block, and the resize below cuts the string to what was written.
  std::string out(input.size() + 32, '\0');
  int n = 0;
  int tail = 0;
  if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n,
                       reinterpret_cast<const unsigned char*>(input.data()), static_cast<int>(input.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n, &tail) != 1) {
    return std::nullopt;
  }
  out.resize(static_cast<size_t>(n + tail));
  return out;
}

pb::ViroDizazareMessage ptRequest(pb::PTRequestProto::PtEvent code) {
  pb::ViroDizazareMessage envelope;
  envelope.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  envelope.mutable_ptrequest()->set_eventtype(code);
  return envelope;
}

}  // namespace

// Parses the decrypted text where there is one, otherwise the payload as it came; for a message
// that could not be decrypted this yields the outer encrypted wrapper.
std::optional<pb::ViroDizazareMessage> ControllerTestClient::Received::envelope() const {
  pb::ViroDizazareMessage out;
  if (!out.ParseFromString(plain)) return std::nullopt;
  return out;
}

std::optional<std::string> ControllerTestClient::encrypt(const std::string& plain, const std::string& keyText,
                                                         const std::string& ivText) {
  return cipher(true, plain, keyText, ivText);
}

std::optional<std::string> ControllerTestClient::decrypt(const std::string& data, const std::string& keyText,
                                                         const std::string& ivText) {
  return cipher(false, data, keyText, ivText);
}

ControllerTestClient::ControllerTestClient() = default;

// With no linger the notice is sent and the socket closed at once, without reading what the peer
// still had to say.
ControllerTestClient::~ControllerTestClient() {
  if (fd_ >= 0) closeWithNotice(0, std::chrono::milliseconds(0));
}

// Can be called again on a used client: the old socket, close state, half-decoded frame and unread
// inbox are dropped, while the keys and the history stay.
bool ControllerTestClient::connect(uint16_t port, std::chrono::milliseconds timeout, const std::string& localAddress) {
  closeAbruptly();
  close_ = {};
  decoder_ = mvx::pkg_decoder();
  inbox_.clear();
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0) return false;
  // Binding to port 0 lets the system pick the port, while the address decides which loopback
  // address the peer sees as the source.
  sockaddr_in local{};
  local.sin_family = AF_INET;
  if (::inet_pton(AF_INET, localAddress.c_str(), &local.sin_addr) != 1 ||
      ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    closeAbruptly();
    return false;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int rc = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  if (rc != 0 && errno != EINPROGRESS) {
    closeAbruptly();
    return false;
  }
  // The socket is non-blocking, so connect() usually answers EINPROGRESS. Becoming writable only
  // says that the attempt has finished; SO_ERROR tells whether it succeeded.
  pollfd p{fd_, POLLOUT, 0};
  int error = 0;
  socklen_t length = sizeof error;
  if (::poll(&p, 1, static_cast<int>(timeout.count())) != 1 ||
      ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
    closeAbruptly();
    return false;
  }
  // Without Nagle's algorithm a small frame leaves at once instead of waiting for earlier data to
  // be acknowledged.
  int one = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return true;
}

void ControllerTestClient::useEncryption(const std::string& keyText, const std::string& ivText) {
  keys_ = std::make_pair(keyText, ivText);
}

void ControllerTestClient::usePlain() { keys_.reset(); }

bool ControllerTestClient::sendRaw(const std::vector<uint8_t>& bytes) { return sendAllOnSocket(fd_, bytes); }

bool ControllerTestClient::sendPayload(const std::vector<uint8_t>& payload) {
  auto frame = mvx::pkg_encode_message(payload.data(), payload.size());
  return !frame.empty() && sendRaw(frame);
}

// With keys set, the whole serialised envelope becomes the data of a second, ENCRYPTED_MESSAGE
// envelope, and that one is framed. False if encryption, framing or the write fails.
bool ControllerTestClient::send(const Envelope& envelope) {
  std::string bytes = envelope.SerializeAsString();
  if (keys_) {
    auto data = encrypt(bytes, keys_->first, keys_->second);
    if (!data) return false;
    pb::ViroDizazareMessage wrapper;
    wrapper.set_messagetype(pb::ViroDizazareMessage::ENCRYPTED_MESSAGE);
    wrapper.mutable_encryptedmessage()->set_algorithm(pb::EncryptedMessage::AES);
    wrapper.mutable_encryptedmessage()->set_data(*data);
    bytes = wrapper.SerializeAsString();
  }
  return sendPayload(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

bool ControllerTestClient::sendVerify(const std::string& token, int32_t type, const std::string& udid) {
  auto envelope = ptRequest(pb::PTRequestProto::PT_VERIFY_CONNECT);
  auto* verify = envelope.mutable_ptrequest()->mutable_verifyconnect();
  verify->set_token(token);
  // A number outside the enum leaves the type field unset, and the request still goes out.
  if (pb::VerifyConnectREQ::JRCConnectionType_IsValid(type)) {
    verify->set_type(static_cast<pb::VerifyConnectREQ::JRCConnectionType>(type));
  }
  if (!udid.empty()) verify->set_udid(udid);
  return send(envelope);
}

bool ControllerTestClient::sendInitConnect(const pb::InitConnectREQ& request) {
  auto envelope = ptRequest(pb::PTRequestProto::PT_INIT_CONNECT);
  envelope.mutable_ptrequest()->mutable_initconnect()->CopyFrom(request);
  return send(envelope);
}

bool ControllerTestClient::sendInitConnect(const pb::ControllerFeatureListInfo& features) {
  pb::InitConnectREQ request;
  request.set_type(pb::InitConnectREQ::LOGIN_TYPE_WORK_EMAIL);
  request.set_controllerversion("5.10.0");
  request.mutable_controllerfeaturelist()->CopyFrom(features);
  auto* device = request.mutable_controllerdeviceinfo();
  device->set_platform("iOS");
  device->set_osversion("17.2");
  device->set_model("iPad13,1");
  return sendInitConnect(request);
}

// A code the enum does not know returns false and sends nothing.
bool ControllerTestClient::sendEmptyRequest(int32_t code) {
  if (!pb::PTRequestProto::PtEvent_IsValid(code)) return false;
  return send(ptRequest(static_cast<pb::PTRequestProto::PtEvent>(code)));
}

pb::ControllerFeatureListInfo ControllerTestClient::fullFeatureList() {
  pb::ControllerFeatureListInfo f;
  f.set_aecsettinginjr(true);
  f.set_supportsprivatemeeting(true);
  f.set_telecapability(3);
  f.set_answersipcall(true);
  f.set_supportsdirectpresentation(true);
  f.set_supportsclosedcaption(true);
  f.set_supportswebsettingspush(true);
  f.set_supportsmutevideobyother(true);
  f.set_supportsbatchimcontactupdate(true);
  f.set_supportssoftwareaudioprocessing(true);
  f.set_supportsautostartendmeeting(true);
  f.set_dynamicimcontactupdatemode(true);
  f.set_dynamicmeetingparticipantlist(true);
  f.set_supportsdigitalsignage(true);
  f.set_supportsaudiocheckup(true);
  f.set_supportsvanityurl(true);
  f.set_supportsmultishare(true);
  f.set_supportsencryptedconnection(true);
  f.set_supportssilentmode(true);
  f.set_supportsrecordingconsentreminder(true);
  f.set_supportsmeetingviewchat(true);
  f.set_supportsinmeetingaudiotroubleshooting(true);
  return f;
}

// Three outcomes: a plain or unparsable payload stays as it is; an encrypted one without keys, or
// with keys that fail, is marked wasEncrypted but not decrypted; a decrypted one has its inner
// bytes in plain. The payload keeps the received bytes in each case.
ControllerTestClient::Received ControllerTestClient::classify(std::vector<uint8_t> payload) const {
  Received r;
  r.payload = std::move(payload);
  r.plain.assign(r.payload.begin(), r.payload.end());
  pb::ViroDizazareMessage envelope;
  if (!envelope.ParseFromString(r.plain) || !envelope.has_encryptedmessage()) return r;
  r.wasEncrypted = true;
  if (!keys_) return r;
  if (auto inner = decrypt(envelope.encryptedmessage().data(), keys_->first, keys_->second)) {
    r.decrypted = true;
    r.plain = *inner;
  }
  return r;
}

// Waits once and reads at most one buffer, which may complete several messages or none. True means
// the connection is still usable, even if nothing came; false means it is gone.
bool ControllerTestClient::pump(std::chrono::milliseconds timeout) {
  if (fd_ < 0) return false;
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return true;
  uint8_t buffer[64 * 1024];
  const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
  if (n <= 0) {
    close_.closed = true;
    closeAbruptly();
    return false;
  }
  const auto status = decoder_.feed(buffer, static_cast<size_t>(n), [&](mvx::pkg_event& e) {
    if (e.kind == mvx::kPkgKindCloseNotice) {
      // A notice only records its reason. The connection counts as closed once the stream itself
      // ends or breaks.
      close_.noticeReason = e.reason;
      return;
    }
    Received r = classify(std::move(e.payload));
    // Copied into the history first, because the move into the inbox empties r.
    history_.push_back(r);
    inbox_.push_back(std::move(r));
  });
  if (status != mvx::pkg_decoder::status::ok) {
    close_.closed = true;
    closeAbruptly();
    return false;
  }
  return true;
}

bool ControllerTestClient::poll() {
  while (fd_ >= 0) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) break;
    if (!pump(std::chrono::milliseconds(0))) break;
  }
  return fd_ >= 0;
}

// The inbox must not be empty; callers check first.
ControllerTestClient::Received ControllerTestClient::take() {
  Received r = std::move(inbox_.front());
  inbox_.erase(inbox_.begin());
  return r;
}

// A message already queued is returned even with a zero timeout. The inbox is checked again after
// the loop, since the last read may have delivered messages before the connection failed.
std::optional<ControllerTestClient::Received> ControllerTestClient::receiveRaw(std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  while (inbox_.empty()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0 || !pump(std::min(left, std::chrono::milliseconds(50)))) break;
  }
  if (inbox_.empty()) return std::nullopt;
  return take();
}

// Nullopt stands for a timeout, a lost connection or a payload that does not parse; in the last
// case the message has been consumed.
std::optional<ControllerTestClient::Envelope> ControllerTestClient::receive(std::chrono::milliseconds timeout) {
  auto r = receiveRaw(timeout);
  return r ? r->envelope() : std::nullopt;
}

std::optional<ControllerTestClient::Envelope> ControllerTestClient::tryReceive() {
  poll();
  if (inbox_.empty()) return std::nullopt;
  return take().envelope();
}

// Returns what arrived since the previous drain, including messages receive() already handed out:
// with five in the history, two of them taken, the first drain returns all five and the next only
// newer ones. The inbox is emptied, so receive() will not repeat them.
std::vector<ControllerTestClient::Received> ControllerTestClient::drain() {
  poll();
  std::vector<Received> out(history_.begin() + static_cast<std::ptrdiff_t>(drained_), history_.end());
  drained_ = history_.size();
  inbox_.clear();
  return out;
}

// Looks at least once, even with a zero timeout. When time runs out, closed is still false, though
// a notice's reason may already be recorded; messages read meanwhile stay in the inbox.
ControllerTestClient::CloseSeen ControllerTestClient::waitForClose(std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  do {
    if (!pump(timeout.count() == 0 ? std::chrono::milliseconds(0) : std::chrono::milliseconds(20))) break;
  } while (fd_ >= 0 && Clock::now() < end);
  return close_;
}

// Shutting down only the sending side lets the peer see the end of the stream after the notice,
// while its last messages can still be read until it closes or the linger ends.
void ControllerTestClient::closeWithNotice(uint32_t reason, std::chrono::milliseconds linger) {
  if (fd_ < 0) return;
  sendRaw(mvx::pkg_encode_close_notice(reason));
  ::shutdown(fd_, SHUT_WR);
  const auto end = Clock::now() + linger;
  while (fd_ >= 0 && Clock::now() < end) {
    if (!pump(std::chrono::milliseconds(20))) break;
  }
  closeAbruptly();
}

// Leaves close_ alone, so closing from this side is not reported as the peer's close. Setting fd_
// to -1 makes a second call harmless.
void ControllerTestClient::closeAbruptly() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

// Runs the main queue on the calling thread until three rounds in a row run no task and bring no
// message to the clients. If a third round raises the count from 4 to 5, quiet returns to 0 and
// three more are needed. Counting the history rather than the inbox keeps the total from falling
// when messages are taken. False once the limit has passed.
bool settleRoomInProcess(std::initializer_list<ControllerTestClient*> clients, std::chrono::milliseconds limit) {
  auto heard = [&] {
    size_t count = 0;
    for (ControllerTestClient* client : clients) {
      client->poll();
      count += client->history().size();
    }
    return count;
  };
  constexpr int kQuietRounds = 3;
  const auto end = std::chrono::steady_clock::now() + limit;
  size_t before = heard();
  for (int quiet = 0; quiet < kQuietRounds;) {
    if (std::chrono::steady_clock::now() >= end) return false;
    const size_t ran = platform::mainQueue().poll();
    const size_t now = heard();
    quiet = (ran == 0 && now == before) ? quiet + 1 : 0;
    before = now;
  }
  return true;
}

}  // namespace room::test
