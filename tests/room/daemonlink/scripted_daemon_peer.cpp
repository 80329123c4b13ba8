/*
 * Decodes what a client sends over a loopback socket into requests and sends scripted responses
 * back. The listen sink hands an accepted socket to onAccepted, which makes it the one current
 * connection; that connection's sink then passes messages to onMessage and close reasons to
 * onClosed. Both sinks hold a raw pointer to the peer, and the peer clears it before it closes
 * their socket, so a late callback finds null and does nothing.
 */
#include "scripted_daemon_peer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "platform/baseutil/msg_db.h"
#include "platform/netio/async_socket.h"
#include "platform/netio/socket_ctx.h"
#include "platform/netio/socket_sink_base.h"

namespace room::test {

namespace {

using us::dova::jovoroom::daemon::DovaRoomDeamonMessage;
using us::dova::jovoroom::daemon::JRRequestProto;

}  // namespace

class ScriptedDaemonPeer::ListenSink final : public mvx::socket_sink_base {
 public:
  explicit ListenSink(ScriptedDaemonPeer* peer) : peer_(peer) {}
  void on_connect(int reason, mvx::async_socket_it* socket, mvx::thread_wrapper_t*) override {
    if (peer_ && reason == mvx::kOk && socket) peer_->onAccepted(socket);
  }
  int on_data_indicate(mvx::msg_db_t*, mvx::async_socket_it*, mvx::socket_ctx_t*) override { return 0; }
  void on_send(int, mvx::async_socket_it*) override {}
  void on_close(int, mvx::async_socket_it*) override {}
  ScriptedDaemonPeer* peer_;

