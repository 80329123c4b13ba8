#pragma once

#include <chrono>
#include <functional>

#include "platform/foundation/main_queue.h"

namespace host {

// The host's quit, through the room's handshake: the host tells the room it should terminate
// ("Noti_PTProcessShouldTerminate"); the room's shell asks the conference to leave, the conference
// leaves with the quit reason, the shell runs its quit flow and confirms
// ("Noti_ConfirmPTProcessShouldTerminate"). Only then does the host tear the room down. A room that
// does not confirm within kConfirmTimeout is torn down all the same (logged), so a quit never hangs.
class QuitHandshake {
 public:
  static constexpr platform::Duration kConfirmTimeout = std::chrono::seconds(5);

  QuitHandshake() = default;
  ~QuitHandshake();
  QuitHandshake(const QuitHandshake&) = delete;
  QuitHandshake& operator=(const QuitHandshake&) = delete;

  // Starts the handshake; done runs once, on the main queue, with whether the room confirmed. A
  // second start while one runs is ignored.
  void start(std::function<void(bool confirmed)> done);
  bool running() const { return static_cast<bool>(done_); }
  // The room's shell may run its quit flow without being asked (the conference left with the quit
  // reason, or the meeting of a host launched to join from the web is over): its confirmation, when
  // no handshake runs, calls roomQuit on the next turn, so the host ends rather than stay with a room
  // half torn down. Set once, before the room starts.
  void followRoomQuit(std::function<void()> roomQuit);

 private:
  void finish(bool confirmed);

  std::function<void(bool)> done_;
  std::function<void()> roomQuit_;
  platform::TimerHandle timeout_;
};

}  // namespace host
