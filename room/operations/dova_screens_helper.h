#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "room/core/room_events.h"

class JRScreenIdentifierIndicator;
namespace room::operations {
class JROperationsHost;
}

// The screen-order calibration a paired controller drives. The room shows a big number on one
// screen at a time; the person says where that screen stands in the room (its geographical
// position, 1 for the main television); the last screen is deduced, every screen then shows the
// position it got, and a confirmation stores the order in the user defaults as
// "DovaRoomsScreenOrders" (the positions of system screens 0, 1, ... joined by ","), where the room's
// screen selection reads it.
//
// handleRoomScreens is the one entry: type 0 start, 1 identify, 2 confirm, 3 cancel; it answers the
// number shown next, 0, or 0xFFFFFFFF for a request that does not fit.
class JRDovaScreensHelper final : public room::JRSignOutObserver,
                                  public room::JRConferenceReadyObserver,
                                  public room::JRControllerConnectedObserver {
 public:
  static constexpr uint32_t kRefused = 0xFFFFFFFF;

  explicit JRDovaScreensHelper(room::operations::JROperationsHost& host);
  ~JRDovaScreensHelper();
  JRDovaScreensHelper(const JRDovaScreensHelper&) = delete;
  JRDovaScreensHelper& operator=(const JRDovaScreensHelper&) = delete;

  uint32_t handleRoomScreens(int32_t type, int32_t curScreen, int32_t screenPos, int32_t quantity);
  void cleanup();
  void onDovaBoxLogoutFinshed() override { cancelAdjusting(); }
  void notifyOnConfReady() override { cancelAdjusting(); }
  void onControllerConnected() override { cancelAdjusting(); }
  void onDisplayScreenCountsChange();

  bool isAdjustingScreens() const { return isAdjustingScreens_; }
  // The number each indicator shows (0 none, -1 no window shown), by system index.
  std::vector<int32_t> shownNumbers() const;

 private:
  struct ScreenPosition {
    int32_t screenIndex = 0;
    int32_t screenGeographicalPos = 0;
    int32_t displayedIndicator = 0;
  };

  uint32_t start(int32_t quantity);
  uint32_t identify(int32_t current, int32_t position, int32_t quantity);
  uint32_t confirm();
  void cancelAdjusting();
  void prepareAdjusting();
  void renewAdjusting();
  void cleanupAdjusting();
  void rebuildIndicators();
  void justShowScreenAllSymbolsWindow();
  void showScreenSymbolAtIndex(int32_t index, int32_t content);
  void handleLastAddup(int32_t number, int32_t countOfScreens);
  void showScreenAllSymbols();
  bool saveScreenOrder();

  room::operations::JROperationsHost& host_;
  std::vector<ScreenPosition> tempSystemScreenSlots_;
  std::unique_ptr<JRScreenIdentifierIndicator> activeScreenIndicator_;
  std::vector<std::unique_ptr<JRScreenIdentifierIndicator>> allScreenIndicators_;
  bool isAdjustingScreens_ = false;
};
