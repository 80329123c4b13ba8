/*
 * Keeps the process-wide list of attached displays and tells listeners when it changes. The state
 * is filled on first use from the environment or a built-in default. Each later change builds a
 * complete new list and hands it to replaceScreens, which recomputes mirroring, works out the
 * differences by display number, announces them before and after the swap, and posts the
 * notification. A reset bypasses that path: it overwrites the list silently and moves the
 * generation counter instead. The first display in the list is the primary one, so order carries
 * meaning.
 */
#include "platform/appkit/screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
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
  // Only grows between resets, so the number of a detached display is not handed out again until
  // assign starts over at 1.
  int nextNumber = 1;
  bool mirroring = false;
  int generation = 0;
  std::vector<std::pair<const void*, DisplayReconfigurationCallback>> callbacks;
};

ScreenState& state() {
  static ScreenState s;
  return s;
}

// Starts the state afresh without announcing anything; registered callbacks stay. Since numbering
// restarts at 1, a remembered number may afterwards mean another display, which the raised
// generation lets holders detect.
void assign(const std::vector<DisplayMode>& modes) {
  auto& s = state();
  s.screens.clear();
  s.nextNumber = 1;
  s.mirroring = false;
  ++s.generation;
  for (const auto& m : modes) s.screens.emplace_back(s.nextNumber++, m.frame, m.scale);
  s.initialised = true;
}

void ensureInitialised() {
  if (!state().initialised) Screen::resetToDefault();
}

// High-density panels: as wide as this in pixels or wider, a display is drawn at scale 2.
constexpr double kHighDensityWidth = 3000;

// Reads one side of a size in pixels. At most six characters, all digits, so signs, spaces and
// decimal points fail before strtod runs; "0" and "100001" then fail the range check. On a range
// failure *out has already been written, so use it only when the result is true.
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
  static Screen make(int number, Rect frame, double scale, int mirrorOf) {
    Screen screen(number, frame, scale);
    screen.mirrorOf_ = mirrorOf;
    return screen;
  }
};

namespace {

// With mirroring on, every display but the primary mirrors the primary.
std::vector<Screen> withMirroring(std::vector<Screen> list, bool mirroring) {
  // Recomputed for the whole list on each change, so a new primary is followed at once: with
  // mirroring on, [1, 2, 3] gives mirrors 0, 1, 1, and after 1 is detached [2, 3] gives 0, 2. With
  // mirroring off every entry goes back to 0.
  for (size_t i = 0; i < list.size(); ++i) {
    const int mirrorOf = mirroring && i > 0 ? list.front().number() : 0;
    list[i] = ScreenAccess::make(list[i].number(), list[i].frame(), list[i].backingScaleFactor(), mirrorOf);
  }
  return list;
}

// The attached display at exactly that frame; null when none is.
const Screen* atFrame(const Rect& frame) {
  // The result points into the state's list and is valid only until that list is replaced.
  for (const auto& old : state().screens) {
    if (old.frame() == frame) return &old;
  }
  return nullptr;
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
    // Removals come first in the result, then the remaining displays in their new order.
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
      if (!(old->frame().size == now.frame().size) || old->backingScaleFactor() != now.backingScaleFactor())
        flags |= kDisplaySetModeFlag;
      if (old->mirrorOf() == 0 && now.mirrorOf() != 0) flags |= kDisplayMirrorFlag;
      if (old->mirrorOf() != 0 && now.mirrorOf() == 0) flags |= kDisplayUnMirrorFlag;
    }
    // Compares the primary's number, not its frame: going from [1, 2] to [2] reports removal for 1
    // and this flag for 2, even though 2 did not move.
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
      // Looks the owner up again before each call, because an earlier callback may have removed it
      // and its captured data may be gone. A callback added during the round is not in the
      // snapshot and waits for the next announcement.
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
  // Must be computed while the state still holds the old list. If nothing differs, no callback
  // runs, but the notification is still posted.
  const auto changes = changesBetween(s.screens, next);
  announce(changes, true);
  s.screens = std::move(next);
  // Makes a list set before any query count as the start-up one; otherwise the next query would
  // overwrite it with the default.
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
  std::vector<DisplayMode> modes;
  for (const auto& f : frames) {
    // Looked up by exact frame, so a display that was moved or resized counts as new and gets
    // scale 1.
    const Screen* old = atFrame(f);
    modes.push_back({f, old ? old->backingScaleFactor() : 1});
  }
  setScreenModes(modes);
}

void Screen::setScreenModes(const std::vector<DisplayMode>& modes) {
  auto& s = state();
  // A display that stays at the same place keeps its number, as a display that stays attached does.
  std::vector<Screen> next;
  for (const auto& m : modes) {
    const Screen* old = atFrame(m.frame);
    // 0 stands for "no number yet", as real numbers start at 1. With display 1 at A and 2 at B,
    // the frames B, C give numbers 2 and 3.
    int number = old ? old->number() : 0;
    for (const auto& taken : next) {
      // Two entries with the same frame find the same old display; the first keeps its number and
      // the second gets a new one, so numbers stay unique.
      if (taken.number() == number) number = 0;
    }
    next.emplace_back(number ? number : s.nextNumber++, m.frame, m.scale);
  }
  replaceScreens(std::move(next));
}

int Screen::attachScreen(double width, double height, double scale) {
  ensureInitialised();
  auto& s = state();
  // Starts at 0, so the first display lands at x = 0. Beside displays ending at 1920 and 3200, the
  // new one starts at 3200.
  double right = 0;
  for (const auto& screen : s.screens) right = std::max(right, screen.frame().maxX());
  std::vector<Screen> next = s.screens;
  const int number = s.nextNumber++;
  next.emplace_back(number, Rect::make(right, 0, width, height), scale);
  replaceScreens(std::move(next));
  return number;
}

