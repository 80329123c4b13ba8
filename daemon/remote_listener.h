#pragma once

// JRRemoteListener: listens for the room module on loopback ("tcp|pkg://127.0.0.1:<port>"), pumps
// the base framework's heartbeat and the watchdog every 100 ms, and falls back to a port the system
// chooses when listening breaks, writing that port into the port file for the client.

#include <functional>
#include <string>

#include "daemon/msg_handler.h"
#include "platform/baseutil/ref_count.h"
#include "platform/foundation/main_queue.h"

namespace mvx {
class async_socket_it;
}

namespace roomd {

class JRServerSink;
struct DaemonEnvironment;

class JRRemoteListener {
 public:
  // `port` is the port to listen on first ("9096"; "0" lets the system choose at once).
  JRRemoteListener(const DaemonEnvironment* env, DaemonServices services, std::string port);
  ~JRRemoteListener();
  JRRemoteListener(const JRRemoteListener&) = delete;
  JRRemoteListener& operator=(const JRRemoteListener&) = delete;

  bool startListen();
  void stopListenServer();
  void onlistenFailed();
  void restartListen();
  void getRandomListenerPort();
  void writeDownRandomServerPort();
  void clearServerPortRecord();
  void startTimer();
  void stopTimer();
  void cleanup();

  bool isListening() const { return isListening_; }
  const std::string& serverPort() const { return serverPort_; }
  int listenFailedCount() const { return listenFailedCount_; }
  JRServerSink* serverSink() const { return serverSink_.get(); }
  std::string portFilePath() const;

  // What ends the process when listening cannot be restarted (tests replace it).
  void setExitHandler(std::function<void(int)> exitHandler) { exit_ = std::move(exitHandler); }

 private:
  void onTimer();
  // Writes the port file; false (logged once for each kind of failure in a row) when it cannot.
  bool writePortFile();

  const DaemonEnvironment* env_;
  DaemonServices services_;
  bool isListening_ = false;
  std::string serverPort_;
  int listenFailedCount_ = 0;
  platform::TimerHandle timer_;
  platform::TimerHandle restartCall_;
  platform::TimerHandle randomPortCall_;
  mvx::ref_ptr<mvx::async_socket_it> socket_;
  mvx::ref_ptr<JRServerSink> serverSink_;
  std::function<void(int)> exit_;
  bool cleanedUp_ = false;
  // The port file still has to be written (an earlier write failed); tried again once a second, for
  // kPortFileTries seconds: a daemon that listens on a port nobody can learn then ends with 255, as one
  // that cannot listen does, so that its service starts it afresh.
  static constexpr int kPortFileTries = 5;
  bool portFilePending_ = false;
  int portFileTicks_ = 0;
  int portFileTriesLeft_ = 0;
  std::string portFileFailure_;
};

}  // namespace roomd
