#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/appkit/geometry.h"

namespace appkit {

// Kinds of input events, numbered as the platform numbers them; an event mask has bit n set for the
// kind numbered n (eventMaskFor).
enum class EventType : int {
  LeftMouseDown = 1,
  LeftMouseUp = 2,
  RightMouseDown = 3,
  RightMouseUp = 4,
  MouseMoved = 5,
  LeftMouseDragged = 6,
  RightMouseDragged = 7,
  KeyDown = 10,
  KeyUp = 11,
  ScrollWheel = 22,
  OtherMouseDown = 25,
  OtherMouseUp = 26,
  OtherMouseDragged = 27,
};

using EventMask = uint64_t;
constexpr EventMask eventMaskFor(EventType type) { return EventMask{1} << static_cast<int>(type); }

struct Event {
  EventType type = EventType::MouseMoved;
  Point location;  // in screen coordinates
};

// Watchers of input events, as a room without anyone at the keyboard uses them to notice a mouse:
// a global monitor sees the events aimed at other applications, a local monitor those aimed at this
// one and answers the event the application goes on with (or nothing, to swallow it).
//
// The headless layer has no input devices of its own; whoever stands in for them (the host, a test)
// hands each event to deliver().
//
//   auto token = appkit::EventMonitors::addGlobalMonitor(appkit::eventMaskFor(appkit::EventType::MouseMoved),
//                                                        [](const appkit::Event&) { ... });
//   appkit::EventMonitors::deliver({appkit::EventType::MouseMoved, {10, 10}}, false);
//   appkit::EventMonitors::removeMonitor(token);
//
// A monitor may remove itself or another one while an event is delivered. Main thread only.
class EventMonitors {
 public:
  using Token = uint64_t;
  using GlobalHandler = std::function<void(const Event&)>;
  using LocalHandler = std::function<std::optional<Event>(const Event&)>;

  // Tokens are never 0, so 0 can stand for "no monitor".
  static Token addGlobalMonitor(EventMask mask, GlobalHandler handler);
  static Token addLocalMonitor(EventMask mask, LocalHandler handler);
  // Unknown tokens (0 included) are ignored.
  static void removeMonitor(Token token);
  static size_t count();

  // Hands one input event to the monitors whose mask has its kind: the global ones when the event
  // goes to another application, the local ones, in the order they were added, when it goes to this
  // one. Answers the event this application goes on with (nothing when a local monitor swallowed it,
  // or the event went elsewhere). Mouse movement shows a cursor that hides until the mouse moves.
  static std::optional<Event> deliver(const Event& event, bool toThisApplication);
};

// The mouse pointer. The room hides it while nobody uses the mouse; moving the mouse shows it again.
class Cursor {
 public:
  static void setHiddenUntilMouseMoves(bool hidden);
  static bool isHiddenUntilMouseMoves();
};

}  // namespace appkit
