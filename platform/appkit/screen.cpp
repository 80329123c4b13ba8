#include "platform/appkit/screen.h"

#include <cstdio>
#include <cstdlib>

#include "platform/foundation/notification_center.h"

namespace appkit {

const char* const kApplicationDidChangeScreenParametersNotification =
    "NSApplicationDidChangeScreenParametersNotification";

namespace {

constexpr double kMaxSide = 100000;

struct ScreenState {
  bool initialised = false;
  std::vector<Screen> screens;
  int nextNumber = 1;
};

ScreenState& state() {
  static ScreenState s;
  return s;
}

void assign(const std::vector<Rect>& frames) {
  auto& s = state();
  s.screens.clear();
  s.nextNumber = 1;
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

std::vector<Screen> Screen::screens() {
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
  s.screens = std::move(next);
  s.initialised = true;
  platform::NotificationCenter::defaultCenter().post(kApplicationDidChangeScreenParametersNotification);
}

std::optional<std::vector<Rect>> Screen::parseScreenList(const std::string& text, std::string* error) {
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
      if (error) *error = "a display list reads like 1920x1080,1280x800 (at most 16 displays): " + text;
      return std::nullopt;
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
    std::string error;
    if (auto parsed = parseScreenList(text, &error)) {
      frames = *parsed;
    } else {
      std::fprintf(stderr, "appkit: ignoring ROOM_SCREENS: %s\n", error.c_str());
    }
  }
  assign(frames);
}

}  // namespace appkit
