#include "platform/appkit/screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/foundation/notification_center.h"

namespace appkit {

const char* const kApplicationDidChangeScreenParametersNotification =
    "NSApplicationDidChangeScreenParametersNotification";

namespace {

constexpr double kMaxSide = 100000;

struct ScreenState {
  bool initialised = false;
  // Every attached display, mirrored ones included.
  std::vector<Screen> screens;
  int nextNumber = 1;
  bool mirroring = false;
  int generation = 0;
  std::vector<std::pair<const void*, DisplayReconfigurationCallback>> callbacks;
};

ScreenState& state() {
  static ScreenState s;
  return s;
}

void assign(const std::vector<Rect>& frames) {
  auto& s = state();
  s.screens.clear();
  s.nextNumber = 1;
  s.mirroring = false;
  ++s.generation;
  for (const auto& f : frames) s.screens.emplace_back(s.nextNumber++, f);
  s.initialised = true;
}

void ensureInitialised() {
  if (!state().initialised) Screen::resetToDefault();
}

bool parseSide(const std::string& text, double* out) {
  if (text.empty() || text.size() > 6) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  *out = std::strtod(text.c_str(), nullptr);
  return *out >= 1 && *out <= kMaxSide;
}

}  // namespace

// Builds the display values the list holds; only this file sets a display's mirror.
struct ScreenAccess {
  static Screen make(int number, Rect frame, int mirrorOf) {
    Screen screen(number, frame);
    screen.mirrorOf_ = mirrorOf;
    return screen;
  }
};

namespace {

// With mirroring on, every display but the primary mirrors the primary.
std::vector<Screen> withMirroring(std::vector<Screen> list, bool mirroring) {
  for (size_t i = 0; i < list.size(); ++i) {
    const int mirrorOf = mirroring && i > 0 ? list.front().number() : 0;
    list[i] = ScreenAccess::make(list[i].number(), list[i].frame(), mirrorOf);
  }
  return list;
}

const Screen* findNumber(const std::vector<Screen>& list, int number) {
  for (const auto& s : list) {
    if (s.number() == number) return &s;
  }
  return nullptr;
}

// What changed for each display between two lists, by display number.
std::vector<std::pair<int, uint32_t>> changesBetween(const std::vector<Screen>& before, const std::vector<Screen>& after) {
  std::vector<std::pair<int, uint32_t>> changes;
  for (const auto& old : before) {
    if (!findNumber(after, old.number())) changes.emplace_back(old.number(), kDisplayRemoveFlag);
  }
  for (size_t i = 0; i < after.size(); ++i) {
    const Screen& now = after[i];
    const Screen* old = findNumber(before, now.number());
    uint32_t flags = 0;
    if (!old) {
      flags |= kDisplayAddFlag;
    } else {
      if (!(old->frame().origin == now.frame().origin)) flags |= kDisplayMovedFlag;
      if (!(old->frame().size == now.frame().size)) flags |= kDisplaySetModeFlag;
      if (old->mirrorOf() == 0 && now.mirrorOf() != 0) flags |= kDisplayMirrorFlag;
      if (old->mirrorOf() != 0 && now.mirrorOf() == 0) flags |= kDisplayUnMirrorFlag;
    }
    if (i == 0 && (before.empty() || before.front().number() != now.number())) flags |= kDisplaySetMainFlag;
    if (flags & (kDisplayAddFlag | kDisplayMovedFlag | kDisplaySetModeFlag)) flags |= kDisplayDesktopShapeChangedFlag;
    if (flags) changes.emplace_back(now.number(), flags);
  }
  return changes;
}

void announce(const std::vector<std::pair<int, uint32_t>>& changes, bool begin) {
  // A snapshot: a callback may remove itself or another one while it runs.
  const auto callbacks = state().callbacks;
  for (const auto& [number, flags] : changes) {
    for (const auto& [owner, callback] : callbacks) {
      const auto& live = state().callbacks;
      const bool stillThere =
          std::any_of(live.begin(), live.end(), [&, o = owner](const auto& entry) { return entry.first == o; });
      if (stillThere) callback(number, begin ? kDisplayBeginConfigurationFlag : flags);
    }
  }
}

// Puts the new list in place between the two announcements, then posts the notification.
void replaceScreens(std::vector<Screen> next) {
  auto& s = state();
  next = withMirroring(std::move(next), s.mirroring);
  const auto changes = changesBetween(s.screens, next);
  announce(changes, true);
  s.screens = std::move(next);
  s.initialised = true;
  announce(changes, false);
  platform::NotificationCenter::defaultCenter().post(kApplicationDidChangeScreenParametersNotification);
}

}  // namespace

std::vector<Screen> Screen::screens() {
  ensureInitialised();
  std::vector<Screen> own;
  for (const auto& screen : state().screens) {
    if (screen.mirrorOf() == 0) own.push_back(screen);
  }
  return own;
}

std::vector<Screen> Screen::attachedScreens() {
  ensureInitialised();
  return state().screens;
}

std::optional<Screen> Screen::mainScreen() {
  ensureInitialised();
  if (state().screens.empty()) return std::nullopt;
  return state().screens.front();
}

void Screen::setScreenFrames(const std::vector<Rect>& frames) {
  auto& s = state();
  // A display that stays at the same place keeps its number, as a display that stays attached does.
  std::vector<Screen> next;
  for (const auto& f : frames) {
    int number = 0;
    for (const auto& old : s.screens) {
      if (old.frame() == f) number = old.number();
    }
    for (const auto& taken : next) {
      if (taken.number() == number) number = 0;
    }
    next.emplace_back(number ? number : s.nextNumber++, f);
  }
  replaceScreens(std::move(next));
}

int Screen::attachScreen(double width, double height) {
  ensureInitialised();
  auto& s = state();
  double right = 0;
  for (const auto& screen : s.screens) right = std::max(right, screen.frame().maxX());
  std::vector<Screen> next = s.screens;
  const int number = s.nextNumber++;
  next.emplace_back(number, Rect::make(right, 0, width, height));
  replaceScreens(std::move(next));
  return number;
}

bool Screen::detachScreen(int number) {
  ensureInitialised();
  std::vector<Screen> next = state().screens;
  const auto gone = std::remove_if(next.begin(), next.end(), [number](const Screen& s) { return s.number() == number; });
  if (gone == next.end()) return false;
  next.erase(gone, next.end());
  replaceScreens(std::move(next));
  return true;
}

bool Screen::setScreenFrame(int number, Rect frame) {
  ensureInitialised();
  std::vector<Screen> next = state().screens;
  for (auto& screen : next) {
    if (screen.number() != number) continue;
    screen = ScreenAccess::make(number, frame, screen.mirrorOf());
    replaceScreens(std::move(next));
    return true;
  }
  return false;
}

void Screen::setMirroring(bool on) {
  ensureInitialised();
  auto& s = state();
  if (s.mirroring == on) return;
  s.mirroring = on;
  replaceScreens(s.screens);
}

int Screen::resetGeneration() {
  ensureInitialised();
  return state().generation;
}

bool Screen::isMirroring() {
  ensureInitialised();
  return state().mirroring;
}

void Screen::addReconfigurationCallback(const void* owner, DisplayReconfigurationCallback callback) {
  removeReconfigurationCallback(owner);
  state().callbacks.emplace_back(owner, std::move(callback));
}

void Screen::removeReconfigurationCallback(const void* owner) {
  auto& list = state().callbacks;
  list.erase(std::remove_if(list.begin(), list.end(), [owner](const auto& entry) { return entry.first == owner; }),
             list.end());
}

platform::Result<std::vector<Rect>> Screen::parseScreenList(const std::string& text) {
  std::vector<Rect> frames;
  if (text.empty() || text == "none") return frames;
  double x = 0;
  size_t at = 0;
  while (at <= text.size()) {
    size_t comma = text.find(',', at);
    std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    size_t cross = item.find('x');
    double width = 0;
    double height = 0;
    if (cross == std::string::npos || !parseSide(item.substr(0, cross), &width) ||
        !parseSide(item.substr(cross + 1), &height) || frames.size() >= 16) {
      return platform::Result<std::vector<Rect>>::failure(
          "a display list reads like 1920x1080,1280x800 (at most 16 displays): " + text);
    }
    frames.push_back(Rect::make(x, 0, width, height));
    x += width;
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return frames;
}

void Screen::resetToDefault() {
  std::vector<Rect> frames = {Rect::make(0, 0, 1920, 1080)};
  if (const char* text = std::getenv("ROOM_SCREENS")) {
    if (auto parsed = parseScreenList(text)) {
      frames = *parsed;
    } else {
      std::fprintf(stderr, "appkit: ignoring ROOM_SCREENS: %s\n", parsed.reason().c_str());
    }
  }
  assign(frames);
}

}  // namespace appkit
