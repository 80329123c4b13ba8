#pragma once

// The signage player as the room's player control sees it (room/operations/digital_signage_player_link.h):
// no process is started; a test reads what was launched, signalled and sent, and plays the player's
// part with reportLaunched() and reportExit().

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "room/operations/digital_signage_player_link.h"

namespace room::test {

class FakeSignagePlayerLink : public JRDigitalSignagePlayerLink {
 public:
  bool refuseLaunch = false;
  std::vector<std::string> launches;  // executables
  std::vector<int> signals;           // kills of a running player
  int killResult = 0;                 // what signalling the running player answers (0, or an errno)
  std::vector<platform::Dictionary> sent;
  bool running = false;
  bool connected = false;

  std::optional<pid_t> launch(const std::string& executable, Events events) override {
    if (refuseLaunch) return std::nullopt;
    launches.push_back(executable);
    events_ = std::move(events);
    running = true;
    connected = false;
    pid_ = 4000 + static_cast<pid_t>(launches.size());
    return pid_;
  }
  Killed kill(int signal) override {
    if (!running) return {};
    signals.push_back(signal);
    running = false;
    connected = false;
    events_ = {};
    return {pid_, killResult};
  }
  bool send(const platform::Dictionary& command) override {
    if (!running || !connected) return false;
    sent.push_back(command);
    return true;
  }

  // The player's channel is up; its ready report is still on its way to the room.
  void connect() {
    if (running) connected = true;
  }
  // The player connected and is ready.
  void reportLaunched() {
    connected = true;
    if (events_.launched) events_.launched();
  }
  // The player ended by itself.
  void reportExit() {
    running = false;
    connected = false;
    auto exited = std::move(events_.exited);
    events_ = {};
    if (exited) exited();
  }
  // The "cmd" values sent, in order.
  std::vector<std::string> commands() const {
    std::vector<std::string> out;
    for (const auto& c : sent) out.push_back(platform::valueFor(c, "cmd").asString());
    return out;
  }

 private:
  Events events_;
  pid_t pid_ = 0;
};

}  // namespace room::test
