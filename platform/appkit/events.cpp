#include "platform/appkit/events.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "platform/appkit/application.h"
#include "platform/appkit/controls.h"
#include "platform/appkit/open_panel.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/view.h"
#include "platform/appkit/window.h"

namespace appkit {

namespace {

struct Monitor {
  EventMonitors::Token token = 0;
  EventMask mask = 0;
  bool global = false;
  EventMonitors::GlobalHandler globalHandler;
  EventMonitors::LocalHandler localHandler;
  std::string name;
  bool removed = false;
};

struct MonitorList {
  std::vector<std::shared_ptr<Monitor>> monitors;
  EventMonitors::Token next = 1;
  bool cursorHidden = false;
  std::optional<Point> pointer;  // where the pointer is, once it has moved
};

MonitorList& list() {
  static MonitorList l;
  return l;
}

bool movesTheMouse(EventType type) {
  return type == EventType::MouseMoved || type == EventType::LeftMouseDragged || type == EventType::RightMouseDragged ||
         type == EventType::OtherMouseDragged;
}

EventMonitors::Token add(std::shared_ptr<Monitor> monitor) {
  monitor->token = list().next++;
  list().monitors.push_back(monitor);
  return monitor->token;
}

}  // namespace

EventMonitors::Token EventMonitors::addGlobalMonitor(EventMask mask, GlobalHandler handler) {
  auto m = std::make_shared<Monitor>();
  m->mask = mask;
  m->global = true;
  m->globalHandler = std::move(handler);
  return add(std::move(m));
}

EventMonitors::Token EventMonitors::addLocalMonitor(EventMask mask, LocalHandler handler, std::string name) {
  auto m = std::make_shared<Monitor>();
  m->mask = mask;
  m->localHandler = std::move(handler);
  m->name = std::move(name);
  return add(std::move(m));
}

void EventMonitors::removeMonitor(Token token) {
  auto& monitors = list().monitors;
  for (auto it = monitors.begin(); it != monitors.end(); ++it) {
    if ((*it)->token == token) {
      (*it)->removed = true;
      monitors.erase(it);
      return;
    }
  }
}

size_t EventMonitors::count() { return list().monitors.size(); }

std::optional<Event> EventMonitors::deliver(const Event& event, bool toThisApplication, std::string* swallowedBy) {
  if (movesTheMouse(event.type)) list().cursorHidden = false;
  // Over a snapshot: a handler may add or remove monitors; a removed one is not called again.
  const auto snapshot = list().monitors;
  std::optional<Event> current = event;
  for (const auto& m : snapshot) {
    if (m->removed || m->global != !toThisApplication || !(m->mask & eventMaskFor(event.type))) continue;
    if (m->global) {
      if (m->globalHandler) m->globalHandler(event);
    } else if (m->localHandler && current) {
      current = m->localHandler(*current);
      if (!current && swallowedBy) *swallowedBy = m->name;
    }
  }
  if (!toThisApplication) return std::nullopt;
  return current;
}

void Cursor::setHiddenUntilMouseMoves(bool hidden) { list().cursorHidden = hidden; }

bool Cursor::isHiddenUntilMouseMoves() { return list().cursorHidden; }

Point Cursor::location() {
  if (list().pointer) return *list().pointer;
  const auto screens = Screen::screens();
  if (screens.empty()) return {};
  const Rect& first = screens.front().frame();
  return {first.x() + first.width() / 2, first.y() + first.height() / 2};
}

// ---- Keys ----

std::string keys::commandForKey(const std::string& characters) {
  static const std::pair<const char*, const char*> kCommands[] = {
      {kReturn, "insertNewline:"},  {"\n", "insertNewline:"},   {kTab, "insertTab:"},  {kEscape, "cancelOperation:"},
      {kDelete, "deleteBackward:"}, {"\b", "deleteBackward:"},  {kUpArrow, "moveUp:"}, {kDownArrow, "moveDown:"},
      {kLeftArrow, "moveLeft:"},    {kRightArrow, "moveRight:"}};
  for (const auto& [key, command] : kCommands) {
    if (characters == key) return command;
  }
  return "";
}

// ---- A person's input ----

namespace {

constexpr size_t kMaxTypedPathBytes = 4096;

// Whether the window still exists (an action may have closed or destroyed it).
bool exists(const Window* window) {
  const auto all = Window::windows();
  return std::find(all.begin(), all.end(), window) != all.end();
}

Point inWindow(const Window& window, Point screen) {
  return {screen.x - window.frame().x(), screen.y - window.frame().y()};
}

// A press that reaches another application's window (or the desktop) brings that application to
// the front: this one stops being active, which hides its windows that hide on deactivation.
void pressElsewhere() { Application::shared().setActive(false); }

// The window of this application a pointer event at the point reaches, or null (another
// application's).
Window* aimedWindow(Point at, PersonInput::Aim aim) {
  return aim == PersonInput::Aim::OtherApplication ? nullptr : PersonInput::windowAt(at);
}

// The pointer moves to the point; the monitors hear of the movement (always, or only when the
// pointer was elsewhere).
void movePointer(Point to, bool always, PersonInput::Delivery& delivery, PersonInput::Aim aim) {
  const bool moved = always || Cursor::location() != to;
  list().pointer = to;
  Window* window = aimedWindow(to, aim);
  delivery.toThisApplication = window != nullptr;
  if (window) delivery.window = window->title();
  // With the button held the pointer drags.
  const EventType type = PersonInput::isPressed() ? EventType::LeftMouseDragged : EventType::MouseMoved;
  if (moved) EventMonitors::deliver({type, to, {}}, window != nullptr);
}

}  // namespace

Window* PersonInput::windowAt(Point screen) {
  const auto stacked = Window::windowsInStackingOrder();
  for (auto it = stacked.rbegin(); it != stacked.rend(); ++it) {
    if ((*it)->takesMouseAt(inWindow(**it, screen))) return *it;
  }
  return nullptr;
}

PersonInput::Delivery PersonInput::moveMouse(Point to, Aim aim) {
  Delivery delivery;
  movePointer(to, true, delivery, aim);
  return delivery;
}

PersonInput::Delivery PersonInput::click(Point at) { return clickChoosing(at, nullptr); }

PersonInput::Delivery PersonInput::click(Point at, MouseButton button, Aim aim) {
  if (button == MouseButton::Left) return clickChoosing(at, nullptr, aim);
  Delivery delivery;
  movePointer(at, false, delivery, aim);
  const bool right = button == MouseButton::Right;
  const bool mine = delivery.toThisApplication;
  if (!mine) pressElsewhere();
  EventMonitors::deliver({right ? EventType::RightMouseDown : EventType::OtherMouseDown, at, {}}, mine);
  EventMonitors::deliver({right ? EventType::RightMouseUp : EventType::OtherMouseUp, at, {}}, mine);
  return delivery;
}

PersonInput::Delivery PersonInput::scrollWheel(Aim aim) {
  Delivery delivery;
  const Point at = Cursor::location();
  Window* window = aimedWindow(at, aim);
  delivery.toThisApplication = window != nullptr;
  if (window) delivery.window = window->title();
  EventMonitors::deliver({EventType::ScrollWheel, at, {}}, window != nullptr);
  return delivery;
}

PersonInput::Delivery PersonInput::chooseItem(Point at, const std::string& title) { return clickChoosing(at, &title); }

namespace {

// The left button held down: where the press went, until the release.
struct HeldPress {
  Window* window = nullptr;
  View* view = nullptr;
  PersonInput::Delivery delivery;
};

std::optional<HeldPress>& heldPress() {
  static std::optional<HeldPress> held;
  return held;
}

}  // namespace

PersonInput::Delivery PersonInput::press(Point at, Aim aim) {
  // A press while the button is still down ends that press first where the pointer is.
  if (heldPress()) release(Cursor::location());
  Delivery delivery;
  movePointer(at, false, delivery, aim);
  // The window server picks the window; the application's monitors see the press before the window does.
  Window* window = aimedWindow(at, aim);
  delivery.toThisApplication = window != nullptr;
  delivery.window = window ? window->title() : "";
  if (!window) pressElsewhere();
  const bool down = EventMonitors::deliver({EventType::LeftMouseDown, at, {}}, window != nullptr).has_value();
  View* pressed = nullptr;
  if (down && exists(window) && window->isVisible()) {
    Application::shared().activateIgnoringOtherApps();
    const Point point = inWindow(*window, at);
    for (View* v = window->contentView().hitTest(point); v; v = v->superview()) {
      if (v->mouseDown(v->convertPointFromRoot(point))) {
        pressed = v;
        break;
      }
    }
    if (pressed) {
      delivery.view = pressed->name();
      if (pressed->acceptsFirstResponder()) {
        window->makeFirstResponder(pressed);
        window->makeKeyAndOrderFront();
      }
    }
    // A window with a title bar is one a person works in: a click anywhere in it, on a control or
    // not, brings it to the front as the key window, so the keys typed next go to it.
    if (exists(window) && window->hasTitleBar() && window->isVisible() && !window->isKeyWindow()) {
      window->makeKeyAndOrderFront();
    }
  }
  heldPress() = HeldPress{window, pressed, delivery};
  return delivery;
}

PersonInput::Delivery PersonInput::release(Point at) { return releaseChoosing(at, nullptr); }

bool PersonInput::isPressed() { return heldPress().has_value(); }

PersonInput::Delivery PersonInput::releaseChoosing(Point at, const std::string* item) {
  if (!heldPress()) return {};
  const HeldPress held = *heldPress();
  heldPress().reset();
  Delivery delivery = held.delivery;
  // The pointer may have been dragged while the button was down; the release comes where it is now.
  if (Cursor::location() != at) {
    list().pointer = at;
    EventMonitors::deliver({EventType::LeftMouseDragged, at, {}}, held.window != nullptr);
  }
  Window* window = held.window;
  View* pressed = held.view;
  const bool up = EventMonitors::deliver({EventType::LeftMouseUp, at, {}}, window != nullptr).has_value();
  // The monitors, or the press, may have taken the view or its window away meanwhile.
  if (up && pressed && exists(window) && window->holdsView(pressed)) {
    const Point local = pressed->convertPointFromRoot(inWindow(*window, at));
    const bool inside = pressed->bounds().contains(local) && !pressed->isHiddenOrHasHiddenAncestor();
    const Button* button = dynamic_cast<const Button*>(pressed);
    delivery.acted = inside && (!button || button->isEnabled());
    pressed->mouseUp(local, inside);
    // The release left the list the press opened on screen; the person picks from it.
    if (item)
      delivery.acted = delivery.acted && exists(window) && window->holdsView(pressed) && pressed->chooseListItem(*item);
  }
  return delivery;
}

PersonInput::Delivery PersonInput::clickChoosing(Point at, const std::string* item, Aim aim) {
  press(at, aim);
  return releaseChoosing(at, item);
}

PersonInput::Delivery PersonInput::pressKey(const std::string& characters) {
  Delivery delivery;
  const bool active = Application::shared().isActive();
  Window* window = active ? Window::keyWindow() : nullptr;
  delivery.toThisApplication = active;
  if (window) delivery.window = window->title();
  const Event down{EventType::KeyDown, Cursor::location(), characters};
  std::string swallowedBy;
  const bool handled = EventMonitors::deliver(down, active, &swallowedBy).has_value();
  if (active && !handled) {
    delivery.takenBy = swallowedBy.empty() ? "the application" : swallowedBy;
    delivery.acted = true;
  }
  OpenPanel* panel = active ? OpenPanel::visiblePanel() : nullptr;
  if (handled && panel && exists(panel->sheetParent()) && panel->sheetParent()->isVisible()) {
    // A chooser's sheet takes the keys while it shows: typed text goes to its go-to-folder field,
    // return chooses the path typed (the sheet stays when it is not one the panel allows), escape
    // cancels.
    delivery.window = panel->sheetParent()->title();
    delivery.view = "openPanelPath";
    const std::string command = keys::commandForKey(characters);
    std::string path = panel->typedPath();
    if (command.empty()) {
      // No path is longer than the system's longest; what goes beyond is not taken.
      delivery.acted = path.size() + characters.size() <= kMaxTypedPathBytes;
      if (delivery.acted) panel->setTypedPath(path + characters);
    } else if (command == "deleteBackward:") {
      while (!path.empty() && (static_cast<unsigned char>(path.back()) & 0xC0) == 0x80) path.pop_back();
      if (!path.empty()) path.pop_back();
      panel->setTypedPath(path);
      delivery.acted = true;
    } else if (command == "insertNewline:") {
      delivery.acted = panel->chooseURL(path);
    } else if (command == "cancelOperation:") {
      panel->cancel();
      delivery.acted = true;
    }
  } else if (handled && window && exists(window)) {
    View* field = window->firstResponderView();
    if (field && field->acceptsFirstResponder() && !field->isHiddenOrHasHiddenAncestor()) {
      delivery.view = field->name();
      delivery.acted = true;
      const std::string command = keys::commandForKey(characters);
      if (command.empty()) {
        field->insertText(characters);
      } else {
        field->doCommandBySelector(command);
      }
    } else if (keys::commandForKey(characters) == "cancelOperation:" && window->cancelOperation()) {
      // No field takes Escape: the window answers it itself, as a dialog closes.
      delivery.acted = true;
    }
  }
  EventMonitors::deliver({EventType::KeyUp, Cursor::location(), characters}, active);
  return delivery;
}

PersonInput::Delivery PersonInput::typeText(const std::string& text) {
  Delivery delivery;
  // One key a character (a UTF-8 lead byte starts each).
  for (size_t at = 0; at < text.size();) {
    size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    const Delivery key = pressKey(text.substr(at, end - at));
    if (at == 0) delivery = key;
    delivery.acted = delivery.acted && key.acted;
    at = end;
  }
  return delivery;
}

}  // namespace appkit