 private:
  ~ListenSink() override = default;
};

class ScriptedDaemonPeer::ConnectionSink final : public mvx::socket_sink_base {
 public:
  explicit ConnectionSink(ScriptedDaemonPeer* peer) : peer_(peer) {}
  void on_connect(int, mvx::async_socket_it*, mvx::thread_wrapper_t*) override {}
  int on_data_indicate(mvx::msg_db_t* msg, mvx::async_socket_it*, mvx::socket_ctx_t*) override {
    if (!peer_ || !msg) return 0;
    std::vector<uint8_t> bytes(msg->total_length());
    // The message is flattened into one buffer because ParseFromArray needs contiguous bytes; a
    // read result of 0 means success.
    if (msg->read(bytes.data(), static_cast<uint32_t>(bytes.size())) == 0) {
      peer_->onMessage(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    return 0;
  }
  void on_send(int, mvx::async_socket_it*) override {}
  void on_close(int reason, mvx::async_socket_it*) override {
    if (peer_) peer_->onClosed(reason);
  }
  ScriptedDaemonPeer* peer_;

 private:
  ~ConnectionSink() override = default;
};

ScriptedDaemonPeer::ScriptedDaemonPeer() {
  // Port 0 lets the system choose a free port, so peers never compete for a fixed one; the chosen
  // port is read back after open.
  auto ctx = mvx::ref_ptr<mvx::socket_ctx_t>::adopt(
      mvx::socket_ctx_t::new_instance("tcp|pkg://127.0.0.1:0", mvx::kCtxRoleListen, mvx::kCtxNoLimit, nullptr));
  listener_ = mvx::ref_ptr<mvx::async_socket_it>::adopt(mvx::async_socket_it::new_instance(ctx.get(), nullptr));
  listenSink_ = mvx::ref_ptr<ListenSink>::adopt(new ListenSink(this));
  if (!listener_ || listener_->open(listenSink_.get(), 8) != mvx::kOk) {
    // A constructor cannot use the ASSERT macros, so the failure is recorded and listener_ is
    // reset: listening() then answers false and port() stays 0.
    ADD_FAILURE() << "the scripted daemon cannot listen";
    listener_.reset();
    return;
  }
  port_ = listener_->local_ctx()->port();
}

ScriptedDaemonPeer::~ScriptedDaemonPeer() {
  if (connectionSink_) connectionSink_->peer_ = nullptr;
  if (connection_) connection_->close(0);
  if (listenSink_) listenSink_->peer_ = nullptr;
  if (listener_) listener_->close(0);
}

// A new connection replaces the current one. The request list starts again, while accepted_,
// closeReasons_ and barriers_ go on counting over all connections. The old sink is detached before
// its socket is closed, so a replacement adds no close reason.
void ScriptedDaemonPeer::onAccepted(mvx::async_socket_it* socket) {
  ++accepted_;
  requests_.clear();
  if (connectionSink_) connectionSink_->peer_ = nullptr;
  if (connection_) connection_->close(0);
  connection_ = mvx::ref_ptr<mvx::async_socket_it>(socket);
  connectionSink_ = mvx::ref_ptr<ConnectionSink>::adopt(new ConnectionSink(this));
  connection_->set_sink(connectionSink_.get());
}

void ScriptedDaemonPeer::onMessage(const uint8_t* data, uint32_t length) {
  DovaRoomDeamonMessage message;
  if (!message.ParseFromArray(data, static_cast<int>(length))) {
    ADD_FAILURE() << "the client sent bytes that do not parse";
    return;
  }
  // This check is not fatal: a message of another type fails the test but still goes through the
  // steps below.
  EXPECT_EQ(message.messagetype(), DovaRoomDeamonMessage::JR_REQUEST);
  // Both the event type and the token must match; a verify-connect with another token is recorded
  // as an ordinary request.
  if (message.jrrequest().eventtype() == JRRequestProto::JR_VERIFY_CONNECT &&
      message.jrrequest().verifyconnect().token() == "barrier") {
    ++barriers_;
    return;
  }
  requests_.push_back(message.jrrequest());
}

void ScriptedDaemonPeer::onClosed(int reason) { closeReasons_.push_back(reason); }

std::vector<int> ScriptedDaemonPeer::codes() const {
  std::vector<int> out;
  for (const auto& r : requests_) out.push_back(r.eventtype());
  return out;
}

int ScriptedDaemonPeer::count(int code) const {
  const auto c = codes();
  return static_cast<int>(std::count(c.begin(), c.end(), code));
}

// The ASSERT macros leave this function only, so after a failure here the calling test still runs
// on.
void ScriptedDaemonPeer::answer(int code, int32_t result) {
  ASSERT_TRUE(connection_) << "no connection to answer on";
  DovaRoomDeamonMessage message;
  message.set_messagetype(DovaRoomDeamonMessage::JR_RESPONSE);
  message.mutable_jrresponse()->set_eventtype(static_cast<JRRequestProto::JREvent>(code));
  message.mutable_jrresponse()->mutable_commonres()->set_result(result);
  const std::string bytes = message.SerializeAsString();
  mvx::msg_db_t* msg = mvx::msg_db_t::new_instance(static_cast<uint32_t>(bytes.size()));
  ASSERT_NE(msg, nullptr);
  ASSERT_EQ(msg->write(bytes.data(), static_cast<uint32_t>(bytes.size())), 0);
  EXPECT_EQ(connection_->send(msg), mvx::kOk);
  msg->release();
}

// The sink is detached first, so a close made here adds nothing to closeReasons_. The recorded
// requests stay readable until the next accept, but answer() fails until then.
void ScriptedDaemonPeer::closeConnection(uint32_t reason) {
  if (connectionSink_) connectionSink_->peer_ = nullptr;
  if (connection_) connection_->close(reason);
  connection_.reset();
  connectionSink_.reset();
}

std::vector<uint8_t> ScriptedDaemonPeer::barrierMarker() {
  DovaRoomDeamonMessage message;
  message.set_messagetype(DovaRoomDeamonMessage::JR_REQUEST);
  message.mutable_jrrequest()->set_eventtype(JRRequestProto::JR_VERIFY_CONNECT);
  message.mutable_jrrequest()->mutable_verifyconnect()->set_token("barrier");
  const std::string bytes = message.SerializeAsString();
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool ScriptedDaemonPeer::waitFor(const std::function<bool()>& done) {
  return platform::mainQueue().runUntil(done, std::chrono::seconds(5));
}

}  // namespace room::test
