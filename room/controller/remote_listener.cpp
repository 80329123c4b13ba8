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
  return open(true);
}

bool JMRemoteListener::open(bool logged) {
  bool listening = false;
  {
    const logging::QuietScope quiet(!logged);
    listening = tryToListen(logged);
  }
  // Whether the port is taken is news for the service whatever the tries say: told, and logged,
  // outside the quiet of a try that is not logged.
  setPortUnavailable(!listening);
  return listening;
}

bool JMRemoteListener::tryToListen(bool logged) {
  retryTimer_.cancel();
  const uint16_t port = link_ ? link_->host().controllerListenPort() : 9091;
  const std::string address = std::string("tcp|pkg|rlb://") + "0.0.0.0" + ":" + std::to_string(port);
  LOG_INFO_LINE << "[JMRemoteListener startListen], nsServer = " << address;
  auto ctx = mvx::ref_ptr<mvx::socket_ctx_t>::adopt(
      mvx::socket_ctx_t::new_instance(address.c_str(), mvx::kCtxRoleListen, mvx::kCtxNoLimit, nullptr));
  socket_ =
      ctx ? mvx::ref_ptr<mvx::async_socket_it>::adopt(mvx::async_socket_it::new_instance(ctx.get(), nullptr)) : nullptr;
  serverSink_ = mvx::ref_ptr<JPControlServerSink>::adopt(new JPControlServerSink(link_));
  const uint32_t quietOpen = logged ? 0 : 1;
  if (socket_) socket_->set_opt(mvx::kOptQuietLog, &quietOpen, sizeof quietOpen);
  const int ret = socket_ ? socket_->open(serverSink_.get(), 100) : mvx::kErrFailed;
  LOG_INFO_LINE << "[JMRemoteListener startListen], ret = " << ret << ", port = " << listeningPort();
  isListening_ = ret == mvx::kOk;
  if (isListening_) {
    const uint32_t notQuiet = 0;
    socket_->set_opt(mvx::kOptQuietLog, &notQuiet, sizeof notQuiet);
    if (failedTries_ > 0) {
      LOG_WARNING_LINE << "[JMRemoteListener startListen], listening on port " << listeningPort() << " after "
                       << failedTries_ << " failed tries";
      failedTries_ = 0;
    }
    return true;
  }
  // Nothing listens: drop the half-made listener now rather than keep a registry nobody reaches.
  socket_.reset();
  serverSink_.reset();
  ++failedTries_;
  if (logged) {
    lastLoggedTry_ = platform::clock().monotonic();
    LOG_WARNING_LINE << "[JMRemoteListener startListen], cannot listen on port " << port << ", ret = " << ret
                     << (ret == mvx::kErrAddressInUse ? " (the port is taken)" : "") << ", trying again every "
                     << kRetryInterval.count() << " s, failed tries = " << failedTries_;
  }
  retryTimer_ = platform::mainQueue().scheduleAfter(kRetryInterval, [this] { retry(); });
  return false;
}

void JMRemoteListener::retry() {
  const bool logged = lastLoggedTry_ == platform::Duration::min() ||
                      platform::clock().monotonic() - lastLoggedTry_ >= kRetryLogInterval;
  if (open(logged) && onListeningAfterRetry_) onListeningAfterRetry_();
}

void JMRemoteListener::setPortUnavailable(bool unavailable) {
  if (portUnavailable_ == unavailable) return;
  portUnavailable_ = unavailable;
  if (link_) link_->host().onControllerPortUnavailable(unavailable);
}

void JMRemoteListener::stopListenServer() {
  LOG_INFO_LINE << "[JMRemoteListener stopListenServer], self.isListening = " << isListening_;
  // Not to listen any more: a listener that could not open stops trying.
  retryTimer_.cancel();
  failedTries_ = 0;
  setPortUnavailable(false);
  if (!isListening_) return;
  if (socket_) socket_->close(0);
  socket_.reset();
  // The server sink goes with its registry, which closes every controller connection.
  serverSink_.reset();
  isListening_ = false;
}

void JMRemoteListener::cleanup() {
  // Torn down with the room: nobody is to hear of the port any more.
  portUnavailable_ = false;
  stopListenServer();
}

uint16_t JMRemoteListener::listeningPort() const {
  mvx::socket_ctx_t* local = socket_ ? socket_->local_ctx() : nullptr;
  return local ? local->port() : 0;
}
