#pragma once

// How the room module reaches the signage player program: it starts the player, sends it commands
// on a private channel, hears when the player is ready and when it ended, and ends it.
//
// The channel is a Unix socket in the user's private channel folder (0700), named after the player's
// process id; only that process of the same user may connect (the kernel's peer credentials are
// checked), so no other process can command the player or pose as it.
//
// The player leads a process group of its own, and what it starts (the web engine's processes) stays
// in it: when the player ends, however it ended, what is left of that group is ended too (SIGKILL),
// so no helper of the player outlives it, not even one the engine had stopped.
//
//   JRDigitalSignageProcessLink link;
//   link.launch(executable, {.launched = [] { ... }, .exited = [] { ... }});   // main queue
//   link.send({{"cmd", "s"}});
//   auto killed = link.kill(SIGTERM);    // the exit that follows is not reported
//
// Everything is called and reported on the main thread.

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/dictionary.h"

class JRDigitalSignagePlayerLink {
 public:
  struct Events {
    // The player reported that it is ready for commands.
    std::function<void()> launched;
    // The player ended by itself (crashed, quit).
    std::function<void()> exited;
  };

  virtual ~JRDigitalSignagePlayerLink() = default;
  // Starts the executable with one empty argument, after ending a player this link still runs; its
  // process id, or nullopt when it could not be started.
  virtual std::optional<pid_t> launch(const std::string& executable, Events events) = 0;
  // What a kill did: the process id of the player it signalled (0: no player ran, nothing was
  // signalled) and the result of signalling it (0, or the error number).
  struct Killed {
    pid_t pid = 0;
    int result = 0;
  };
  // Ends the running player with the signal; nothing of it is reported any more.
  virtual Killed kill(int signal) = 0;
  // Sends one command; false when no player is connected.
  virtual bool send(const platform::Dictionary& command) = 0;
};

// The real link: a child process and the channel it connects to.
class JRDigitalSignageProcessLink final : public JRDigitalSignagePlayerLink {
 public:
  JRDigitalSignageProcessLink();
  ~JRDigitalSignageProcessLink() override;
  JRDigitalSignageProcessLink(const JRDigitalSignageProcessLink&) = delete;
  JRDigitalSignageProcessLink& operator=(const JRDigitalSignageProcessLink&) = delete;

  std::optional<pid_t> launch(const std::string& executable, Events events) override;
  Killed kill(int signal) override;
  bool send(const platform::Dictionary& command) override;

  // The running player's process id, 0 when none.
  pid_t pid() const;
  bool connected() const;

 private:
  struct Running;
  std::shared_ptr<Running> running_;
};
