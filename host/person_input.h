#pragma once

// A person at the room's displays, as the host stands in for them: pointer moves and clicks, typed
// keys and choices in the menu bar, from a scenario's "pointer", "keys" and "menu" events and from
// the live input a person at the machine writes to. The host hands pointer and keys to the window
// system stand-in (appkit::PersonInput), which delivers them as the platform would: the event
// monitors, hit-testing, the control's action, the field being edited; a menu choice goes to the
// application's menu bar (its owner's actions).
//
//   host::followPersonInput(engine);               // the scenario's events, each in its own turn
//   auto live = host::LiveInput::open(path, &why); // and the lines its writers send to the socket at path
//
// A point is given on a display (by its number, as the window dump's "Screen N" lines give it) in
// points from the display's lower left corner, as the dump gives frames; a view by the name the dump
// gives it (its middle, or a point on it from its lower left corner). A click on a list view with an
// item opens the list and picks that item. Every action is logged with where it went ("[ViroDizazare input] click ..."); typed text
// never is, only its length, as it may be a passcode. Main thread only.

#include <chrono>
#include <memory>
#include <string>

#include "engine/sim/scenario.h"

namespace engine::sim {
class SimEngine;
}

namespace host {

// Carries one "pointer", "keys" or "menu" event, or the dock icon's click ("hostNotice" "dockClick"), out;
// false (logged) when it cannot be: a display, a view or a menu item that is not there, a disabled
// item, or another kind of event.
bool deliverPersonEvent(const engine::sim::ScenarioEvent& event);

// Has the engine's scenario "pointer", "keys" and "menu" events delivered, each in a turn of the
// main queue of its own, as the window system's events come.
void followPersonInput(engine::sim::SimEngine& engine);

// The pointer as the window dump gives it, where a move would take it: "Pointer on display 2 at
// {960, 540} shown" (or "... hidden until the mouse moves").
std::string describePointer();

// The live input: a Unix stream socket of the user's own (mode 0600, in a folder of the user's that
// no one else may write to) from which the host reads one event a line, each a JSON object as a
// scenario's "pointer", "keys" or "menu" event, or its "hostNotice" "dockClick", without "at":
//   {"type": "pointer", "action": "click", "view": "exitViroDizazare"}
// Each writer connects on its own, and its lines are read by themselves: a line it leaves unfinished
// when it closes is refused and never joins another writer's text. Only peers of the same user are
// taken (SO_PEERCRED). A line that is not such an event (text after its one object included), or
// longer than kMaxLineBytes, is refused in the log and nothing else happens. The live input's
// refusals, of all its writers together, are logged at most three a second, the count of those held
// back said once the second is over. The host makes the socket (a stale socket of an earlier run is
// replaced; one another program still reads is not) and removes it when the input closes, only while
// it is still the socket it made. Removed by someone else, it is said in the log, and the input ends.
class LiveInput {
 public:
  static constexpr size_t kMaxLineBytes = 4096;
  // Writers connected at once; one more is refused until one closes, or until one of them has sent
  // nothing whole (no line end) for kIdleWriterTime, which then gives its place to the newcomer.
  static constexpr size_t kMaxWriters = 64;
  static constexpr std::chrono::seconds kIdleWriterTime{10};

  // Listens at path; null with the reason when it cannot.
  static std::unique_ptr<LiveInput> open(const std::string& path, std::string* error);
  ~LiveInput();
  LiveInput(const LiveInput&) = delete;
  LiveInput& operator=(const LiveInput&) = delete;

  // One line as read (without its line end): the event it holds is delivered, or it is refused.
  static void handleLine(const std::string& line);

 private:
  struct Listener;
  struct Writer;
  explicit LiveInput(std::shared_ptr<Listener> listener);

  std::shared_ptr<Listener> listener_;
};

}  // namespace host
