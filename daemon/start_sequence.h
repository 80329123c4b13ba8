#pragma once

// JrStartSequence: the guarded start of the room application after its connection broke.
//
// It waits for a still running application to go (checks after 0, 2, 6, 14, 30 and 62 s), lets the
// log assistant flush (3 s), then tries to start the application after pauses of 1, 2, 4, 8, 16 and
// 32 s, and after that in rounds of four ways to start (2 s apart) with pauses doubling up to 120 s,
// for about half an hour in all. It stops as soon as the application runs, a start succeeds, or the
// user's session ends. Every pause is a main-queue timer: while the sequence waits the daemon keeps
// serving, and destroying the sequence cancels what is left of it.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/main_queue.h"

namespace roomd {

class JRDaemonUtilHelper;

class JrStartSequence {
 public:
  // `session` is the session the room application ran in, whose log assistant is asked to flush;
  // `root` its --root when known, so that only copies of this room count as running; `arguments`
  // the command line it ran with, which every start passes on (none when it is not known).
  JrStartSequence(JRDaemonUtilHelper* util, std::string user, uid_t uid, std::string appPath,
                  std::optional<pid_t> session = std::nullopt, std::optional<std::string> root = std::nullopt,
                  std::vector<std::string> arguments = {});
  JrStartSequence(const JrStartSequence&) = delete;
  JrStartSequence& operator=(const JrStartSequence&) = delete;

  void start();
  // True until the sequence has stopped, one way or another.
  bool running() const { return running_; }

 private:
  void checkGone(int check);
  void afterGone();
  void firstSeries(int attempt);
  void secondRound();
  void tryWay(int way);
  void wait(platform::Duration d, std::function<void()> next);
  void stop() { running_ = false; }
  bool applicationRuns() const;
  bool hasSession() const;
  int startWay(int way);

  JRDaemonUtilHelper* util_;
  std::string user_;
  uid_t uid_;
  std::string appPath_;
  std::optional<pid_t> session_;
  std::optional<std::string> root_;
  std::vector<std::string> arguments_;
  bool running_ = false;
  int64_t step_ = 1;   // the second series' pause, in seconds
  int64_t total_ = 0;  // what the second series has added up
  platform::TimerHandle timer_;
};

}  // namespace roomd