bool Screen::detachScreen(int number) {
  ensureInitialised();
  std::vector<Screen> next = state().screens;
  const auto gone = std::remove_if(next.begin(), next.end(), [number](const Screen& s) { return s.number() == number; });
  if (gone == next.end()) return false;
  // If the primary is removed, the next display in the list takes its place.
  next.erase(gone, next.end());
  replaceScreens(std::move(next));
  return true;
}

bool Screen::setScreenFrame(int number, Rect frame) {
  ensureInitialised();
  std::vector<Screen> next = state().screens;
  for (auto& screen : next) {
    if (screen.number() != number) continue;
    screen = ScreenAccess::make(number, frame, screen.backingScaleFactor(), screen.mirrorOf());
    // The list is moved away here, so the loop must end with this return.
    replaceScreens(std::move(next));
    return true;
  }
  return false;
}

bool Screen::setArrangement(const std::vector<Screen>& displays) {
  ensureInitialised();
  const auto& attached = state().screens;
  if (displays.size() != attached.size()) return false;
  std::vector<Screen> next;
  for (const auto& display : displays) {
    // Together with the equal counts, known and unrepeated numbers prove that the list names each
    // attached display once.
    if (!findNumber(attached, display.number()) || findNumber(next, display.number())) return false;
    next.push_back(ScreenAccess::make(display.number(), display.frame(), display.backingScaleFactor(), 0));
  }
  replaceScreens(std::move(next));
  return true;
}

void Screen::setMirroring(bool on) {
  ensureInitialised();
  auto& s = state();
  if (s.mirroring == on) return;
  // Set before the call, because replaceScreens reads it to decide the mirrors.
  s.mirroring = on;
  replaceScreens(s.screens);
}

int Screen::resetGeneration() {
  // Initialising first counts the start-up reset in the first answer, so a later query cannot move
  // it.
  ensureInitialised();
  return state().generation;
}

bool Screen::isMirroring() {
  ensureInitialised();
  return state().mirroring;
}

void Screen::addReconfigurationCallback(const void* owner, DisplayReconfigurationCallback callback) {
  // Keeps one callback per owner: adding again replaces the old one and puts the new one last in
  // calling order.
  removeReconfigurationCallback(owner);
  state().callbacks.emplace_back(owner, std::move(callback));
}

void Screen::removeReconfigurationCallback(const void* owner) {
  auto& list = state().callbacks;
  list.erase(std::remove_if(list.begin(), list.end(), [owner](const auto& entry) { return entry.first == owner; }),
             list.end());
}

platform::Result<std::vector<DisplayMode>> Screen::parseScreenList(const std::string& text) {
  using Parsed = platform::Result<std::vector<DisplayMode>>;
  std::vector<DisplayMode> modes;
  if (text.empty() || text == "none") return modes;
  const auto refuse = [&] {
    return Parsed::failure(
        "a display list reads like 1280x800,3840x2160 or 2560x1440@2x (pixels, left to right; "
        "at most 16 displays): " +
        text);
  };
  double x = 0;
  size_t at = 0;
  // The equality lets a trailing comma through to one more, empty item, which has no 'x' and is
  // refused.
  while (at <= text.size()) {
    size_t comma = text.find(',', at);
    std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    std::optional<std::string> density;
    if (const size_t sign = item.find('@'); sign != std::string::npos) {
      density = item.substr(sign + 1);
      item.resize(sign);
    }
    size_t cross = item.find('x');
    double width = 0;
    double height = 0;
    // The missing 'x' is tested first, since cross + 1 would otherwise wrap round to 0. A second
    // 'x' ends up in the height text and fails its digit check.
    if (cross == std::string::npos || !parseSide(item.substr(0, cross), &width) ||
        !parseSide(item.substr(cross + 1), &height) || modes.size() >= 16) {
      return refuse();
    }
    // Chosen from the pixel width alone; an explicit density below overrides it. A bare "@" leaves
    // an empty density, which is refused.
    double scale = width >= kHighDensityWidth ? 2 : 1;
    if (density) {
      if (*density != "1x" && *density != "2x") return refuse();
      scale = *density == "2x" ? 2 : 1;
    }
    // A display's points are whole: its pixels split evenly among them.
    if (std::fmod(width, scale) != 0 || std::fmod(height, scale) != 0) return refuse();
    modes.push_back({Rect::make(x, 0, width / scale, height / scale), scale});
    // Advances in points, not pixels: in "3840x2160,1280x800" the first display is 1920 points
    // wide, so the second starts at x = 1920.
    x += width / scale;
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return modes;
}

void Screen::resetToDefault() {
  std::vector<DisplayMode> modes = {{Rect::make(0, 0, 1920, 1080), 1}};
  // Set but empty counts as not set (a variable emptied to undo it, a wrapper that passes it on empty):
  // a room without a display is asked for by "none".
  if (const char* text = std::getenv("ROOM_SCREENS"); text && *text) {
    if (auto parsed = parseScreenList(text)) {
      modes = *parsed;
    } else {
      // After a refusal modes still holds the single 1920 x 1080 display, so a bad value never
      // leaves the process without one.
      std::fprintf(stderr, "appkit: ignoring ROOM_SCREENS: %s\n", parsed.reason().c_str());
    }
  }
  assign(modes);
}

}  // namespace appkit
