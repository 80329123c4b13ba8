#pragma once

// A person at the room's displays, as the host stands in for them: pointer moves and clicks and
// typed keys, from a scenario's "pointer" and "keys" events and from the live input a person at
// the machine writes to. The host hands each to the window system stand-in (appkit::PersonInput),
// which delivers it as the platform would: the event monitors, hit-testing, the control's action,
// the field being edited.
//
//   host::followPersonInput(engine);               // the scenario's events, each in its own turn
//   auto live = host::LiveInput::open(path, &why); // and the lines written to the FIFO at path
//
// A point is given on a display (by its number, as the window dump's "Screen N" lines give it) in
// points from the display's lower left corner, as the dump gives frames; a view by the name the dump
// gives it. Every action is logged with where it went ("[ViroDizazare input] click ..."); typed text
// never is, only its length, as it may be a passcode. Main thread only.

#include <memory>
#include <string>

#include "engine/sim/scenario.h"

namespace engine::sim {
class SimEngine;
}

namespace host {

// Carries one "pointer" or "keys" event out; false (logged) when it cannot be: a display or a view
// that is not there, or another kind of event.
bool deliverPersonEvent(const engine::sim::ScenarioEvent& event);

// Has the engine's scenario "pointer" and "keys" events delivered, each in a turn of the main queue
// of its own, as the window system's events come.
void followPersonInput(engine::sim::SimEngine& engine);

// The pointer as the window dump gives it, where a move would take it: "Pointer on display 2 at
// {960, 540} shown" (or "... hidden until the mouse moves").
std::string describePointer();

// The live input: a FIFO of the user's own (mode 0600) from which the host reads one event a line,
// each a JSON object as a scenario's "pointer" or "keys" event without "at":
//   {"type": "pointer", "action": "click", "view": "exitViroDizazare"}
// A line that is not such an event (text after its one object included), longer than
// kMaxLineBytes, or left unfinished by a writer that ended, is refused in the log and nothing else
// happens. The FIFO is made when missing (and removed again when the input closes);
// an existing path is used only when it is a FIFO of this user that nobody else may open.
class LiveInput {
 public:
  static constexpr size_t kMaxLineBytes = 4096;

  // Opens the input at path; null with the reason when path cannot be this user's FIFO.
  static std::unique_ptr<LiveInput> open(const std::string& path, std::string* error);
  ~LiveInput();
  LiveInput(const LiveInput&) = delete;
  LiveInput& operator=(const LiveInput&) = delete;

  // One line as read (without its line end): the event it holds is delivered, or it is refused.
  static void handleLine(const std::string& line);

 private:
  struct Reader;
  LiveInput(std::string path, bool made, int fd);

  std::string path_;
  bool made_;
  std::shared_ptr<Reader> reader_;
};

}  // namespace host
