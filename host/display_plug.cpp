#include "host/display_plug.h"

#include <algorithm>
#include <vector>

#include "platform/appkit/screen.h"
#include "platform/commonkit/logging.h"

namespace host {

namespace {

// The attached display of that number; null when none is.
const appkit::Screen* displayNumbered(const std::vector<appkit::Screen>& displays, int number) {
  for (const auto& display : displays) {
    if (display.number() == number) return &display;
  }
  return nullptr;
}

// The displays in the system's order with their frames laid out again as the system's display settings
// keep them: side by side in the row order given (left to right), level with one another (y = 0), with no gap and
// no overlap, and the main display (the first in the system's order) at the origin.
std::vector<appkit::Screen> laidOut(const std::vector<appkit::Screen>& systemOrder, const std::vector<int>& row) {
  std::vector<std::pair<int, double>> lefts;
  double x = 0;
  double mainLeft = 0;
  for (int number : row) {
    const appkit::Screen* display = displayNumbered(systemOrder, number);
    if (display->number() == systemOrder.front().number()) mainLeft = x;
    lefts.emplace_back(number, x);
    x += display->frame().width();
  }
  std::vector<appkit::Screen> out;
  for (const auto& display : systemOrder) {
    double left = 0;
    for (const auto& [number, at] : lefts) {
      if (number == display.number()) left = at - mainLeft;
    }
    out.emplace_back(display.number(), appkit::Rect::make(left, 0, display.frame().width(), display.frame().height()),
                     display.backingScaleFactor());
  }
  return out;
}

// The displays' numbers from left to right as they stand now.
std::vector<int> rowOf(const std::vector<appkit::Screen>& displays) {
  std::vector<appkit::Screen> sorted = displays;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const appkit::Screen& a, const appkit::Screen& b) { return a.frame().x() < b.frame().x(); });
  std::vector<int> row;
  for (const auto& display : sorted) row.push_back(display.number());
  return row;
}

// A person rearranges the displays in the system's display settings: one display is moved beside
// another, given another resolution, or made the main display. The system lays the row out again and
// tells every display whose place, size or rank changed.
void rearrange(const engine::sim::SimEngine::DisplayPlug& plug) {
  std::vector<appkit::Screen> displays = appkit::Screen::attachedScreens();
  const appkit::Screen* display = displayNumbered(displays, plug.number);
  if (!display) {
    LOG_INFO_LINE << "[host plugDisplay] " << plug.type << ": display " << plug.number << " is not attached";
    return;
  }
  std::vector<int> row = rowOf(displays);
  if (plug.type == "displayMoved") {
    const int beside = plug.toLeftOf > 0 ? plug.toLeftOf : plug.toRightOf;
    if (!displayNumbered(displays, beside) || beside == plug.number) {
      LOG_INFO_LINE << "[host plugDisplay] displayMoved: display " << beside << " is not attached beside it";
      return;
    }
    row.erase(std::find(row.begin(), row.end(), plug.number));
    auto at = std::find(row.begin(), row.end(), beside);
    row.insert(plug.toLeftOf > 0 ? at : at + 1, plug.number);
  } else if (plug.type == "displayMode") {
    const auto modes = appkit::Screen::parseScreenList(plug.size);
    if (!modes || modes->size() != 1) {
      LOG_WARNING_LINE << "[host plugDisplay] not one display size: " << plug.size;
      return;
    }
    for (auto& d : displays) {
      if (d.number() != plug.number) continue;
      const appkit::DisplayMode& mode = modes->front();
      d = appkit::Screen(d.number(),
                         appkit::Rect::make(d.frame().x(), d.frame().y(), mode.frame.width(), mode.frame.height()),
                         mode.scale);
    }
  } else if (plug.type == "displayMain") {
    std::stable_partition(displays.begin(), displays.end(),
                          [&](const appkit::Screen& d) { return d.number() == plug.number; });
  } else {
    LOG_WARNING_LINE << "[host plugDisplay] no such display change: " << plug.type;
    return;
  }
  appkit::Screen::setArrangement(laidOut(displays, row));
  std::string frames;
  for (const auto& d : appkit::Screen::attachedScreens()) {
    frames += " " + std::to_string(d.number()) + "=" + appkit::toString(d.frame());
  }
  LOG_INFO_LINE << "[host plugDisplay] " << plug.type << " display " << plug.number << ", displays now:" << frames;
}

}  // namespace

void plugDisplay(const engine::sim::SimEngine::DisplayPlug& plug) {
  if (plug.type == "displayMoved" || plug.type == "displayMode" || plug.type == "displayMain") {
    rearrange(plug);
    return;
  }
  if (!plug.added) {
    const bool detached = appkit::Screen::detachScreen(plug.number);
    LOG_INFO_LINE << "[host plugDisplay] display " << plug.number << (detached ? " unplugged" : " is not attached");
    return;
  }
  const auto modes = appkit::Screen::parseScreenList(plug.size);
  if (!modes || modes->size() != 1) {
    LOG_WARNING_LINE << "[host plugDisplay] not one display size: " << plug.size;
    return;
  }
  const appkit::DisplayMode& mode = modes->front();
  const int number = appkit::Screen::attachScreen(mode.frame.width(), mode.frame.height(), mode.scale);
  LOG_INFO_LINE << "[host plugDisplay] display " << number << " plugged in, " << plug.size;
}

}  // namespace host
