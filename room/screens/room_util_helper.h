#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/screen.h"

// Picks and orders the room's displays. The room uses at most three of the attached displays and
// numbers them by geographic position 1, 2, 3 from left to right; the main television window lives
// at position 2 with two or three displays (position 1 with one), the touch window on the narrowest
// display. The order of the displays may be calibrated and is then stored in the user defaults
// under "DovaRoomsScreenOrders" (entry i = position of system display i). Every answer is computed
// afresh from the current display list and the stored order.
class JMRoomUtilHelper {
 public:
  static JMRoomUtilHelper* sharedUtilHelper();

  // The number of displays the room uses (0 to 3).
  int32_t getCountOfCurrentScreens() const;
  bool isRoomSupportEnabled() const { return getCountOfCurrentScreens() > 0; }
  bool exists2ndScreen() const { return getCountOfCurrentScreens() > 1; }
  int32_t getMainVideoScreenGeographicalPos() const { return getCountOfCurrentScreens() < 2 ? 1 : 2; }
  // Index into the system display list of a geographic position.
  int32_t getNSScreenIndexByGeographicalScreenPos(int32_t position) const;
  int32_t getDefaultNSScreenIndexByGeographicalPostion(int32_t position) const;
  std::optional<appkit::Screen> getVideoScreenForGeographicalPostion(int32_t position) const;
  std::optional<appkit::Screen> getMainVideoScreen() const;
  std::optional<appkit::Screen> getSmallestScreen() const;
  std::optional<appkit::Screen> getTouchWindowScreen() const;
  // The displays of positions 1 to N, in position order.
  std::vector<appkit::Screen> getAllSupportedScreens() const;
  std::vector<appkit::Screen> getCurrentSupportedScreens() const { return getAllSupportedScreens(); }
  // The main television's display first, then the others by position.
  std::vector<appkit::Screen> getSortedScreens() const;
  // "2,1" with "," gives [2, 1]; a piece that is no number reads 0; "" gives [].
  static std::vector<int32_t> getNumberArraryFromString(const std::string& text, const std::string& splitter);

 private:
  JMRoomUtilHelper() = default;
};
