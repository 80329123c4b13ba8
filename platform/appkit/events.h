#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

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
  Event() = default;
  Event(EventType eventType, Point at, std::string keyCharacters = {})
      : type(eventType), location(at), characters(std::move(keyCharacters)) {}

  EventType type = EventType::MouseMoved;
  Point location;          // in screen coordinates
  std::string characters;  // KeyDown and KeyUp: what the key types (keys::... for the keys that type no text)
};

// The characters of the keys that type no text, as the platform reports them.
namespace keys {
inline constexpr const char* kReturn = "\r";
inline constexpr const char* kTab = "\t";
inline constexpr const char* kEscape = "\x1b";
inline constexpr const char* kDelete = "\x7f";           // the key left of the Return key: deletes backwards
inline constexpr const char* kUpArrow = "\xef\x9c\x80";  // U+F700 to U+F703
inline constexpr const char* kDownArrow = "\xef\x9c\x81";
inline constexpr const char* kLeftArrow = "\xef\x9c\x82";
inline constexpr const char* kRightArrow = "\xef\x9c\x83";
// The command a text field's editor makes of the key ("insertNewline:" for Return, ...), or "" for
// a key that types text.
std::string commandForKey(const std::string& characters);
}  // namespace keys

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

  // Tokens are never 0, so 0 can stand for "no monitor". A local monitor that swallows events may
  // carry a name (what it stands for, an open list), so whoever delivers the event can tell who took it.
  static Token addGlobalMonitor(EventMask mask, GlobalHandler handler);
  static Token addLocalMonitor(EventMask mask, LocalHandler handler, std::string name = {});
  // Unknown tokens (0 included) are ignored.
  static void removeMonitor(Token token);
  static size_t count();

  // Hands one input event to the monitors whose mask has its kind: the global ones when the event
  // goes to another application, the local ones, in the order they were added, when it goes to this
  // one. Answers the event this application goes on with (nothing when a local monitor swallowed it,
  // or the event went elsewhere); swallowedBy, when given, gets the name of the local monitor that
  // swallowed it. Mouse movement shows a cursor that hides until the mouse moves.
  static std::optional<Event> deliver(const Event& event, bool toThisApplication, std::string* swallowedBy = nullptr);
};

// The mouse pointer. The room hides it while nobody uses the mouse; moving the mouse shows it again.
class Cursor {
 public:
  static void setHiddenUntilMouseMoves(bool hidden);
  static bool isHiddenUntilMouseMoves();
  // Where the pointer is, in screen coordinates (the middle of the first display until it first moves).
  static Point location();
};

class Window;

// The window system's side of a person's input: which application, window and view a pointer event
// reaches, and which field the keys reach. Whoever stands in for the person (the host's scenario
// events and live input, a test) hands each action here, with points in screen coordinates:
//
//   appkit::PersonInput::moveMouse({960, 540});
//   auto delivery = appkit::PersonInput::click({1820, 48});   // delivery.view: "exitViroDizazare"
//   appkit::PersonInput::typeText("2468");
//   appkit::PersonInput::pressKey(appkit::keys::kReturn);
//
// As on the platform, every event reaches the event monitors first. A pointer event goes to this
// application when one of its windows takes the pointer at the point (the frontmost that does, see
// Window::takesMouseAt), and otherwise to another application, of which only the global monitors
// hear. A press goes to the deepest view under the point that takes presses (View::mouseDown: a
// button highlights, a field that takes keys becomes its window's first responder and the window
// becomes the key window), the release to the same view, which acts when the release comes inside
// it (a button sends its action). A click at a point the pointer is not at moves it there first, so
// the monitors see the movement. Keys go to the first responder of the key window while this
// application is active: text is inserted, the other keys become commands (keys::commandForKey).
// Moving the pointer shows a cursor hidden until the mouse moves. Main thread only.
class PersonInput {
 public:
  // Where an action went, for the log of whoever stands in for the person.
  struct Delivery {
    bool toThisApplication = false;
    std::string window;  // the title of the window that took the pointer, or of the key window
    std::string view;    // the name of the view that took the press, or of the field that took the keys
    bool acted = false;  // the view acted on the release (a button sent its action), or a field took the keys
    // A key that a watcher of this application took before any field did (an open list closing on
    // Escape): the watcher's name, or "the application" for one without a name.
    std::string takenBy;
  };

  // The mouse's buttons: the left (primary), the right, and any other (the middle, the side buttons).
  enum class MouseButton { Left, Right, Other };
  // Where a pointer event goes: to the window under the pointer (the application in front there,
  // this one when one of its windows takes the pointer), or to another application that has the
  // pointer whatever lies under it (one in front of the room's windows, or one holding the mouse).
  enum class Aim { UnderPointer, OtherApplication };

  static Delivery moveMouse(Point to, Aim aim = Aim::UnderPointer);
  // A left click at the point.
  static Delivery click(Point at);
  // A click of the button at the point. The right and other buttons press no view (nothing of this
  // application answers them); the monitors hear them as they hear the left one.
  static Delivery click(Point at, MouseButton button, Aim aim = Aim::UnderPointer);
  // The left button goes down at the point and stays down: the view pressed shows pressed (a button
  // highlighted) until the release. A press while one is held releases that one first.
  static Delivery press(Point at, Aim aim = Aim::UnderPointer);
  // The held left button comes up at the point (the pointer moves there first when it is elsewhere):
  // the view pressed acts when the release comes inside it, as a click's does. Nothing without a
  // held press (an empty delivery).
  static Delivery release(Point at);
  static bool isPressed();
  // One turn of the scroll wheel where the pointer is; the pointer does not move.
  static Delivery scrollWheel(Aim aim = Aim::UnderPointer);
  // A click at the point that opens a list (a pop-up button's), then the person picks the item of
  // that title from it; acted only when the item was picked.
  static Delivery chooseItem(Point at, const std::string& title);
  static Delivery typeText(const std::string& text);
  // One key (keys::kReturn, ...; or one character of text).
  static Delivery pressKey(const std::string& characters);

  // The frontmost window of this application that takes the pointer at the point, or null.
  static Window* windowAt(Point screen);

 private:
  static Delivery clickChoosing(Point at, const std::string* item, Aim aim = Aim::UnderPointer);
  static Delivery releaseChoosing(Point at, const std::string* item);
};

}  // namespace appkit
