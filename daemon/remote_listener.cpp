#include "daemon/remote_listener.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "daemon/daemon_environment.h"
#include "daemon/health_guarder.h"
#include "daemon/server_sink.h"
#include "platform/baseutil/base_util.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/files.h"
#include "platform/netio/async_socket.h"
#include "platform/netio/socket_ctx.h"
#include "platform/system/daemon_paths.h"
#include "platform/system/file_checks.h"
#include "platform/system/path_resolver.h"

namespace roomd {

using namespace std::chrono_literals;

JRRemoteListener::JRRemoteListener(const DaemonEnvironment* env, DaemonServices services, std::string port)
    : env_(env), services_(services), exit_([](int status) { std::exit(status); }) {
  LOG_INFO_LINE << "[JRRemoteListener init]";
  isListening_ = false;
  serverPort_ = port.empty() ? "9096" : std::move(port);
  mvx::util_init(1, 0, 0, "log", 0x2800000, 99);
  if (auto* manager = mvx::thread_mgr_t::instance()) manager->adjust_timer_precision(100);
  mvx::tp_init(2, 7, 0x3100000);
  clearServerPortRecord();
  listenFailedCount_ = 0;
  startTimer();
}

JRRemoteListener::~JRRemoteListener() {
  if (!cleanedUp_) cleanup();
}

std::string JRRemoteListener::portFilePath() const { return env_->paths->resolve(platform::sys::kDaemonPortFile); }

void JRRemoteListener::startTimer() {
  stopTimer();
  LOG_INFO_LINE << "[JRRemoteListener startTimer], create source timer";
  timer_ = platform::mainQueue().scheduleRepeating(100ms, 100ms, 1ms, [this] { onTimer(); });
  LOG_INFO_LINE << "[JRRemoteListener startTimer], create source timer success";
}

void JRRemoteListener::stopTimer() { timer_.cancel(); }

void JRRemoteListener::onTimer() {
  mvx::main_heartbeat();
  if (services_.guarder) services_.guarder->daemonHeartbeat();
  // A port file that could not be written (no descriptor to spare, say) is written as soon as it can
  // be: until then the room would dial a port the daemon no longer listens on.
  if (portFilePending_ && ++portFileTicks_ >= 10) {
    portFileTicks_ = 0;
    if (!isListening_ || serverPort_ == "0" || serverPort_.empty()) {
      portFilePending_ = false;
    } else if (!writePortFile() && --portFileTriesLeft_ <= 0) {
      // Listening on a port the room cannot learn is no better than not listening.
      LOG_ERROR_LINE << "[JRRemoteListener] the port file cannot name port " << serverPort_ << " after "
                     << kPortFileTries << " s of tries (" << portFileFailure_
                     << "): nobody can learn the port, the daemon ends";
      portFilePending_ = false;
      exit_(-1);
    }
  }
}

bool JRRemoteListener::startListen() {
  LOG_INFO_LINE << "[JRRemoteListener startListen]";
  cleanedUp_ = false;
  if (isListening_) return true;
  // Loopback only: the daemon acts as root for whoever it verifies, so it is never reachable from
  // another machine.
  const std::string address = "tcp|pkg://127.0.0.1:" + serverPort_;
  auto ctx = mvx::ref_ptr<mvx::socket_ctx_t>::adopt(
      mvx::socket_ctx_t::new_instance(address.c_str(), mvx::kCtxRoleListen, mvx::kCtxNoLimit, nullptr));
  if (!ctx) {
    isListening_ = false;
    return false;
  }
  socket_ = mvx::ref_ptr<mvx::async_socket_it>::adopt(mvx::async_socket_it::new_instance(ctx.get(), nullptr));
  serverSink_ = mvx::ref_ptr<JRServerSink>::adopt(new JRServerSink(services_, [this] { onlistenFailed(); }));
  if (socket_) {
    // Another account's connection is refused as it is accepted, before the transport builds its
    // objects: under a flood the listen queue drains fast enough that the room's own connection is
    // not dropped from a full queue.
    const mvx::accept_filter filter = serverSink_->acceptFilter();
    socket_->set_opt(mvx::kOptAcceptFilter, &filter, sizeof filter);
  }
  int result = socket_ ? socket_->open(serverSink_.get(), 100) : mvx::kErrFailed;
  isListening_ = result == mvx::kOk || result == mvx::kErrAlreadyOpen;
  LOG_INFO_LINE << "[JRRemoteListener startListen], address = " << address << ", result = " << result;
  if (isListening_ && serverPort_ == "0") {
    randomPortCall_ = platform::mainQueue().scheduleAfter(1s, [this] { getRandomListenerPort(); });
  }
  return isListening_;
}

void JRRemoteListener::onlistenFailed() {
  LOG_ERROR_LINE << "[JRRemoteListener onlistenFailed]";
  const int n = ++listenFailedCount_;
  isListening_ = false;
  serverPort_ = "0";
  // The port left behind is nobody's to dial any more: the file goes now, and names the new port once
  // there is one.
  portFilePending_ = false;
  clearServerPortRecord();
  restartCall_ = platform::mainQueue().scheduleAfter(std::chrono::seconds(int64_t{n} * n), [this] { restartListen(); });
}

void JRRemoteListener::restartListen() {
  LOG_INFO_LINE << "[JRRemoteListener restartListen]";
  // Stop what is left of the broken listener even though it no longer counts as listening.
  isListening_ = isListening_ || socket_;
  stopListenServer();
  if (!startListen()) exit_(-1);
}

void JRRemoteListener::getRandomListenerPort() {
  LOG_INFO_LINE << "[JRRemoteListener getRandomListenerPort]";
  if (!isListening_) {
    LOG_WARNING_LINE << "[JRRemoteListener getRandomListenerPort], is not listening";
    return;
  }
  if (!socket_) {
    LOG_WARNING_LINE << "[JRRemoteListener getRandomListenerPort], socket is null";
    return;
  }
  mvx::socket_ctx_t* local = nullptr;
  if (socket_->get_opt(mvx::kOptLocalCtx, &local, sizeof local) != mvx::kOk || !local) {
    LOG_WARNING_LINE << "[JRRemoteListener getRandomListenerPort], local ctx is null";
    return;
  }
  if (local->port() == 0) {
    randomPortCall_ = platform::mainQueue().scheduleAfter(1s, [this] { getRandomListenerPort(); });
    return;
  }
  serverPort_ = std::to_string(local->port());
  writeDownRandomServerPort();
}

void JRRemoteListener::writeDownRandomServerPort() {
  LOG_INFO_LINE << "[JRRemoteListener writeDownRandomServerPort], server port is " << serverPort_;
  portFileFailure_.clear();
  portFileTicks_ = 0;
  portFileTriesLeft_ = kPortFileTries;
  writePortFile();
}

bool JRRemoteListener::writePortFile() {
  const std::string folder = env_->paths->resolve(platform::sys::kDaemonRecordFolder);
  // The client trusts the file only in a folder owned by root (the runtime folder under /run, which
  // only root can create); a folder that is anything else is refused rather than used.
  std::string failure;
  if (auto owned = platform::sys::ensureOwnedFolder(folder, env_->settings.trustedOwner, 0755); !owned) {
    failure = "folder " + folder + " " + owned.reason;
  } else if (!platform::writeFileAtomically(portFilePath(), serverPort_, 0644)) {
    failure = std::strerror(errno);
  }
  if (failure.empty()) {
    if (portFilePending_) {
      LOG_INFO_LINE << "[JRRemoteListener writeDownRandomServerPort], written: " << serverPort_;
    }
    portFilePending_ = false;
    portFileFailure_.clear();
    return true;
  }
  // Retried once a second: the same failure again is not logged again.
  if (failure != portFileFailure_) {
    LOG_ERROR_LINE << "Write file error: " << failure << (portFilePending_ ? "" : "; tried again each second");
  }
  portFileFailure_ = failure;
  portFilePending_ = true;
  return false;
}

void JRRemoteListener::clearServerPortRecord() {
  LOG_INFO_LINE << "[JRRemoteListener clearServerPortRecord]";
  const std::string path = portFilePath();
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && ::unlink(path.c_str()) != 0) {
    LOG_ERROR_LINE << "Delete file error: " << std::strerror(errno);
  }
}

void JRRemoteListener::stopListenServer() {
  LOG_INFO_LINE << "[JRRemoteListener stopListenServer]";
  if (!isListening_) return;
  if (socket_) socket_->close(0);
  socket_.reset();
  if (serverSink_) serverSink_->dropConnections();
  serverSink_.reset();
  isListening_ = false;
}

void JRRemoteListener::cleanup() {
  LOG_INFO_LINE << "[JRRemoteListener cleanup]";
  cleanedUp_ = true;
  portFilePending_ = false;
  stopListenServer();
  serverPort_.clear();
  restartCall_.cancel();
  randomPortCall_.cancel();
  stopTimer();
}

}  // namespace roomd
