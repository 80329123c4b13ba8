/*
 * Translates between the room's geographic positions, which start at 1, and indexes into the
 * system display list, which start at 0. A stored order is used when its number of entries matches
 * the displays in use; otherwise position p simply means index p - 1. The lookups for the main
 * television and the sorted lists build on that one translation. Nothing is cached, so a changed
 * display list or stored order takes effect at the next call.
 */
#include "room/screens/room_util_helper.h"

#include <algorithm>
#include <cstdlib>

#include "platform/commonkit/logging.h"
#include "platform/foundation/user_defaults.h"

namespace {

constexpr int32_t kMaxRoomScreens = 3;
constexpr const char* kScreenOrdersKey = "DovaRoomsScreenOrders";

}  // namespace

JMRoomUtilHelper* JMRoomUtilHelper::sharedUtilHelper() {
  // Created at first use and never deleted, so the pointer stays valid until the process ends.
  static auto* instance = new JMRoomUtilHelper();
  return instance;
}

int32_t JMRoomUtilHelper::getCountOfCurrentScreens() const {
  // With four displays attached this gives 3, and position 4 then counts as out of range.
  return std::min<int32_t>(static_cast<int32_t>(appkit::Screen::screens().size()), kMaxRoomScreens);
}

int32_t JMRoomUtilHelper::getDefaultNSScreenIndexByGeographicalPostion(int32_t position) const {
  const int32_t n = getCountOfCurrentScreens();
  // With two displays, positions 1 and 2 give indexes 0 and 1; a position outside 1 to n falls
  // back to index 0.
  return position >= 1 && position <= n ? position - 1 : 0;
}

int32_t JMRoomUtilHelper::getNSScreenIndexByGeographicalScreenPos(int32_t position) const {
  const int32_t n = getCountOfCurrentScreens();
  std::string stored = platform::UserDefaults::standard().stringFor(kScreenOrdersKey);
  if (stored.empty()) return getDefaultNSScreenIndexByGeographicalPostion(position);
  auto order = getNumberArraryFromString(stored, ",");
  // An order saved for another number of displays is ignored: "2,1,3" has no effect while two are
  // in use.
  if (static_cast<int32_t>(order.size()) != n) return getDefaultNSScreenIndexByGeographicalPostion(position);
  for (size_t i = 0; i < order.size(); ++i) {
    // The entry's place is the index and its value the position: with "2,1", position 1 is found
    // at index 1 and position 2 at index 0. If a position is listed twice, the first entry wins;
    // if it is missing, the result is 0.
    if (order[i] == position) return static_cast<int32_t>(i);
  }
  return 0;
}

std::optional<appkit::Screen> JMRoomUtilHelper::getVideoScreenForGeographicalPostion(int32_t position) const {
  const int32_t n = getCountOfCurrentScreens();
  if (n == 0 || position > n || position < 1) return std::nullopt;
  auto screens = appkit::Screen::screens();
  // The display list is read again here, so the index is capped at its last entry.
  const int32_t index =
      std::min(getNSScreenIndexByGeographicalScreenPos(position), static_cast<int32_t>(screens.size()) - 1);
  return screens[static_cast<size_t>(index)];
}

std::optional<appkit::Screen> JMRoomUtilHelper::getMainVideoScreen() const {
  if (getCountOfCurrentScreens() == 0) return std::nullopt;
  const int32_t position = getMainVideoScreenGeographicalPos();
  const int32_t index = getNSScreenIndexByGeographicalScreenPos(position);
  auto screens = appkit::Screen::screens();
  // An index outside the current list falls back to the system's own main screen.
  if (index < 0 || index >= static_cast<int32_t>(screens.size())) return appkit::Screen::mainScreen();
  LOG_INFO_LINE << "[JMRoomUtilHelper getMainVideoScreen], position = " << position << ", index = " << index
                << ", frame = " << appkit::toString(screens[static_cast<size_t>(index)].frame());
  return screens[static_cast<size_t>(index)];
}

std::optional<appkit::Screen> JMRoomUtilHelper::getSmallestScreen() const {
  auto screens = appkit::Screen::screens();
  if (screens.empty()) return std::nullopt;
  appkit::Screen smallest = screens.front();
  for (const auto& s : screens) {
    // Width alone decides, and the strict comparison keeps the earlier display when two are
    // equally wide.
    if (s.frame().width() < smallest.frame().width()) smallest = s;
  }
  return smallest;
}

std::optional<appkit::Screen> JMRoomUtilHelper::getTouchWindowScreen() const {
  if (getCountOfCurrentScreens() == 0) return std::nullopt;
  return getSmallestScreen();
}

std::vector<appkit::Screen> JMRoomUtilHelper::getAllSupportedScreens() const {
  std::vector<appkit::Screen> out;
  for (int32_t p = 1; p <= getCountOfCurrentScreens(); ++p) {
    if (auto s = getVideoScreenForGeographicalPostion(p)) out.push_back(*s);
  }
  return out;
}

std::vector<appkit::Screen> JMRoomUtilHelper::getSortedScreens() const {
  std::vector<appkit::Screen> out;
  if (auto main = getMainVideoScreen()) out.push_back(*main);
  const int32_t mainPosition = getMainVideoScreenGeographicalPos();
  for (int32_t p = 1; p <= getCountOfCurrentScreens(); ++p) {
    // The main display is already at the front, so its position is skipped. Three displays come
    // out as positions 2, 1, 3.
    if (p == mainPosition) continue;
    if (auto s = getVideoScreenForGeographicalPostion(p)) out.push_back(*s);
  }
  return out;
}

std::vector<int32_t> JMRoomUtilHelper::getNumberArraryFromString(const std::string& text, const std::string& splitter) {
  std::vector<int32_t> out;
  // An empty splitter would match at every position without advancing, and the loop below would
  // never end.
  if (text.empty() || splitter.empty()) return out;
  size_t at = 0;
  while (true) {
    size_t next = text.find(splitter, at);
    std::string piece = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
    // Pieces between adjacent splitters are kept as 0, so "1,,2" gives [1, 0, 2] and "2," gives
    // [2, 0]. The count therefore reflects the splitters, which matters for the size check on the
    // stored order.
    out.push_back(static_cast<int32_t>(std::strtol(piece.c_str(), nullptr, 10)));
    if (next == std::string::npos) break;
    at = next + splitter.size();
  }
  return out;
}
