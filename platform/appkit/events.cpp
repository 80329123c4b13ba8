#include "platform/appkit/events.h"

#include <memory>
#include <vector>

namespace appkit {

namespace {

struct Monitor {
  EventMonitors::Token token = 0;
  EventMask mask = 0;
  bool global = false;
  EventMonitors::GlobalHandler globalHandler;
  EventMonitors::LocalHandler localHandler;
  bool removed = false;
};

struct MonitorList {
  std::vector<std::shared_ptr<Monitor>> monitors;
  EventMonitors::Token next = 1;
  bool cursorHidden = false;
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

EventMonitors::Token EventMonitors::addLocalMonitor(EventMask mask, LocalHandler handler) {
  auto m = std::make_shared<Monitor>();
  m->mask = mask;
  m->localHandler = std::move(handler);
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

std::optional<Event> EventMonitors::deliver(const Event& event, bool toThisApplication) {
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
    }
  }
  if (!toThisApplication) return std::nullopt;
  return current;
}

void Cursor::setHiddenUntilMouseMoves(bool hidden) { list().cursorHidden = hidden; }

bool Cursor::isHiddenUntilMouseMoves() { return list().cursorHidden; }

}  // namespace appkit
