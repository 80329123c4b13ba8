#include "room/controller/remote_listener.h"

#include <string>

#include "platform/commonkit/logging.h"
#include "platform/netio/async_socket.h"
#include "platform/netio/socket_ctx.h"
#include "room/controller/control_server_sink.h"
#include "room/controller/controller_link_context.h"
#include "room/controller/remote_control_host.h"

JMRemoteListener::JMRemoteListener(JRCLinkContext* link) : link_(link) {}

JMRemoteListener::~JMRemoteListener() { cleanup(); }

bool JMRemoteListener::startListen() {
  LOG_INFO_LINE << "[JMRemoteListener startListen], self.isListening = " << isListening_;
  if (isListening_) return true;
  const uint16_t port = link_ ? link_->host().controllerListenPort() : 9091;
  const std::string address = std::string("tcp|pkg|rlb://") + "0.0.0.0" + ":" + std::to_string(port);
  LOG_INFO_LINE << "[JMRemoteListener startListen], nsServer = " << address;
  auto ctx = mvx::ref_ptr<mvx::socket_ctx_t>::adopt(
      mvx::socket_ctx_t::new_instance(address.c_str(), mvx::kCtxRoleListen, mvx::kCtxNoLimit, nullptr));
  socket_ =
      ctx ? mvx::ref_ptr<mvx::async_socket_it>::adopt(mvx::async_socket_it::new_instance(ctx.get(), nullptr)) : nullptr;
  serverSink_ = mvx::ref_ptr<JPControlServerSink>::adopt(new JPControlServerSink(link_));
  const int ret = socket_ ? socket_->open(serverSink_.get(), 100) : mvx::kErrFailed;
  LOG_INFO_LINE << "[JMRemoteListener startListen], ret = " << ret << ", port = " << listeningPort();
  isListening_ = ret == mvx::kOk;
  if (!isListening_) {
    // Nothing listens: drop the half-made listener now rather than keep a registry nobody reaches.
    socket_.reset();
    serverSink_.reset();
  }
  return isListening_;
}

void JMRemoteListener::stopListenServer() {
  LOG_INFO_LINE << "[JMRemoteListener stopListenServer], self.isListening = " << isListening_;
  if (!isListening_) return;
  if (socket_) socket_->close(0);
  socket_.reset();
  // The server sink goes with its registry, which closes every controller connection.
  serverSink_.reset();
  isListening_ = false;
}

void JMRemoteListener::cleanup() { stopListenServer(); }

uint16_t JMRemoteListener::listeningPort() const {
  mvx::socket_ctx_t* local = socket_ ? socket_->local_ctx() : nullptr;
  return local ? local->port() : 0;
}
